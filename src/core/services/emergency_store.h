#pragma once

#include "platform.h"
#include "services/recovery_error.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>

namespace pellix {

// The largest serialised document the store accepts, in bytes (10 MiB).
inline constexpr std::uint64_t kMaxEmergencyDataBytes = 10 * 1024 * 1024;

// How long a recovery document is kept after its last save.
inline constexpr std::chrono::seconds kRecoveryRetention{7 * 24 * 60 * 60};

// Returns the "recovery" folder of the application data directory, creating it if needed.
std::expected<std::filesystem::path, RecoveryError> recovery_dir(Platform& platform);

// Stores a JSON document under a validated name as <name>.json, replacing it atomically.
std::expected<void, RecoveryError> save_emergency_data(Platform& platform,
                                                       std::string_view filename,
                                                       const nlohmann::json& data);

// Returns the stored document; a name never saved gives the FileNotFound record.
std::expected<nlohmann::ordered_json, RecoveryError> load_emergency_data(Platform& platform,
                                                                         std::string_view filename);

// Removes .json documents last modified more than seven days ago; returns how many went.
std::expected<std::uint64_t, RecoveryError> cleanup_old_recovery_files(Platform& platform);

}  // namespace pellix
