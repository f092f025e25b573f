#include "vault/vault_watcher.h"

#include "log.h"
#include "temp_vault.h"

#include <gtest/gtest.h>

#include <functional>

namespace pellix {
namespace {

using namespace std::chrono_literals;
using testing::RecordingPlatform;
using testing::TempVault;
using testing::write_file;

// Long enough for a debounced batch (100 ms quiet, 25 ms ticks) to have gone out.
constexpr auto kSilence = 400ms;
constexpr auto kEventTimeout = 2s;

VaultConfig config_of(const TempVault& vault) {
    return {vault.tasks(), vault.projects(), vault.areas(), std::nullopt};
}

std::unique_ptr<VaultWatcher> start(RecordingPlatform& platform, const TempVault& vault,
                                    WritingFlag writing = std::make_shared<std::atomic<bool>>()) {
    auto watcher = start_vault_watcher(platform, std::move(writing), config_of(vault));
    EXPECT_TRUE(watcher) << (watcher ? "" : watcher.error().text());
    return watcher ? std::move(*watcher) : nullptr;
}

// Waits for the expected number of events, then a quiet spell in which no more may come.
void expect_events(RecordingPlatform& platform, std::size_t count) {
    if (count > 0) {
        EXPECT_TRUE(platform.wait_for_events(count, kEventTimeout));
    }
    std::this_thread::sleep_for(kSilence);
    EXPECT_EQ(platform.event_count(), count);
    for (const auto& [name, payload] : platform.events()) {
        EXPECT_EQ(name, "vault-changed");
        EXPECT_TRUE(payload.is_null());
    }
}

TEST(VaultWatcher, OutsideEditGivesOneEventAfterTheQuietPeriod) {
    TempVault vault;
    RecordingPlatform platform;
    auto watcher = start(platform, vault);
    const auto idea = vault.root() / "tasks" / "idea.md";
    // Several writes in a row are one change: the quiet period starts after the last.
    auto last_write = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(30ms);
        write_file(idea, "---\ntitle: Idea " + std::to_string(i) + "\nstatus: inbox\n---\n");
        last_write = std::chrono::steady_clock::now();
    }
    ASSERT_TRUE(platform.wait_for_events(1, kEventTimeout));
    const auto delay = std::chrono::steady_clock::now() - last_write;
    EXPECT_GE(delay, 100ms);
    EXPECT_LT(delay, 1s);
    expect_events(platform, 1);
}

TEST(VaultWatcher, OnlyMarkdownFilesDirectlyInAVaultDirectoryCount) {
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path& tasks)> prepare;  // before watching
        std::function<void(const std::filesystem::path& tasks)> act;
        std::size_t events;
    };
    const auto rename = [](const std::filesystem::path& from, const std::filesystem::path& to) {
        std::filesystem::rename(from, to);
    };
    const Case cases[] = {
        {"a text file", {}, [](auto& t) { write_file(t / "notes.txt", "x"); }, 0},
        {"an upper-case extension", [](auto& t) { write_file(t / "Plan.MD", "x"); },
         [](auto& t) { write_file(t / "Plan.MD", "y"); }, 0},
        {"a file in a subdirectory",
         [](auto& t) {
             std::filesystem::create_directories(t / "deep");
             write_file(t / "deep" / "task.md", "x");
         },
         [](auto& t) { write_file(t / "deep" / "task.md", "y"); }, 0},
        {"a rename between two .md names", [](auto& t) { write_file(t / "a.md", "x"); },
         [&](auto& t) { rename(t / "a.md", t / "b.md"); }, 1},
        {"a rename onto a .md name", [](auto& t) { write_file(t / "a.txt", "x"); },
         [&](auto& t) { rename(t / "a.txt", t / "a.md"); }, 1},
        {"ten files at once",
         {},
         [](auto& t) {
             for (int i = 0; i < 10; ++i)
                 write_file(t / ("task-" + std::to_string(i) + ".md"), "x");
         },
         1},
        {"a removed file", [](auto& t) { write_file(t / "old.md", "x"); },
         [](auto& t) { std::filesystem::remove(t / "old.md"); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempVault vault;
        const auto tasks = vault.root() / "tasks";
        if (c.prepare)
            c.prepare(tasks);
        RecordingPlatform platform;
        auto watcher = start(platform, vault);
        c.act(tasks);
        expect_events(platform, c.events);
    }
}

TEST(VaultWatcher, BatchesWhileWritingAreDroppedWithALogLine) {
    std::vector<std::string> lines;
    std::mutex lines_lock;
    const log::Level saved = log::level();
    log::set_level(log::Level::Debug);
    log::set_sink([&](log::Level, std::string_view, std::string_view message) {
        std::lock_guard guard(lines_lock);
        lines.emplace_back(message);
    });

    TempVault vault;
    RecordingPlatform platform;
    auto writing = std::make_shared<std::atomic<bool>>(true);
    auto watcher = start(platform, vault, writing);
    write_file(vault.root() / "projects" / "p.md", "x");
    expect_events(platform, 0);
    watcher.reset();

    log::set_sink({});
    log::set_level(saved);
    std::lock_guard guard(lines_lock);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Ignoring file event (we're writing)"),
              lines.end());
}

TEST(VaultWatcher, ErrorBatchesAreLoggedNotEmitted) {
    RecordingPlatform platform;
    VaultChangeHandler handler(platform, std::make_shared<std::atomic<bool>>(false));
    handler(ChangeBatch{{}, {"queue trouble"}});
    handler(ChangeBatch{{{FileChange::Kind::Modified, {"/v/.tmp-1234", "/v/.md", "/v/x.md"}}}, {}});
    EXPECT_EQ(platform.event_count(), 1u);
}

TEST(VaultWatcher, InitWithNewDirectoriesSilencesTheOldOnes) {
    TempVault first;
    TempVault second;
    RecordingPlatform platform;
    VaultManager manager(make_vault_watcher_starter(platform));
    ASSERT_TRUE(manager.init(config_of(first)));
    ASSERT_TRUE(manager.init(config_of(second)));
    write_file(first.root() / "areas" / "old.md", "x");
    expect_events(platform, 0);
    write_file(second.root() / "areas" / "new.md", "x");
    expect_events(platform, 1);
}

// A backend that attaches to nothing, for the failure path of init.
class RefusingBackend : public WatchBackend {
  public:
    std::expected<void, std::string> watch(const std::string&) override {
        return std::unexpected(std::string("No space left on device (os error 28)"));
    }
};

TEST(VaultWatcher, FailedAttachKeepsThePreviousVaultAndWatcher) {
    TempVault first;
    TempVault second;
    RecordingPlatform platform;
    bool refuse = false;
    VaultManager manager([&](const VaultConfig& config, const WritingFlag& writing) {
        if (!refuse)
            return start_vault_watcher(platform, writing, config);
        return start_vault_watcher(platform, writing, config, [](WatchSinks) {
            return std::expected<std::unique_ptr<WatchBackend>, std::string>(
                std::make_unique<RefusingBackend>());
        });
    });
    ASSERT_TRUE(manager.init(config_of(first)));
    refuse = true;
    auto failed = manager.init(config_of(second));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, VaultErrorKind::WatcherError);
    EXPECT_EQ(failed.error().text(), "Watcher error: Failed to watch directory " + second.tasks() +
                                         ": No space left on device (os error 28)");
    EXPECT_EQ(manager.config()->tasks_dir, first.tasks());
    write_file(first.root() / "tasks" / "still.md", "x");
    expect_events(platform, 1);
}

}  // namespace
}  // namespace pellix
