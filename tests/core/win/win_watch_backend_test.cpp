// The ReadDirectoryChangesW backend: record decoding, and the real backend on real files.

#include "vault/win/win_watch_backend.h"

#include "../temp_vault.h"
#include "fs/utf8_path.h"
#include "vault/entity_id.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <condition_variable>
#include <cstring>

namespace pellix {
namespace {

using namespace std::chrono_literals;
using Kind = FileChange::Kind;

// Builds a buffer of FILE_NOTIFY_INFORMATION records as the system lays them out.
std::vector<DWORD> records(const std::vector<std::pair<DWORD, std::wstring>>& entries) {
    std::vector<std::byte> bytes;
    std::size_t previous = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [action, name] = entries[i];
        const std::size_t start = bytes.size();
        const std::size_t size = (offsetof(FILE_NOTIFY_INFORMATION, FileName) +
                                  name.size() * sizeof(WCHAR) + sizeof(DWORD) - 1) &
                                 ~(sizeof(DWORD) - 1);
        bytes.resize(start + size);
        FILE_NOTIFY_INFORMATION header{};
        header.Action = action;
        // The length counts bytes, not characters, and the name is stored without a terminating
        // null, so a decoder has to rely on this field.
        header.FileNameLength = static_cast<DWORD>(name.size() * sizeof(WCHAR));
        // Copies only the part before FileName; the struct's size also covers a first character
        // and padding, which could run past a record with a very short name.
        std::memcpy(bytes.data() + start, &header, offsetof(FILE_NOTIFY_INFORMATION, FileName));
        std::memcpy(bytes.data() + start + offsetof(FILE_NOTIFY_INFORMATION, FileName), name.data(),
                    name.size() * sizeof(WCHAR));
        // A record's link can be filled in only once its successor's start is known. The address
        // is worked out again from the offset because resize may have moved the bytes. The last
        // record keeps the zero from its header, which marks the end of the chain.
        if (i > 0)
            reinterpret_cast<FILE_NOTIFY_INFORMATION*>(bytes.data() + previous)->NextEntryOffset =
                static_cast<DWORD>(start - previous);
        previous = start;
    }
    // The records need DWORD alignment, which a vector of DWORD guarantees and a vector of bytes
    // does not promise. Record sizes are already multiples of four, so the rounding adds no
    // trailing element.
    std::vector<DWORD> aligned((bytes.size() + 3) / 4);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    return aligned;
}

// Passes the length in bytes, as the decoder takes it, with a fixed directory that the expected
// paths below start with.
std::vector<FileChange> decode(const std::vector<DWORD>& buffer) {
    return decode_directory_changes(reinterpret_cast<const std::byte*>(buffer.data()),
                                    buffer.size() * sizeof(DWORD), "C:\\Vault\\tasks");
}

// Five records give four changes, because the adjacent old and new names merge into one Renamed
// with the old path first. Names arrive as UTF-16 and leave as UTF-8, so U+00E9 becomes the bytes
// C3 A9.
TEST(WinWatchDecode, ActionsBecomeChangesWithFullPaths) {
    const auto changes = decode(records({{FILE_ACTION_ADDED, L"new.md"},
                                         {FILE_ACTION_MODIFIED, L"caf\u00e9.md"},
                                         {FILE_ACTION_REMOVED, L"gone.md"},
                                         {FILE_ACTION_RENAMED_OLD_NAME, L"a.md"},
                                         {FILE_ACTION_RENAMED_NEW_NAME, L"b.md"}}));
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].kind, Kind::Created);
    EXPECT_EQ(changes[0].paths, std::vector<std::string>{"C:\\Vault\\tasks\\new.md"});
    EXPECT_EQ(changes[1].kind, Kind::Modified);
    EXPECT_EQ(changes[1].paths, std::vector<std::string>{"C:\\Vault\\tasks\\caf\xC3\xA9.md"});
    EXPECT_EQ(changes[2].kind, Kind::Removed);
    EXPECT_EQ(changes[3].kind, Kind::Renamed);
    EXPECT_EQ(changes[3].paths,
              (std::vector<std::string>{"C:\\Vault\\tasks\\a.md", "C:\\Vault\\tasks\\b.md"}));
}

TEST(WinWatchDecode, AnUnpairedRenameHalfIsAMoveOutOrIn) {
    // An old name followed by something else moved out; a lone new name moved in.
    const auto changes = decode(records({{FILE_ACTION_RENAMED_OLD_NAME, L"out.md"},
                                         {FILE_ACTION_MODIFIED, L"x.md"},
                                         {FILE_ACTION_RENAMED_NEW_NAME, L"in.md"},
                                         {FILE_ACTION_RENAMED_OLD_NAME, L"last.md"}}));
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].kind, Kind::Removed);
    EXPECT_EQ(changes[0].paths, std::vector<std::string>{"C:\\Vault\\tasks\\out.md"});
    EXPECT_EQ(changes[1].kind, Kind::Modified);
    EXPECT_EQ(changes[2].kind, Kind::Created);
    EXPECT_EQ(changes[2].paths, std::vector<std::string>{"C:\\Vault\\tasks\\in.md"});
    // This old name is the last record, so reaching the end of the buffer must also turn a waiting
    // half into a removal.
    EXPECT_EQ(changes[3].kind, Kind::Removed);
}

