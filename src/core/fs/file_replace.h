#pragma once

#include "fs/text_file.h"

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pellix {

// The step of a file replacement that failed, with the system's errno.
struct FileReplaceError {
    enum class Step { CreateTemp, WriteTemp, FlushTemp, Rename } step;
    int error = 0;
};

// Whether a replacement may overwrite an existing target.
enum class ExistingTarget { Replace, Refuse };

// Writes `content` to the fresh file `temp` (created exclusively), flushes it to disk, renames
// it onto `target` and flushes the directory: a reader or a crash sees the old text or the new
// one, never a mix. `mode`, when given, is set on the new file whatever the umask (a replaced
// file keeps its permissions); otherwise the new file gets the usual default. With Refuse, a
// target that exists (even one created an instant ago by another program) is left alone and
// the rename fails with EEXIST. On failure the temporary file is removed.
std::expected<void, FileReplaceError> replace_file(
    const std::filesystem::path& temp, const std::filesystem::path& target,
    std::string_view content, std::optional<mode_t> mode = std::nullopt,
    ExistingTarget existing = ExistingTarget::Replace);

// How a guarded replacement ended.
struct GuardedReplaceOutcome {
    enum class Result {
        Replaced,  // the target held the expected text and now holds the new one
        Changed,   // the target no longer held the expected text: it is left as it stands
        Missing,   // the target (or its folder) is gone: nothing was created
    } result = Result::Replaced;
    // Replaced only: text another program wrote into the replaced file after it was checked
    // (it had the file open from before). The target holds our text; this text is nowhere
    // else, and the caller must bring it back.
    std::optional<std::string> late_write;
};

// Replaces `target` with `content` only while the target is still the regular file holding
// `expected` (read as `read_stamp`, whose permission bits the new file gets). On Linux the new
// file is exchanged with the target in one step and the file taken out is compared with
// `expected`; on a difference the exchange is undone, so another program's save that landed
// after our read survives. Where the file system cannot exchange, and on Windows, the target
// is compared right before the rename instead, which leaves the moment between that check and
// the rename open. A missing target is never created.
std::expected<GuardedReplaceOutcome, FileReplaceError> replace_file_if_unchanged(
    const std::filesystem::path& temp, const std::filesystem::path& target,
    std::string_view content, std::string_view expected, const FileStamp& read_stamp);

// Test seams of the guarded replacement.
struct ReplaceSeams {
    // Runs after the new text is on disk and right before it takes the target's place: tests
    // land another program's save in that window.
    std::function<void(const std::filesystem::path& target)> before_replace;
    // Runs after the guard's check passed and right before the file is unlinked or the rename
    // is made (tests land a late write there).
    std::function<void(const std::filesystem::path& target)> after_check;
    // Runs when an exchange is about to be undone (POSIX).
    std::function<void(const std::filesystem::path& target)> before_undo;
    // Makes the POSIX replacement take the path of a file system without an atomic exchange.
    bool without_exchange = false;
};

// The seams in force (empty outside tests).
ReplaceSeams& replace_seams();

}  // namespace pellix
