#pragma once

#include "commands/command_router.h"
#include "platform.h"
#include "vault/step_journal.h"
#include "vault/vault_manager.h"

#include <memory>

namespace pellix {

// Registers the vault write commands (create_task, create_project, create_area, update_task,
// update_project, update_area, complete_task's writes aside, resolve_task_conflict, delete_task,
// delete_project, delete_area, rename_entity), each taking the optional undo `step`, and the
// commands that undo and redo a step (undo_step, redo_step) from the journal they share.
void register_vault_write_commands(CommandRouter& router, VaultManager& vault, Platform& platform,
                                   const std::shared_ptr<StepJournal>& journal);

}  // namespace pellix
