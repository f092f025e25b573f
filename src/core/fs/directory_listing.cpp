/*
 * Streams the names in one directory to a callback, without descending into subdirectories. The
 * loop pulls entries from a stream object that closes itself on every way out, settles each
 * entry's type, and passes only regular files on.
 */
#include "fs/directory_listing.h"

#include "fs/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace pellix {
namespace {

// Owns an open directory stream.
class DirectoryStream {
  public:
    explicit DirectoryStream(const std::string& path) : dir_(::opendir(path.c_str())) {}
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    ~DirectoryStream() {
        if (dir_)
            ::closedir(dir_);
    }
    DIR* get() const { return dir_; }

  private:
    DIR* dir_;
};

}  // namespace

std::expected<void, std::string> for_each_regular_file(
    const std::string& directory, const std::function<bool(std::string_view)>& visit) {
    DirectoryStream dir(directory);
    if (!dir.get())
        return std::unexpected(os_error_text(errno));
    const int dir_fd = ::dirfd(dir.get());
    for (;;) {
        // readdir returns null both at the end and on failure, and sets errno only on failure, so
        // errno is cleared before each call to tell the two apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                return std::unexpected(os_error_text(errno));
            break;
        }
        // The view points into the stream's own storage, which the next readdir may overwrite, so
        // a visitor must copy a name it wants to keep.
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;

        // Symbolic links are never followed: a link named a.md is not an entity file.
        bool regular = entry->d_type == DT_REG;
        // Some file systems do not report a type. An entry that cannot be examined, for instance
        // because it was just deleted, is skipped and does not end the walk.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            regular = S_ISREG(st.st_mode);
        }
        if (!regular)
            continue;
        if (!visit(name))
            break;
    }
    return {};
}

}  // namespace pellix
