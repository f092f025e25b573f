/*
 * Answers each question about a path with a single system call and keeps no state, so an answer
 * can be outdated by the time the caller acts on it. Functions built on stat follow links, while
 * those built on lstat judge the entry itself.
 */
#include "fs/file_status.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pellix {

bool is_directory_path(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_plain_file_entry(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool path_entry_exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The mask drops the file type and keeps setuid, setgid and sticky along with the permissions:
// 0100644 yields 0644.
std::optional<mode_t> existing_file_mode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return st.st_mode & 07777;
}

std::optional<std::int64_t> modified_seconds(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

int remove_file_path(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

}  // namespace pellix
