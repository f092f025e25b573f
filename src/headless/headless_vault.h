#pragma once

#include "platform.h"
#include "vault/vault_manager.h"
#include "vault/vault_watcher.h"

namespace pellix {

// The watcher starter used by the headless driver: the real directory watcher, whose events
// the driver prints as lines.
inline WatcherStarter headless_watcher_starter(Platform& platform) {
    return make_vault_watcher_starter(platform);
}

}  // namespace pellix
