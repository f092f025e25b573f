/*
 * Passes the router through five registration functions, giving each the parts of the context it
 * takes. The router keeps the last spec added under a name, so a later group would replace an
 * earlier one's command.
 */
#include "app/app_commands.h"

#include "commands/quick_pane_commands.h"
#include "commands/recurrence_commands.h"
#include "commands/service_commands.h"
#include "commands/vault_commands.h"
#include "commands/vault_write_commands.h"

namespace pellix {

void register_app_commands(CommandRouter& router, AppContext& context) {
    register_vault_read_commands(router, context.vault);
    register_vault_write_commands(router, context.vault, context.platform);
    register_recurrence_commands(router, context.vault, context.platform);
    register_service_commands(router, context.platform);
    register_quick_pane_commands(router, context.quick_pane);
}

}  // namespace pellix
