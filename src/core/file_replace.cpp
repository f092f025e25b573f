#include "file_replace.h"

#include "log.h"
#include "vault/text_file.h"
#include "vault/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pellix {
namespace {

using Step = FileReplaceError::Step;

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

// Moves the temporary file onto the target; Refuse never replaces an existing file.
int move_into_place(const char* temp, const char* target, ExistingTarget existing) {
    if (existing == ExistingTarget::Replace)
        return ::rename(temp, target);
    if (::renameat2(AT_FDCWD, temp, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // File systems without RENAME_NOREPLACE: a hard link fails when the name exists.
    if (::link(temp, target) != 0)
        return -1;
    ::unlink(temp);
    return 0;
}

}  // namespace

std::expected<void, FileReplaceError> replace_file(const std::filesystem::path& temp,
                                                   const std::filesystem::path& target,
                                                   std::string_view content, mode_t mode,
                                                   ExistingTarget existing) {
    const auto fail = [&](Step step) {
        const int error = errno;
        ::unlink(temp.c_str());
        return std::unexpected(FileReplaceError{step, error});
    };

    UniqueFd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!file.valid())
        return std::unexpected(FileReplaceError{Step::CreateTemp, errno});
    if (!write_all(file.get(), content))
        return fail(Step::WriteTemp);
    // The umask may have narrowed the mode a replaced file had; give it back.
    if (mode != 0666)
        ::fchmod(file.get(), mode);
    // Without this flush a crash right after the rename could leave an empty target.
    if (::fsync(file.get()) != 0)
        return fail(Step::FlushTemp);
    if (file.close() != 0)
        return fail(Step::WriteTemp);
    if (move_into_place(temp.c_str(), target.c_str(), existing) != 0)
        return fail(Step::Rename);

    // Makes the rename itself durable; a failure here loses nothing, so it is only logged.
    const std::filesystem::path parent = target.has_parent_path() ? target.parent_path() : ".";
    UniqueFd directory(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid() || ::fsync(directory.get()) != 0)
        log::warn("pellix::fs", "Failed to flush directory {}: {}", parent.string(),
                  os_error_text(errno));
    return {};
}

}  // namespace pellix
