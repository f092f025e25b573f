/*
 * Keeps JSON documents as files in one recovery folder, with an age-based cleanup. Saving and
 * loading share document_path, which checks the name before joining it to the folder, and every
 * operation gets the folder from recovery_dir, so even a load may create it. Saving serialises and
 * measures the document before touching the disk, then leaves the replacement to
 * write_file_atomically. Cleanup fails as a whole only when the folder cannot be obtained or
 * listed; a single file that cannot be removed is just logged.
 */
#include "services/emergency_store.h"

#include "fs/file_status.h"
#include "fs/text_file.h"
#include "fs/utf8_path.h"
#include "log.h"
#include "services/atomic_file.h"
#include "services/bounded_json.h"
#include "services/json_error_text.h"
#include "services/recovery_filename.h"
#include "vault/stale_temp_files.h"

#include <cerrno>
#include <ctime>

namespace pellix {
namespace {

constexpr std::string_view kLog = "pellix::recovery";

RecoveryError error_of(RecoveryError::Kind kind, std::string message = {}) {
    return RecoveryError{.kind = kind, .message = std::move(message)};
}

std::expected<std::filesystem::path, RecoveryError> document_path(Platform& platform,
                                                                  std::string_view filename) {
    // Comes before recovery_dir so that a refused name neither becomes part of a path nor creates
    // the folder.
    if (auto problem = recovery_filename_problem(filename))
        return std::unexpected(error_of(RecoveryError::Kind::ValidationError, *problem));
    auto dir = recovery_dir(platform);
    if (!dir)
        return std::unexpected(dir.error());
    // A name with its own extension keeps it: draft.backup is stored as draft.backup.json.
    return *dir / (std::string(filename) + ".json");
}

// Whether a document was last modified before the retention period began. Anything that
// cannot be dated (no metadata, times before 1970) is kept.
bool is_older_than_retention(const std::filesystem::path& path) {
    const std::optional<std::int64_t> modified = modified_seconds(path_to_utf8(path));
    if (!modified || *modified < 0)
        return false;
    const std::time_t now = std::time(nullptr);
    if (now < 0)
        return false;
    // With now at 1,700,000,000 and a retention of 604,800 seconds the cutoff is 1,699,395,200; a
    // document modified exactly then is kept. The floor of 0 matters only when the clock reads
    // within the first seven days of 1970.
    const std::time_t cutoff = std::max<std::time_t>(now - kRecoveryRetention.count(), 0);
    return *modified < cutoff;
}

}  // namespace

std::expected<std::filesystem::path, RecoveryError> recovery_dir(Platform& platform) {
    auto data_dir = platform.app_data_dir();
    if (!data_dir)
        return std::unexpected(error_of(RecoveryError::Kind::IoError,
                                        "Failed to get app data directory: " + data_dir.error()));
    std::filesystem::path dir = *data_dir / "recovery";
    std::error_code ec;
    // Succeeds without an error when the folder already exists, so callers need not check first.
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return std::unexpected(error_of(RecoveryError::Kind::IoError,
                                        "Failed to create recovery directory: " + ec.message()));
    return dir;
}

std::expected<void, RecoveryError> save_emergency_data(Platform& platform,
                                                       std::string_view filename,
                                                       const nlohmann::json& data) {
    log::info(kLog, "Saving emergency data to file: {}", filename);
    // document_path checks the name again, but doing it here reports a bad name before the work of
    // serialising, and ahead of any ParseError or DataTooLarge.
    if (auto problem = recovery_filename_problem(filename))
        return std::unexpected(error_of(RecoveryError::Kind::ValidationError, *problem));

    std::string text;
    try {
        // dump() throws when a string in the document is not valid UTF-8; the catch turns that
        // into a ParseError so that it does not escape to the caller.
        text = data.dump(2);
    } catch (const nlohmann::json::exception& e) {
        const std::string reason = json_parse_error_text(e);
        log::error(kLog, "Failed to serialize emergency data: {}", reason);
        return std::unexpected(error_of(RecoveryError::Kind::ParseError, reason));
    }
    // Measures the text as it will be stored, indentation and line breaks included, so a document
    // whose compact form fits can still be refused. Exactly 10,485,760 bytes is accepted.
    if (text.size() > kMaxEmergencyDataBytes)
        return std::unexpected(RecoveryError{.kind = RecoveryError::Kind::DataTooLarge,
                                             .message = {},
                                             .max_bytes = kMaxEmergencyDataBytes});

    auto path = document_path(platform, filename);
    if (!path)
        return std::unexpected(path.error());
    auto written =
        write_file_atomically(*path, text,
                              {.target = kLog,
                               .write_failed = "Failed to write emergency data file: ",
                               .finalize_failed = "Failed to finalize emergency data file: "});
    // Not logged here, since write_file_atomically has already written the line; both of its
    // stages become IoError.
    if (!written)
        return std::unexpected(error_of(RecoveryError::Kind::IoError, written.error().message));
    log::info(kLog, "Successfully saved emergency data to {}", path_to_utf8(*path));
    return {};
}

std::expected<nlohmann::ordered_json, RecoveryError> load_emergency_data(
    Platform& platform, std::string_view filename) {
    log::info(kLog, "Loading emergency data from file: {}", filename);
    auto path = document_path(platform, filename);
    if (!path)
        return std::unexpected(path.error());

    std::error_code ec;
    // With an error code exists() returns false instead of throwing, so a path that cannot be
    // examined is also reported as FileNotFound. A file that disappears after this check gives an
    // IoError from the read.
    if (!std::filesystem::exists(*path, ec)) {
        log::info(kLog, "Recovery file not found: {}", path_to_utf8(*path));
        return std::unexpected(error_of(RecoveryError::Kind::FileNotFound));
    }
    auto text = read_utf8_file(path_to_utf8(*path));
    if (!text) {
        log::error(kLog, "Failed to read recovery file: {}", text.error().message);
        return std::unexpected(error_of(RecoveryError::Kind::IoError, text.error().message));
    }
    // The ordered type keeps the keys in the order they have in the file.
    auto value = parse_json_document<nlohmann::ordered_json>(*text);
    if (!value) {
        log::error(kLog, "Failed to parse recovery JSON: {}", value.error());
        return std::unexpected(error_of(RecoveryError::Kind::ParseError, value.error()));
    }
    log::info(kLog, "Successfully loaded emergency data");
    return std::move(*value);
}

std::expected<std::uint64_t, RecoveryError> cleanup_old_recovery_files(Platform& platform) {
    log::info(kLog, "Cleaning up old recovery files");
    auto dir = recovery_dir(platform);
    if (!dir)
        return std::unexpected(dir.error());
    // Leftover temporary files go first and are not part of the returned count.
    remove_stale_temp_files(path_to_utf8(*dir), TempNames::Documents);

    std::error_code ec;
    std::filesystem::directory_iterator entries(*dir, ec);
    if (ec) {
        log::error(kLog, "Failed to read recovery directory: {}", ec.message());
        return std::unexpected(error_of(RecoveryError::Kind::IoError, ec.message()));
    }
    std::uint64_t removed = 0;
    // An error while advancing turns the iterator into the end iterator, so the loop stops early
    // and the files removed so far are still reported as a success.
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const std::filesystem::path& path = it->path();
        // Only documents: temporary files of a save in progress are never touched, and a
        // directory that happens to end in ".json" is not ours to remove.
        if (path.extension() != ".json" || it->is_directory(ec))
            continue;
        if (!is_older_than_retention(path))
            continue;
        std::error_code remove_error;
        // remove() returns false without an error when the file is already gone, for instance
        // through another cleanup; that is neither counted nor warned about.
        if (std::filesystem::remove(path, remove_error)) {
            log::info(kLog, "Removed old recovery file: {}", path_to_utf8(path));
            ++removed;
        } else if (remove_error) {
            log::warn(kLog, "Failed to remove old recovery file: {}", remove_error.message());
        }
    }
    log::info(kLog, "Cleanup complete. Removed {} old recovery files", removed);
    return removed;
}

}  // namespace pellix
