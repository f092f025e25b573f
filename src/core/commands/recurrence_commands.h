#pragma once

#include "commands/command_router.h"
#include "platform.h"
#include "vault/step_journal.h"
#include "vault/vault_manager.h"

#include <memory>

namespace pellix {

// Registers the commands of repeating tasks: complete_task (done, or on to the next
// occurrence) and describe_recurrence (a rule's parts and next dates, for the UI's words).
void register_recurrence_commands(CommandRouter& router, VaultManager& vault, Platform& platform,
                                  const std::shared_ptr<StepJournal>& journal);

}  // namespace pellix
