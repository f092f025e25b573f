#pragma once

#include "app/app_commands.h"

#include <expected>
#include <functional>
#include <string>

namespace pellix {

// The shell's parts of the set-up step.
struct StartupHooks {
    // Installs the global-shortcut service; a failure stops start-up.
    std::function<std::expected<void, std::string>()> install_shortcuts;
    // Creates the hidden quick entry window; the error reads "Failed to create quick pane
    // window: " + reason.
    std::function<std::expected<void, std::string>()> create_quick_pane;
    // Runs the vault's first scan. Without it the scan runs at once, on this thread. The shell
    // runs it on a thread of its own so that the windows open meanwhile, and then holds every
    // vault command back until it has ended.
    std::function<void(std::function<void()> scan)> run_vault_scan = nullptr;
};

// Runs the set-up step on the UI thread: shortcut service, preferences, the vault when the
// preferences name all three directories (scanned where `run_vault_scan` says, first so that
// it overlaps the rest), then the quick entry shortcut and window. Only a failure to install the
// shortcut service is returned; everything else is logged and start-up goes on.
std::expected<void, std::string> run_startup(AppContext& context, const StartupHooks& hooks);

}  // namespace pellix
