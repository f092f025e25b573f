#pragma once

#include "commands/command_router.h"
#include "vault/step_journal.h"

#include <memory>

namespace pellix {

// The write command with the optional `step` argument added: when given (1 to 64 of
// [A-Za-z0-9_-]), every file change the command makes joins that undo step of the journal.
CommandSpec with_step(const std::shared_ptr<StepJournal>& journal, CommandSpec spec);

}  // namespace pellix
