#pragma once

#include "platform.h"

#include <optional>
#include <string>
#include <vector>

namespace pellix {

// The preference fields start-up needs.
struct StartupPreferences {
    std::optional<std::string> tasks_dir;
    std::optional<std::string> projects_dir;
    std::optional<std::string> areas_dir;
    std::optional<std::vector<std::string>> ignore;
    std::optional<std::string> quick_pane_shortcut;
};

// Reads preferences.json from the data directory without creating or repairing it. A missing
// file gives nothing; an unreadable or invalid one gives nothing after a Warn record.
std::optional<StartupPreferences> load_startup_preferences(Platform& platform);

}  // namespace pellix
