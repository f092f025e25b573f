#include "vault/atomic_write.h"

#include "file_replace.h"
#include "vault/text_file.h"
#include "vault/uuid.h"

#include <fmt/format.h>

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace pellix {

std::expected<void, VaultError> write_atomic(const std::string& path, std::string_view content,
                                             ExistingTarget existing) {
    const std::filesystem::path target(path);
    const std::filesystem::path parent = target.parent_path();
    if (parent.empty())
        return std::unexpected(
            VaultError::validation("path", "Invalid path - no parent directory"));

    struct stat st {};
    if (::stat(parent.c_str(), &st) != 0) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec)
            return std::unexpected(VaultError::write_error(
                path, "Failed to create directory: " + os_error_text(ec.value())));
    }

    // A replaced file keeps its permissions; a new one gets the usual default.
    mode_t mode = 0666;
    if (struct stat old{}; ::stat(path.c_str(), &old) == 0)
        mode = old.st_mode & 07777;

    const auto replaced =
        replace_file(parent / (".tmp-" + random_uuid_v4()), target, content, mode, existing);
    if (replaced)
        return {};
    using Step = FileReplaceError::Step;
    const int error = replaced.error().error;
    switch (replaced.error().step) {
        case Step::CreateTemp:
        case Step::WriteTemp:
            return std::unexpected(VaultError::write_error(
                path, "Failed to write temp file: " + os_error_text(error)));
        case Step::FlushTemp:
            return std::unexpected(VaultError::write_error(
                path, "Failed to flush temp file: " + os_error_text(error)));
        case Step::Rename:
            return std::unexpected(VaultError::write_error(
                path, "Failed to rename file: " +
                          (error == EEXIST ? std::string(kTargetExists) : os_error_text(error))));
    }
    return {};
}

}  // namespace pellix
