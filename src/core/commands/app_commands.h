#pragma once

#include "commands/command_router.h"
#include "platform.h"
#include "vault/vault_manager.h"

namespace pellix {

// Everything the command handlers reach: one per process.
struct AppContext {
    Platform& platform;
    VaultManager& vault;
};

// Fills the router with every command the core offers.
void register_app_commands(CommandRouter& router, AppContext& context);

}  // namespace pellix
