#pragma once

#include "commands/command_router.h"
#include "services/quick_pane.h"

namespace pellix {

// Registers the five quick entry commands: show, dismiss, toggle, default and update shortcut.
void register_quick_pane_commands(CommandRouter& router, QuickPane& quick_pane);

}  // namespace pellix
