#pragma once

#include "commands/command_router.h"
#include "platform.h"
#include "services/quick_pane.h"
#include "vault/vault_manager.h"

namespace pellix {

// Everything the command handlers reach: one per process.
struct AppContext {
    Platform& platform;
    VaultManager& vault;
    // The quick entry window and its shortcut slot, one per process.
    QuickPane quick_pane{platform};
};

// Fills the router with every command the core offers.
void register_app_commands(CommandRouter& router, AppContext& context);

}  // namespace pellix
