#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace pellix {

// The user's settings that survive a restart, as stored in preferences.json.
struct AppPreferences {
    std::string theme = "system";                    // "light", "dark" or "system"
    std::optional<std::string> quick_pane_shortcut;  // null: the default shortcut
    std::optional<std::string> language;             // null: the system locale
    std::optional<std::string> tasks_dir;
    std::optional<std::string> areas_dir;
    std::optional<std::string> projects_dir;
    std::optional<std::vector<std::string>> ignore;  // file-name patterns skipped by scans
    std::optional<bool> show_obsidian_features;      // null counts as false
    std::optional<bool> permanent_delete_tasks;      // null: deletion goes to the recycle bin

    bool operator==(const AppPreferences&) const = default;
};

// Returns true for the three themes a save accepts ("light", "dark", "system"; exact case).
bool is_valid_theme(const std::string& theme);

// Writes all nine keys in their fixed order, unset values as null.
nlohmann::ordered_json to_json(const AppPreferences& preferences);

// Reads a record leniently: missing keys take defaults and unknown keys are ignored, but a
// known key holding the wrong JSON type fails the whole record with a reason.
std::expected<AppPreferences, std::string> preferences_from_json(const nlohmann::json& json);

}  // namespace pellix
