#pragma once

#include "platform.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace pellix {

// The vault settings of the companion command-line tool, read from ~/.pellix.json.
struct CliConfig {
    std::optional<std::string> tasks_dir;
    std::optional<std::string> areas_dir;
    std::optional<std::string> projects_dir;
    std::optional<std::vector<std::string>> ignore;
};

// Why the command-line tool's configuration could not be read. A missing file is the normal
// answer on machines where the tool was never set up.
struct CliConfigError {
    enum class Kind { HomeNotFound, FileNotFound, ReadError, ParseError };

    Kind kind = Kind::ReadError;
    std::string message;  // ReadError, ParseError

    // The record as JSON, `type` first: {"type":"FileNotFound"}, {"type":"ReadError","message":…}
    nlohmann::ordered_json to_json() const;
};

// The four keys in their fixed order, unset values as null.
nlohmann::ordered_json to_json(const CliConfig& config);

// Reads ~/.pellix.json without logging or changing anything; other keys in it are ignored.
std::expected<CliConfig, CliConfigError> read_cli_config(Platform& platform);

}  // namespace pellix
