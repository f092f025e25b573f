#include "app/app_commands.h"

#include "commands/quick_pane_commands.h"
#include "commands/recurrence_commands.h"
#include "commands/service_commands.h"
#include "commands/vault_commands.h"
#include "commands/vault_write_commands.h"

#include <memory>

namespace pellix {

void register_app_commands(CommandRouter& router, AppContext& context) {
    register_vault_read_commands(router, context.vault);
    // One journal for every write command, so writes sent under one step id are one step.
    auto journal = std::make_shared<StepJournal>();
    register_vault_write_commands(router, context.vault, context.platform, journal);
    register_recurrence_commands(router, context.vault, context.platform, journal);
    register_service_commands(router, context.platform);
    register_quick_pane_commands(router, context.quick_pane);
}

}  // namespace pellix
