/*
 * Replaces a file's content by way of a temporary sibling, creating the target's directory first
 * when it is missing. replace_file does the writing and renaming, and its failing step and system
 * code are turned into a VaultError that callers can show or inspect.
 */
#include "vault/atomic_write.h"

#include "fs/file_replace.h"
#include "fs/file_status.h"
#include "fs/text_file.h"
#include "fs/utf8_path.h"
#include "vault/uuid.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

namespace pellix {

std::expected<void, VaultError> write_atomic(const std::string& path, std::string_view content,
                                             ExistingTarget existing) {
    const std::filesystem::path target = path_from_utf8(path);
    const std::filesystem::path parent = target.parent_path();
    // A bare name such as "note.md" has an empty parent and is refused before anything is touched.
    if (parent.empty())
        return std::unexpected(
            VaultError::validation("path", "Invalid path - no parent directory"));

    if (std::error_code missing; !std::filesystem::exists(parent, missing)) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            VaultError failure = VaultError::write_error(
                path, "Failed to create directory: " + os_error_text(ec.value()));
            failure.os_error = ec.value();
            return std::unexpected(std::move(failure));
        }
    }

    // A replaced file keeps its permissions; a new one gets the usual default.
    const auto replaced =
        replace_file(temp_sibling_for(target), target, content, existing_file_mode(path), existing);
    if (replaced)
        return {};
    return std::unexpected(replace_failure(path, replaced.error()));
}

// Staying in the target's own directory keeps the rename within one file system, and the random
// part keeps simultaneous writes from sharing a temporary file.
std::filesystem::path temp_sibling_for(const std::filesystem::path& target) {
    return target.parent_path() / (".tmp-" + random_uuid_v4());
}

VaultError replace_failure(const std::string& path, const FileReplaceError& error) {
    using Step = FileReplaceError::Step;
    std::string message;
    switch (error.step) {
        case Step::CreateTemp:
        case Step::WriteTemp:
            message = "Failed to write temp file: " + os_error_text(error.error);
            break;
        case Step::FlushTemp:
            message = "Failed to flush temp file: " + os_error_text(error.error);
            break;
        case Step::Rename:
            // EEXIST gets the fixed text instead of the system's wording, so the message for a
            // refused target is the same on each platform; os_error still keeps the code.
            message =
                "Failed to rename file: " +
                (error.error == EEXIST ? std::string(kTargetExists) : os_error_text(error.error));
            break;
    }
    VaultError failure = VaultError::write_error(path, std::move(message));
    failure.os_error = error.error;
    return failure;
}

}  // namespace pellix
