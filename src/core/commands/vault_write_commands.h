#pragma once

#include "commands/command_router.h"
#include "platform.h"
#include "vault/vault_manager.h"

namespace pellix {

// Registers the vault write commands: create_task, create_project, update_task,
// update_project, resolve_task_conflict and delete_task.
void register_vault_write_commands(CommandRouter& router, VaultManager& vault, Platform& platform);

}  // namespace pellix
