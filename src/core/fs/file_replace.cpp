#include "fs/file_replace.h"

#include "fs/text_file.h"
#include "fs/unique_fd.h"
#include "log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pellix {
namespace {

using Step = FileReplaceError::Step;
using Result = GuardedReplaceOutcome::Result;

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

// Makes a rename durable; a failure here loses nothing, so it is only logged.
void flush_directory_of(const std::filesystem::path& target) {
    const std::filesystem::path parent = target.has_parent_path() ? target.parent_path() : ".";
    UniqueFd directory(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid() || ::fsync(directory.get()) != 0)
        log::warn("pellix::fs", "Failed to flush directory {}: {}", parent.string(),
                  os_error_text(errno));
}

// Writes the finished temporary file: created exclusively, given `mode` whatever the umask,
// flushed.
std::expected<void, FileReplaceError> write_temp(const std::filesystem::path& temp,
                                                 std::string_view content,
                                                 std::optional<mode_t> mode) {
    const auto fail = [&](Step step) {
        const int error = errno;
        ::unlink(temp.c_str());
        return std::unexpected(FileReplaceError{step, error});
    };
    UniqueFd file(
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode.value_or(0666)));
    if (!file.valid())
        return std::unexpected(FileReplaceError{Step::CreateTemp, errno});
    if (!write_all(file.get(), content))
        return fail(Step::WriteTemp);
    // The umask narrows the mode given to open; a replaced file keeps exactly its own.
    if (mode && ::fchmod(file.get(), *mode) != 0)
        return fail(Step::WriteTemp);
    // Without this flush a crash right after the rename could leave an empty target.
    if (::fsync(file.get()) != 0)
        return fail(Step::FlushTemp);
    if (file.close() != 0)
        return fail(Step::WriteTemp);
    return {};
}

int exchange(const std::filesystem::path& a, const std::filesystem::path& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
}

bool same_file(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode;
}

// A handle on whatever a name holds now, kept open so that the file's number cannot pass to a
// new file while we compare against it (a file system reuses the number of a deleted file).
struct HeldFile {
    UniqueFd fd;
    FileStamp identity;
};

std::optional<HeldFile> hold(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    auto identity = stamp_of_open_file(fd.get());
    if (!identity)
        return std::nullopt;
    return HeldFile{std::move(fd), *identity};
}

// After a refused exchange: puts back what stood at the target before ours, and removes our
// file. Another program may rename its save over the target while this runs; that save is
// newer than anything we hold, so whenever something other than what we placed comes out of
// the target, it goes back in.
GuardedReplaceOutcome undo_exchange(const std::filesystem::path& temp,
                                    const std::filesystem::path& target, HeldFile ours) {
    if (replace_seams().before_undo)
        replace_seams().before_undo(target);
    constexpr int kMaxSwaps = 8;
    HeldFile placed = std::move(ours);  // what we last put at the target
    for (int swap = 0; swap < kMaxSwaps; ++swap) {
        auto going_in = hold(temp);
        if (!going_in || exchange(temp, target) != 0) {
            // The target was deleted since we placed our file: the deletion stands.
            const int error = errno;
            ::unlink(temp.c_str());
            return {error == ENOENT ? Result::Missing : Result::Changed, std::nullopt};
        }
        struct stat st {};
        if (::lstat(temp.c_str(), &st) == 0 &&
            static_cast<std::uint64_t>(st.st_dev) == placed.identity.device &&
            static_cast<std::uint64_t>(st.st_ino) == placed.identity.inode)
            break;
        placed = std::move(*going_in);
    }
    ::unlink(temp.c_str());
    flush_directory_of(target);
    return {Result::Changed, std::nullopt};
}

