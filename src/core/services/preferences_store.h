#pragma once

#include "platform.h"
#include "services/preferences.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace pellix {

// Returns the path of preferences.json in the application data directory, creating the
// directory first; the error is a text for the user.
std::expected<std::filesystem::path, std::string> preferences_path(Platform& platform);

// Reads the preferences; a missing file gives the defaults. Errors are texts for the user.
std::expected<AppPreferences, std::string> load_preferences(Platform& platform);

// Replaces preferences.json with the complete record, atomically. Refuses an unknown theme.
std::expected<void, std::string> save_preferences(Platform& platform,
                                                  const AppPreferences& preferences);

// Start-up's loader: the stored record, or nothing when there is none or it cannot be read.
// Never creates or repairs the file; problems are logged as warnings only.
std::optional<AppPreferences> load_preferences_quietly(Platform& platform);

}  // namespace pellix
