#include "vault/inotify_watch_backend.h"

#include "temp_vault.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

using namespace std::chrono_literals;

// Collects raw changes from the backend's thread.
struct Recorder {
    std::mutex lock;
    std::vector<FileChange> changes;

    WatchSinks sinks() {
        return {[this](FileChange c) {
                    std::lock_guard guard(lock);
                    changes.push_back(std::move(c));
                },
                {}};
    }
    std::optional<FileChange> wait_for(FileChange::Kind kind) {
        const auto end = std::chrono::steady_clock::now() + 2s;
        while (std::chrono::steady_clock::now() < end) {
            {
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
