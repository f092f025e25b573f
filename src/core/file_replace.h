#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string_view>

namespace pellix {

// The step of a file replacement that failed, with the system's errno.
struct FileReplaceError {
    enum class Step { CreateTemp, WriteTemp, FlushTemp, Rename } step;
    int error = 0;
};

// Whether a replacement may overwrite an existing target.
enum class ExistingTarget { Replace, Refuse };

// Writes `content` to the fresh file `temp` (created exclusively with `mode`), flushes it to
// disk, renames it onto `target` and flushes the directory: a reader or a crash sees the old
// text or the new one, never a mix. With Refuse, a target that exists (even one created an
// instant ago by another program) is left alone and the rename fails with EEXIST. On failure
// the temporary file is removed.
std::expected<void, FileReplaceError> replace_file(
    const std::filesystem::path& temp, const std::filesystem::path& target,
    std::string_view content, mode_t mode = 0666,
    ExistingTarget existing = ExistingTarget::Replace);

}  // namespace pellix
