#include "services/atomic_file.h"

#include "log.h"
#include "vault/text_file.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <random>

namespace pellix {
namespace {

// Closes a file descriptor on scope exit.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }
    int get() const { return fd_; }
    // Closes now and reports the failure a deferred write may only show here.
    int close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

std::uint64_t random_u64() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return engine();
}

// Failures below are errno values, turned into text once the cleanup cannot change errno.
std::expected<void, int> write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(errno);
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Creates, fills and flushes the temporary file; on failure removes what it created.
std::expected<void, int> write_temp_file(const std::filesystem::path& temp, std::string_view text) {
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return std::unexpected(errno);
    auto written = write_all(fd.get(), text);
    if (written && ::fsync(fd.get()) != 0)
        written = std::unexpected(errno);
    if (fd.close() != 0 && written)
        written = std::unexpected(errno);
    if (!written)
        ::unlink(temp.c_str());
    return written;
}

// Makes the rename itself durable; a failure here loses nothing, so it is only noted.
void sync_directory(const std::filesystem::path& directory, std::string_view log_target) {
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        log::debug(log_target, "Could not flush directory {}: {}", directory.string(),
                   os_error_text(errno));
}

}  // namespace

std::filesystem::path unique_temp_sibling(const std::filesystem::path& target) {
    std::filesystem::path temp = target;
    temp.replace_filename(fmt::format("{}.{:016x}.tmp", target.stem().string(), random_u64()));
    return temp;
}

std::expected<void, AtomicWriteError> write_file_atomically(const std::filesystem::path& target,
                                                            std::string_view text,
                                                            const AtomicWriteLog& log) {
    std::filesystem::path temp = unique_temp_sibling(target);
    auto written = write_temp_file(temp, text);
    // A name taken by a leftover of a crashed run: draw another one.
    for (int attempt = 0; !written && written.error() == EEXIST && attempt < 3; ++attempt) {
        temp = unique_temp_sibling(target);
        written = write_temp_file(temp, text);
    }
    if (!written) {
        const std::string reason = os_error_text(written.error());
        log::error(log.target, "{}{}", log.write_failed, reason);
        return std::unexpected(AtomicWriteError{AtomicWriteStage::Write, reason});
    }

    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        const std::string reason = os_error_text(errno);
        log::error(log.target, "{}{}", log.finalize_failed, reason);
        if (::unlink(temp.c_str()) != 0)
            log::warn(log.target, "Failed to remove temp file after rename failure: {}",
                      os_error_text(errno));
        return std::unexpected(AtomicWriteError{AtomicWriteStage::Finalize, reason});
    }
    sync_directory(target.parent_path(), log.target);
    return {};
}

}  // namespace pellix
