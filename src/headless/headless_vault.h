#pragma once

#include "platform.h"
#include "vault/vault_manager.h"

namespace pellix {

// The watcher starter used by the headless driver (none until the watcher exists).
inline WatcherStarter headless_watcher_starter(Platform&) {
    return {};
}

}  // namespace pellix
