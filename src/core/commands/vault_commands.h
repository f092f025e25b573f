#pragma once

#include "commands/command_router.h"
#include "vault/vault_manager.h"

namespace pellix {

// Registers the vault read commands (init, refresh, lists, gets, raw content).
void register_vault_read_commands(CommandRouter& router, VaultManager& vault);

}  // namespace pellix
