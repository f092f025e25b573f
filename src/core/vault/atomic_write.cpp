#include "vault/atomic_write.h"

#include "log.h"
#include "vault/text_file.h"
#include "vault/unique_fd.h"
#include "vault/uuid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::writer";

bool write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Moves the temporary file onto the target; Refuse never replaces an existing file, even one
// that appeared after the caller chose the name.
int move_into_place(const std::string& temp, const std::string& path, ExistingTarget existing) {
    if (existing == ExistingTarget::Replace)
        return ::rename(temp.c_str(), path.c_str());
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // File systems without RENAME_NOREPLACE: a hard link fails when the name exists.
    if (::link(temp.c_str(), path.c_str()) != 0)
        return -1;
    ::unlink(temp.c_str());
    return 0;
}

void sync_directory(const std::string& directory) {
    UniqueFd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid() || ::fsync(dir.get()) != 0)
        log::warn(kTarget, "Failed to flush directory {}: {}", directory, os_error_text(errno));
}

}  // namespace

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

    const std::string temp = (parent / (".tmp-" + random_uuid_v4())).string();
    const auto fail_temp = [&](std::string what) {
        const int error = errno;
        ::unlink(temp.c_str());
        return std::unexpected(
            VaultError::write_error(path, fmt::format("{}: {}", what, os_error_text(error))));
    };

    UniqueFd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    if (!file.valid())
        return std::unexpected(
            VaultError::write_error(path, "Failed to write temp file: " + os_error_text(errno)));
    if (!write_all(file.get(), content))
        return fail_temp("Failed to write temp file");
    if (mode != 0666)
        ::fchmod(file.get(), mode);
    // Without this flush a crash right after the rename could leave an empty target.
    if (::fsync(file.get()) != 0)
        return fail_temp("Failed to flush temp file");
    if (file.close() != 0)
        return fail_temp("Failed to write temp file");

    if (move_into_place(temp, path, existing) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        const std::string reason =
            error == EEXIST ? std::string(kTargetExists) : os_error_text(error);
        return std::unexpected(VaultError::write_error(path, "Failed to rename file: " + reason));
    }
    sync_directory(parent.string());
    return {};
}

}  // namespace pellix