// The exchange happened: `temp` names what stood at the target. Keeps the exchange when that
// is the file we read, and undoes it otherwise.
GuardedReplaceOutcome settle_exchange(const std::filesystem::path& temp,
                                      const std::filesystem::path& target,
                                      std::string_view expected, HeldFile ours) {
    UniqueFd displaced(::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    std::string text;
    if (!displaced.valid() || !read_open_file(displaced.get(), text) || text != expected)
        return undo_exchange(temp, target, std::move(ours));

    if (replace_seams().after_check)
        replace_seams().after_check(target);
    ::unlink(temp.c_str());
    flush_directory_of(target);

    // A program that had the file open from before may have written into it after the check;
    // that text now lives only in the unlinked file we hold, and the caller puts it back. The
    // bytes are compared, not the times: two writes within one clock tick share a time.
    GuardedReplaceOutcome outcome;
    std::string after;
    if (::lseek(displaced.get(), 0, SEEK_SET) == 0 && read_open_file(displaced.get(), after) &&
        after != expected)
        outcome.late_write = std::move(after);
    return outcome;
}

// Where no exchange is possible: compares the target with what was read right before the
// rename. The rename itself can still land on a save made between the two.
std::expected<GuardedReplaceOutcome, FileReplaceError> checked_rename(
    const std::filesystem::path& temp, const std::filesystem::path& target,
    std::string_view expected, const FileStamp& read_stamp) {
    std::string text;
    FileStamp now;
    auto current = read_entity_file_into(target.string(), text, &now);
    const bool unchanged = current && same_file(now, read_stamp) && now.size == read_stamp.size &&
                           now.modified_ns == read_stamp.modified_ns && text == expected;
    if (!unchanged) {
        ::unlink(temp.c_str());
        return GuardedReplaceOutcome{
            !current && current.error().not_found ? Result::Missing : Result::Changed,
            std::nullopt};
    }
    if (replace_seams().after_check)
        replace_seams().after_check(target);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return std::unexpected(FileReplaceError{Step::Rename, error});
    }
    flush_directory_of(target);
    return GuardedReplaceOutcome{};
}

}  // namespace

std::expected<void, FileReplaceError> replace_file(const std::filesystem::path& temp,
                                                   const std::filesystem::path& target,
                                                   std::string_view content,
                                                   std::optional<mode_t> mode,
                                                   ExistingTarget existing) {
    if (auto written = write_temp(temp, content, mode); !written)
        return written;
    if (move_into_place(temp.c_str(), target.c_str(), existing) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return std::unexpected(FileReplaceError{Step::Rename, error});
    }
    flush_directory_of(target);
    return {};
}

std::expected<GuardedReplaceOutcome, FileReplaceError> replace_file_if_unchanged(
    const std::filesystem::path& temp, const std::filesystem::path& target,
    std::string_view content, std::string_view expected, const FileStamp& read_stamp) {
    if (auto written = write_temp(temp, content, static_cast<mode_t>(read_stamp.mode)); !written) {
        // The folder itself is gone: so is the file.
        if (written.error().step == Step::CreateTemp && written.error().error == ENOENT)
            return GuardedReplaceOutcome{Result::Missing, std::nullopt};
        return std::unexpected(written.error());
    }
    if (replace_seams().before_replace)
        replace_seams().before_replace(target);

    if (!replace_seams().without_exchange) {
        auto ours = hold(temp);
        if (!ours) {
            // Our file went with its folder: the target went too, or the caller finds it.
            const int error = errno;
            ::unlink(temp.c_str());
            if (error == ENOENT)
                return GuardedReplaceOutcome{Result::Missing, std::nullopt};
            return std::unexpected(FileReplaceError{Step::WriteTemp, error});
        }
        if (exchange(temp, target) == 0)
            return settle_exchange(temp, target, expected, std::move(*ours));
        const int error = errno;
        if (error == ENOENT) {
            ::unlink(temp.c_str());
            return GuardedReplaceOutcome{Result::Missing, std::nullopt};
        }
        if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) {
            ::unlink(temp.c_str());
            return std::unexpected(FileReplaceError{Step::Rename, error});
        }
    }
    return checked_rename(temp, target, expected, read_stamp);
}

}  // namespace pellix