TEST(WinWatchDecode, ATruncatedRecordIsDropped) {
    // The records take 28 and 32 bytes, 60 in all. Passing 52 leaves the second one its full
    // 12-byte header but only 12 of its 20 name bytes, so the decoder has to check the name's
    // length against the end of the buffer, not just the header's.
    auto buffer = records({{FILE_ACTION_ADDED, L"whole.md"}, {FILE_ACTION_ADDED, L"cut-off.md"}});
    const auto changes =
        decode_directory_changes(reinterpret_cast<const std::byte*>(buffer.data()),
                                 buffer.size() * sizeof(DWORD) - 8, "C:\\Vault\\tasks");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].paths, std::vector<std::string>{"C:\\Vault\\tasks\\whole.md"});
}

// Collects what a backend reports, and waits for conditions on it.
class Collected {
  public:
    // The callbacks capture this object, so it must outlive the backend they are given to. The
    // tests declare it before the backend, which makes it the later of the two to be destroyed.
    // The lock is needed because changes arrive on the backend's thread while the test waits on
    // its own.
    WatchSinks sinks() {
        return {.on_change =
                    [this](FileChange change) {
                        std::lock_guard guard(lock_);
                        changes_.push_back(std::move(change));
                        arrived_.notify_all();
                    },
                .on_error =
                    [this](std::string error) {
                        std::lock_guard guard(lock_);
                        errors_.push_back(std::move(error));
                        arrived_.notify_all();
                    }};
    }

    // Waits until a change of this kind names exactly these paths.
    bool wait_for(Kind kind, const std::vector<std::string>& paths) {
        std::unique_lock guard(lock_);
        // The predicate searches everything collected so far, so a change that came before the
        // call counts, and unrelated ones, such as the Modified that may follow a creation, are
        // passed over. After five seconds without a match the result is false.
        return arrived_.wait_for(guard, 5s, [&] {
            for (const FileChange& change : changes_)
                if (change.kind == kind && change.paths == paths)
                    return true;
            return false;
        });
    }

  private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<FileChange> changes_;
    std::vector<std::string> errors_;
};

TEST(WinWatchBackend, ReportsCreationsRenamesAndRemovalsOfRealFiles) {
    testing::TempVault vault;
    // The backend is given the same UTF-8 string that the expected paths are joined from, since
    // wait_for compares paths as exact strings.
    const std::string tasks = path_to_utf8(vault.root() / "tasks");
    Collected collected;
    auto backend = WinWatchBackend::create(collected.sinks());
    ASSERT_TRUE(backend) << backend.error();
    ASSERT_TRUE((*backend)->watch(tasks));

    const std::string first = join_vault_path(tasks, "caf\xC3\xA9.md");
    const std::string second = join_vault_path(tasks, "renamed.md");
    testing::write_file(path_from_utf8(first), "---\ntitle: A\n---\n");
    EXPECT_TRUE(collected.wait_for(Kind::Created, {first}));

    std::filesystem::rename(path_from_utf8(first), path_from_utf8(second));
    // Both names lie in the watched directory, so the move must come back as one Renamed, old path
    // first, and not as a removal and a creation.
    EXPECT_TRUE(collected.wait_for(Kind::Renamed, {first, second}));

    std::filesystem::remove(path_from_utf8(second));
    EXPECT_TRUE(collected.wait_for(Kind::Removed, {second}));
}

TEST(WinWatchBackend, AnOverflowedBufferReportsTheDirectory) {
    testing::TempVault vault;
    const std::string tasks = path_to_utf8(vault.root() / "tasks");
    Collected collected;
    // Too small for even one record with a name this long: the system reports an overflow.
    auto backend = WinWatchBackend::create(collected.sinks(), 16);
    ASSERT_TRUE(backend) << backend.error();
    ASSERT_TRUE((*backend)->watch(tasks));
    // The name has 45 characters, so its record needs 12 + 90 = 102 bytes.
    testing::write_file(vault.root() / "tasks" / "a-rather-long-file-name-for-a-small-buffer.md",
                        "x");
    // An overflow loses the individual names, so the change carries the watched directory itself
    // as its path.
    EXPECT_TRUE(collected.wait_for(Kind::Overflow, {tasks}));
}

TEST(WinWatchBackend, AMissingDirectoryIsAnErrorAtWatchTime) {
    testing::TempVault vault;
    Collected collected;
    auto backend = WinWatchBackend::create(collected.sinks());
    ASSERT_TRUE(backend) << backend.error();
    // Creating the backend needs no directory; the failure comes from watch itself, so the caller
    // learns of it at once instead of through on_error.
    EXPECT_FALSE((*backend)->watch(path_to_utf8(vault.root() / "missing")));
}

// Passes by finishing: a destructor that waited forever on a pending read would hang it. Three
// rounds repeat the start and stop, and all three backends report to the one collector that
// outlives them.
TEST(WinWatchBackend, StopsCleanlyWithReadsPending) {
    testing::TempVault vault;
    Collected collected;
    for (int i = 0; i < 3; ++i) {
        auto backend = WinWatchBackend::create(collected.sinks());
        ASSERT_TRUE(backend) << backend.error();
        for (const char* dir : {"tasks", "projects", "areas"})
            ASSERT_TRUE((*backend)->watch(path_to_utf8(vault.root() / dir)));
    }  // each destructor cancels three pending reads and joins its thread
    // Gives a read that had survived its backend something to complete on, while no backend is
    // left to handle it.
    testing::write_file(vault.root() / "tasks" / "after.md", "x");
}

}  // namespace
}  // namespace pellix
