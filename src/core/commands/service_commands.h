#pragma once

#include "commands/command_router.h"
#include "platform.h"

namespace pellix {

// Registers the preferences, emergency data, CLI config, data directory, notification,
// development and greeting commands.
void register_service_commands(CommandRouter& router, Platform& platform);

}  // namespace pellix
