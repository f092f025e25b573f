/*
 * Checks the inotify backend from two sides. Three tests create a backend and attach a watch; two
 * of them rename a file in a temporary vault and wait for the change that arrives on the backend's
 * thread. The last test feeds hand-built kernel records straight to the decoder. Recorder joins
 * the two threads: its sink appends under a mutex while the test polls the same list.
 */
#include "vault/inotify_watch_backend.h"

#include "temp_vault.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>

namespace pellix {
namespace {

using namespace std::chrono_literals;

// Collects raw changes from the backend's thread.
struct Recorder {
    std::mutex lock;
    std::vector<FileChange> changes;

    // The sink captures this, so the recorder must outlive the backend that calls it; the tests
    // declare it first, which destroys it last.
    WatchSinks sinks() {
        return {[this](FileChange c) {
                    std::lock_guard guard(lock);
                    changes.push_back(std::move(c));
                },
                {}};
    }
    // Scans from the start of the list and removes nothing, so a change that came in before the
    // call is found too, and a second call for the same kind gives the same entry.
    std::optional<FileChange> wait_for(FileChange::Kind kind) {
        // The bound only catches a hang; a loaded machine may take its time.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end) {
            {
                // The guard's block ends before the sleep; holding the mutex while sleeping would
                // keep the sink from adding the awaited change.
                std::lock_guard guard(lock);
                for (const auto& c : changes)
                    if (c.kind == kind)
                        return c;
            }
            std::this_thread::sleep_for(5ms);
        }
        return std::nullopt;
    }
};

TEST(InotifyWatchBackend, PairsTheHalvesOfARenameIntoOneChange) {
    testing::TempVault vault;
    testing::write_file(vault.root() / "tasks" / "a.md", "x");
    Recorder recorder;
    auto backend = InotifyWatchBackend::create(recorder.sinks());
    ASSERT_TRUE(backend);
    ASSERT_TRUE((*backend)->watch(vault.tasks()));
    // The watch must be attached by now, since inotify reports only later events. Both names lie
    // in the watched directory, so the kernel sends two records with one cookie.
    std::filesystem::rename(vault.root() / "tasks" / "a.md", vault.root() / "tasks" / "b.md");
    auto renamed = recorder.wait_for(FileChange::Kind::Renamed);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->paths,
              (std::vector<std::string>{(vault.root() / "tasks" / "a.md").string(),
                                        (vault.root() / "tasks" / "b.md").string()}));
}

TEST(InotifyWatchBackend, AMoveOutOfTheDirectoryIsARemoval) {
    testing::TempVault vault;
    testing::write_file(vault.root() / "tasks" / "a.md", "x");
    Recorder recorder;
    auto backend = InotifyWatchBackend::create(recorder.sinks());
    ASSERT_TRUE(backend);
    ASSERT_TRUE((*backend)->watch(vault.tasks()));
    // The vault root has no watch, so the moved-from half never gets a partner.
    std::filesystem::rename(vault.root() / "tasks" / "a.md", vault.root() / "a.md");
    auto removed = recorder.wait_for(FileChange::Kind::Removed);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->paths, std::vector<std::string>{(vault.root() / "tasks" / "a.md").string()});
}

TEST(InotifyWatchBackend, AttachingToAMissingDirectoryFails) {
    Recorder recorder;
    auto backend = InotifyWatchBackend::create(recorder.sinks());
    ASSERT_TRUE(backend);
    auto attached = (*backend)->watch("/nonexistent/pellix/dir");
    ASSERT_FALSE(attached);
    EXPECT_EQ(attached.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace pellix

namespace pellix {
namespace {

// Appends one inotify record (with its name padded as the kernel pads it).
void append_record(std::string& buffer, int wd, std::uint32_t mask, std::uint32_t cookie,
                   std::string_view name) {
    inotify_event event{};
    event.wd = wd;
    event.mask = mask;
    event.cookie = cookie;
    // Rounds up to a multiple of 16 with room for at least one NUL: 4 characters give 20 / 16 * 16
    // = 16, and 16 characters give 32.
    event.len = name.empty() ? 0 : static_cast<std::uint32_t>((name.size() + 16) / 16 * 16);
    buffer.append(reinterpret_cast<const char*>(&event), sizeof event);
    std::string padded(name);
    padded.resize(event.len, '\0');
    buffer += padded;
}

TEST(InotifyWatchBackend, AQueueOverflowCountsAsAChangeToEveryFile) {
    std::string buffer;
    append_record(buffer, 1, IN_MODIFY, 0, "a.md");
    // The overflow record has watch descriptor -1 and no name, so it sets the flag and adds no
    // change.
    append_record(buffer, -1, IN_Q_OVERFLOW, 0, "");
    const auto read = decode_inotify_read(buffer.data(), buffer.size(),
                                          [](int wd) { return wd == 1 ? "/v/tasks" : ""; });
    EXPECT_TRUE(read.overflowed);
    ASSERT_EQ(read.changes.size(), 1u);
    EXPECT_EQ(read.changes[0].paths, std::vector<std::string>{"/v/tasks/a.md"});

    testing::TempVault vault;
    testing::write_file(vault.root() / "tasks" / "one.md", "x");
    testing::write_file(vault.root() / "areas" / "two.md", "x");
    const auto every = changes_for_every_file({vault.tasks(), vault.projects(), vault.areas()});
    // Projects holds no file, so two changes remain, in the order of the directories passed.
    ASSERT_EQ(every.size(), 2u);
    EXPECT_EQ(every[0].paths[0], (vault.root() / "tasks" / "one.md").string());
    EXPECT_EQ(every[1].paths[0], (vault.root() / "areas" / "two.md").string());
}

}  // namespace
}  // namespace pellix
