/*
 * Reads the companion tool's settings as a chain of steps: find the home directory, check the
 * file, read it, parse it, then pick out four keys. The first step to fail ends the chain and
 * decides the error kind. Nothing partial is returned: one field of the wrong type rejects the
 * whole configuration. The to_json functions turn either outcome into a record with a fixed key
 * order.
 */
#include "services/cli_config.h"

#include "fs/text_file.h"
#include "fs/utf8_path.h"
#include "services/bounded_json.h"
#include "services/json_fields.h"

#include <fmt/format.h>

namespace pellix {
namespace {

CliConfigError error_of(CliConfigError::Kind kind, std::string message = {}) {
    return CliConfigError{.kind = kind, .message = std::move(message)};
}

std::expected<CliConfig, std::string> cli_config_from_json(const nlohmann::json& json) {
    // Needed because find() on a JSON value that is not an object finds nothing: without this
    // check a file holding `[]` would pass as a configuration with every field unset. It gives
    // "invalid type: array, expected a configuration object" instead.
    if (!json.is_object())
        return std::unexpected(
            fmt::format("invalid type: {}, expected a configuration object", json.type_name()));
    auto tasks = optional_string_field(json, "tasksDir");
    if (!tasks)
        return std::unexpected(tasks.error());
    auto areas = optional_string_field(json, "areasDir");
    if (!areas)
        return std::unexpected(areas.error());
    auto projects = optional_string_field(json, "projectsDir");
    if (!projects)
        return std::unexpected(projects.error());
    auto ignore = optional_string_list_field(json, "ignore");
    if (!ignore)
        return std::unexpected(ignore.error());
    // Filled by position, and the three directories share one type, so swapping two of them would
    // still compile.
    return CliConfig{*tasks, *areas, *projects, *ignore};
}

}  // namespace

nlohmann::ordered_json CliConfigError::to_json() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // A new kind needs its own case, otherwise its record comes out as an empty object.
    switch (kind) {
        case Kind::HomeNotFound:
            json["type"] = "HomeNotFound";
            break;
        case Kind::FileNotFound:
            json["type"] = "FileNotFound";
            break;
        case Kind::ReadError:
            json["type"] = "ReadError";
            json["message"] = message;
            break;
        case Kind::ParseError:
            json["type"] = "ParseError";
            json["message"] = message;
            break;
    }
    return json;
}

nlohmann::ordered_json to_json(const CliConfig& config) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["tasksDir"] = json_or_null(config.tasks_dir);
    json["areasDir"] = json_or_null(config.areas_dir);
    json["projectsDir"] = json_or_null(config.projects_dir);
    json["ignore"] = json_or_null(config.ignore);
    return json;
}

std::expected<CliConfig, CliConfigError> read_cli_config(Platform& platform) {
    const auto home = platform.home_dir();
    if (!home)
        return std::unexpected(error_of(CliConfigError::Kind::HomeNotFound));
    const std::filesystem::path path = *home / ".pellix.json";

    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A failed status query also counts as not found, so ReadError is left for a file that was
    // seen but could not be read.
    if (ec || !std::filesystem::exists(status))
        return std::unexpected(error_of(CliConfigError::Kind::FileNotFound));
    auto text = read_utf8_file(path_to_utf8(path));
    if (!text)
        return std::unexpected(error_of(CliConfigError::Kind::ReadError, text.error().message));

    // The tool's file may hold more than directories; its text is never echoed back.
    auto json = parse_json_document<nlohmann::json>(*text);
    if (!json)
        return std::unexpected(error_of(CliConfigError::Kind::ParseError, json.error()));
    auto config = cli_config_from_json(*json);
    // A wrong field type shares the ParseError kind with malformed JSON; only the message tells
    // them apart.
    if (!config)
        return std::unexpected(error_of(CliConfigError::Kind::ParseError, config.error()));
    return *config;
}

}  // namespace pellix
