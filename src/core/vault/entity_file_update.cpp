#include "vault/entity_file_update.h"

#include "fs/file_replace.h"
#include "fs/file_status.h"
#include "fs/text_file.h"
#include "fs/utf8_path.h"
#include "log.h"
#include "vault/atomic_write.h"
#include "vault/step_journal.h"

#include <optional>
#include <thread>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::writer";

// Each round reads the file, edits it and tries to replace it; a round is lost only to another
// program's save landing in that short time, so a few rounds settle any real case.
constexpr int kMaxRounds = 8;

constexpr std::chrono::milliseconds kMissingFilePoll{2};

// Waits up to the grace period for a missing file to be back; true when it is.
bool file_came_back(const std::string& path) {
    const auto give_up = std::chrono::steady_clock::now() + kMissingFileGrace;
    for (;;) {
        if (missing_file_poll_hook())
            missing_file_poll_hook()();
        if (path_entry_exists(path))
            return true;
        if (std::chrono::steady_clock::now() >= give_up)
            return false;
        std::this_thread::sleep_for(kMissingFilePoll);
    }
}

}  // namespace

VaultError changed_on_disk(const std::string& path) {
    return VaultError::conflict(path, "The file was changed by another program since it was read");
}

std::function<void()>& missing_file_poll_hook() {
    static std::function<void()> hook;
    return hook;
}

std::expected<std::string, VaultError> rewrite_entity_file(const std::string& path,
                                                           const EntityTextEdit& edit) {
    const std::filesystem::path target = path_from_utf8(path);
    // Text another program wrote into the file we replaced, after our check: the next round
    // edits that text instead of the file, which by then holds our own.
    std::optional<std::string> displaced;
    std::string current;
    for (int round = 0; round < kMaxRounds; ++round) {
        FileStamp stamp;
        if (auto read = read_entity_file_into(path, current, &stamp); !read) {
            if (read.error().not_found) {
                if (file_came_back(path))
                    continue;
                return std::unexpected(VaultError::file_not_found(path));
            }
            return std::unexpected(VaultError::read_error(path, read.error().message));
        }
        auto next = edit(displaced ? std::string_view(*displaced) : std::string_view(current));
        bool refused = false;
        if (!next) {
            if (!displaced)
                return std::unexpected(next.error());
            // The edit does not apply to the late text: that text goes back as it was.
            next = *displaced;
            refused = true;
        }
        if (!displaced && *next == current)
            return current;

        auto replaced =
            replace_file_if_unchanged(temp_sibling_for(target), target, *next, current, stamp);
        if (!replaced)
            return std::unexpected(replace_failure(path, replaced.error()));
        switch (replaced->result) {
            case GuardedReplaceOutcome::Result::Replaced:
                if (!replaced->late_write) {
                    if (refused)
                        return std::unexpected(changed_on_disk(path));
                    record_rewrite(path, displaced ? *displaced : current, *next);
                    return std::move(*next);
                }
                log::info(kTarget, "Another program wrote {} while it was replaced; merging", path);
                displaced = std::move(replaced->late_write);
                break;
            case GuardedReplaceOutcome::Result::Changed:
                log::debug(kTarget, "{} changed on disk before it was replaced; editing again",
                           path);
                displaced.reset();
                break;
            case GuardedReplaceOutcome::Result::Missing:
                displaced.reset();
                if (!file_came_back(path))
                    return std::unexpected(VaultError::file_not_found(path));
                break;
        }
    }
    return std::unexpected(changed_on_disk(path));
}

}  // namespace pellix
