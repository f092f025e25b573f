#include "vault/atomic_write.h"

#include "file_replace.h"
#include "file_status.h"
#include "utf8_path.h"
#include "vault/text_file.h"
#include "vault/uuid.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

namespace pellix {

std::expected<void, VaultError> write_atomic(const std::string& path, std::string_view content,
                                             ExistingTarget existing) {
    const std::filesystem::path target = path_from_utf8(path);
    const std::filesystem::path parent = target.parent_path();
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
    const mode_t mode = existing_file_mode(path).value_or(0666);

    const auto replaced =
        replace_file(parent / (".tmp-" + random_uuid_v4()), target, content, mode, existing);
    if (replaced)
        return {};
    using Step = FileReplaceError::Step;
    const int error = replaced.error().error;
    std::string message;
    switch (replaced.error().step) {
        case Step::CreateTemp:
        case Step::WriteTemp:
            message = "Failed to write temp file: " + os_error_text(error);
            break;
        case Step::FlushTemp:
            message = "Failed to flush temp file: " + os_error_text(error);
            break;
        case Step::Rename:
            message = "Failed to rename file: " +
                      (error == EEXIST ? std::string(kTargetExists) : os_error_text(error));
            break;
    }
    VaultError failure = VaultError::write_error(path, std::move(message));
    failure.os_error = error;
    return std::unexpected(std::move(failure));
}

}  // namespace pellix
