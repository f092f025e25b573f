/*
 * Loads and saves the preferences file in the application data directory. Every operation first
 * resolves the path through preferences_path, which also creates the directory. Both loaders share
 * read_preferences_file and differ in what they do with its result: load_preferences returns
 * defaults for a missing file and an error for a bad one, while load_preferences_quietly returns
 * nothing in both cases. Saving checks the theme, serialises the whole record in memory and only
 * then hands the text to the atomic writer, so a record that fails either step leaves the stored
 * file as it was.
 */
#include "services/preferences_store.h"

#include "fs/text_file.h"
#include "fs/utf8_path.h"
#include "log.h"
#include "services/atomic_file.h"
#include "services/bounded_json.h"
#include "vault/stale_temp_files.h"

#include <fmt/format.h>

namespace pellix {
namespace {

constexpr std::string_view kLog = "pellix::preferences";

// Reads and parses the file; the error is the reason with the stage that failed.
struct ReadFailure {
    // Also true when the JSON is well formed but a known key holds the wrong type.
    bool parse = false;  // false: the file could not be read
    std::string reason;
};

// Runs three stages in order: read the text, parse it as JSON, convert it to a record. The first
// one to fail ends the read, and its flag lets each loader choose its own wording and log level.
std::expected<AppPreferences, ReadFailure> read_preferences_file(
    const std::filesystem::path& path) {
    auto text = read_utf8_file(path_to_utf8(path));
    if (!text)
        return std::unexpected(ReadFailure{false, text.error().message});
    auto json = parse_json_document<nlohmann::json>(*text);
    if (!json)
        return std::unexpected(ReadFailure{true, json.error()});
    auto preferences = preferences_from_json(*json);
    if (!preferences)
        return std::unexpected(ReadFailure{true, preferences.error()});
    return *preferences;
}

// Uses the error_code overload so that a file system error does not throw. If the status cannot be
// determined the file counts as absent, and the loaders take their no-file path.
bool file_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) && !ec;
}

}  // namespace

std::expected<std::filesystem::path, std::string> preferences_path(Platform& platform) {
    auto dir = platform.app_data_dir();
    if (!dir)
        return std::unexpected("Failed to get app data directory: " + dir.error());
    std::error_code ec;
    // An existing directory is not an error here, so this can run on every load and save.
    std::filesystem::create_directories(*dir, ec);
    if (ec)
        return std::unexpected("Failed to create app data directory: " + ec.message());
    return *dir / "preferences.json";
}

std::expected<AppPreferences, std::string> load_preferences(Platform& platform) {
    log::debug(kLog, "Loading preferences from disk");
    auto path = preferences_path(platform);
    if (!path)
        return std::unexpected(path.error());
    // Runs before the existence check, so the cleanup also happens when no preferences file has
    // been saved yet.
    remove_stale_temp_files(path_to_utf8(path->parent_path()), TempNames::Documents);
    if (!file_exists(*path)) {
        log::info(kLog, "Preferences file not found, using defaults");
        return AppPreferences{};
    }
    auto preferences = read_preferences_file(*path);
    if (!preferences) {
        const ReadFailure& failure = preferences.error();
        if (failure.parse) {
            log::error(kLog, "Failed to parse preferences JSON: {}", failure.reason);
            return std::unexpected("Failed to parse preferences: " + failure.reason);
        }
        log::error(kLog, "Failed to read preferences file: {}", failure.reason);
        return std::unexpected("Failed to read preferences file: " + failure.reason);
    }
    log::info(kLog, "Successfully loaded preferences");
    return *preferences;
}

std::expected<void, std::string> save_preferences(Platform& platform,
                                                  const AppPreferences& preferences) {
    // Refused before anything touches the disk. Loading has no such check, so a file with an
    // unknown theme string loads, but that record cannot be saved until its theme is changed.
    if (!is_valid_theme(preferences.theme))
        return std::unexpected(std::string("Invalid theme: must be 'light', 'dark', or 'system'"));
    // The level check avoids serialising the record when debug output is off. This dump is outside
    // the try block below, so it replaces invalid UTF-8 instead of throwing.
    if (log::enabled(log::Level::Debug))
        log::debug(
            kLog, "Saving preferences to disk: {}",
            to_json(preferences).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    auto path = preferences_path(platform);
    if (!path)
        return std::unexpected(path.error());

    std::string text;
    try {
        // Uses the default strict handler, which throws on invalid UTF-8 in any string; the save
        // then ends before the file is written.
        text = to_json(preferences).dump(2);
    } catch (const nlohmann::json::exception& e) {
        log::error(kLog, "Failed to serialize preferences: {}", e.what());
        return std::unexpected(fmt::format("Failed to serialize preferences: {}", e.what()));
    }

    auto written =
        write_file_atomically(*path, text,
                              {.target = kLog,
                               .write_failed = "Failed to write preferences file: ",
                               .finalize_failed = "Failed to finalize preferences file: "});
    if (!written) {
        // The stage picks the prefix: Finalize has its own, and any other stage is reported as a
        // write failure.
        const bool finalize = written.error().stage == AtomicWriteStage::Finalize;
        return std::unexpected(fmt::format("{}{}",
                                           finalize ? "Failed to finalize preferences file: "
                                                    : "Failed to write preferences file: ",
                                           written.error().message));
    }
    log::info(kLog, "Successfully saved preferences to {}", path_to_utf8(*path));
    return {};
}

std::optional<AppPreferences> load_preferences_quietly(Platform& platform) {
    auto path = preferences_path(platform);
    if (!path || !file_exists(*path))
        return std::nullopt;
    // Here a failure ends as a warning and an empty result, so the caller cannot tell a bad file
    // from a missing one except through the log.
    auto preferences = read_preferences_file(*path);
    if (!preferences) {
        const ReadFailure& failure = preferences.error();
        if (failure.parse)
            log::warn(kLog, "Failed to parse preferences: {}", failure.reason);
        else
            log::warn(kLog, "Failed to read preferences from {}: {}", path_to_utf8(*path),
                      failure.reason);
        return std::nullopt;
    }
    return *preferences;
}

}  // namespace pellix
