#include "vault/vault_watcher.h"

#include "log.h"
#include "temp_vault.h"
#include "test_support.h"
#include "vault/change_debouncer.h"
#include "vault/watch_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

// These tests run the system's real backend (inotify, ReadDirectoryChangesW) and the real
// debouncer on the real clock. Their verdicts hold at any machine speed: they wait for
// conditions (the timeouts only bound a hang) and never count events that a slow machine
// could split or merge differently.

namespace pellix {
namespace {

using namespace std::chrono_literals;
using testing::RecordingPlatform;
using testing::TempVault;
using testing::write_file;

constexpr auto kTimeout = 20s;

// Polls a condition until it holds or the (generous) timeout passes.
bool eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

VaultConfig config_of(const TempVault& vault) {
    return {vault.tasks(), vault.projects(), vault.areas(), std::nullopt};
}

std::unique_ptr<VaultWatcher> start(RecordingPlatform& platform, const TempVault& vault,
                                    WritingFlag writing = std::make_shared<std::atomic<bool>>()) {
    auto watcher = start_vault_watcher(platform, std::move(writing), config_of(vault));
    EXPECT_TRUE(watcher) << (watcher ? "" : watcher.error().text());
    return watcher ? std::move(*watcher) : nullptr;
}

// Creates a .md file in one step: written outside, then renamed in. Unlike a write, whose
// open, write and close a slow machine can spread over several quiet periods, a rename is one
// notification and so one change.
void move_in(const TempVault& vault, const std::filesystem::path& target) {
    const auto outside = vault.root() / ("outside-" + target.filename().string());
    write_file(outside, "---\ntitle: Moved in\nstatus: inbox\n---\n");
    std::filesystem::rename(outside, target);
}

// The real backend feeding the real debouncer, recording every delivered batch and, on the
// debouncer's own clock, bounds on when each change reached the debouncer.
class RecordedPipeline {
  public:
    using Clock = ChangeDebouncer::Clock;

    explicit RecordedPipeline(const std::string& directory)
        : debouncer_(kWatchDebounce, kWatchTick, [this](const ChangeBatch& batch) {
              std::lock_guard guard(lock_);
              batches_.push_back(batch);
          }) {
        auto backend = create_watch_backend({
            .on_change =
                [this](FileChange change) {
                    const auto before = Clock::now();
                    debouncer_.add(std::move(change));
                    const auto after = Clock::now();
                    std::lock_guard guard(lock_);
                    if (!first_arrival_)
                        first_arrival_ = before;
                    last_arrival_ = after;
                },
            .on_error = [this](std::string error) { debouncer_.add_error(std::move(error)); },
        });
        EXPECT_TRUE(backend);
        backend_ = std::move(*backend);
        EXPECT_TRUE(backend_->watch(directory));
    }
    ~RecordedPipeline() { backend_.reset(); }  // the backend stops before the debouncer

    std::vector<ChangeBatch> batches() {
        std::lock_guard guard(lock_);
        return batches_;
    }
    std::set<std::string> reported_paths() {
        std::set<std::string> paths;
        for (const auto& batch : batches())
            for (const auto& change : batch.changes)
                paths.insert(change.paths.begin(), change.paths.end());
        return paths;
    }
    bool reported(const std::string& path) { return reported_paths().contains(path); }
    // From just before the first change reached the debouncer to just after the last.
    Clock::duration arrival_span() {
        std::lock_guard guard(lock_);
        return first_arrival_ ? last_arrival_ - *first_arrival_ : Clock::duration::zero();
    }

  private:
    std::mutex lock_;
    std::vector<ChangeBatch> batches_;
    std::optional<Clock::time_point> first_arrival_;
    Clock::time_point last_arrival_;
    ChangeDebouncer debouncer_;
    std::unique_ptr<WatchBackend> backend_;
};

// How many events the handler emits for these batches, leaving one path's changes out.
std::size_t events_for(const std::vector<ChangeBatch>& batches, const std::string& left_out) {
    RecordingPlatform platform;
    VaultChangeHandler handler(platform, std::make_shared<std::atomic<bool>>(false));
    for (ChangeBatch batch : batches) {
        std::erase_if(batch.changes, [&](const FileChange& c) {
            return std::ranges::find(c.paths, left_out) != c.paths.end();
        });
        if (!batch.changes.empty() || !batch.errors.empty())
            handler(batch);
    }
    return platform.event_count();
}

TEST(VaultWatcher, AnOutsideChangeIsEmittedNoSoonerThanTheQuietPeriod) {
    TempVault vault;
    RecordingPlatform platform;
    auto watcher = start(platform, vault);
    const auto before = std::chrono::steady_clock::now();
    move_in(vault, vault.root() / "tasks" / "idea.md");
    ASSERT_TRUE(eventually([&] { return platform.event_count() >= 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - before, kWatchDebounce);
    // One notification is one change, one batch and so exactly one event.
    EXPECT_EQ(platform.event_count(), 1u);
    const auto [name, payload] = platform.events().front();
    EXPECT_EQ(name, "vault-changed");
    EXPECT_TRUE(payload.is_null());
}

TEST(VaultWatcher, OnlyMarkdownFilesDirectlyInAVaultDirectoryCount) {
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path& tasks)> prepare;  // before watching
        std::function<void(const std::filesystem::path& tasks)> act;
        std::vector<std::string> reported;  // file names that must be reported
        bool emits;
    };
    const auto rename = [](const std::filesystem::path& from, const std::filesystem::path& to) {
        std::filesystem::rename(from, to);
    };
    const Case cases[] = {
        {"a text file",
         {},
         [](auto& t) { write_file(t / "notes.txt", "x"); },
         {"notes.txt"},
         false},
        {"an upper-case extension",
         [](auto& t) { write_file(t / "Plan.MD", "x"); },
         [](auto& t) { write_file(t / "Plan.MD", "y"); },
         {"Plan.MD"},
         false},
        {"a file in a subdirectory",
         [](auto& t) {
             std::filesystem::create_directories(t / "deep");
             write_file(t / "deep" / "task.md", "x");
         },
         [](auto& t) { write_file(t / "deep" / "task.md", "y"); },
         {},
         false},
        {"a rename between two .md names",
         [](auto& t) { write_file(t / "a.md", "x"); },
         [&](auto& t) { rename(t / "a.md", t / "b.md"); },
         {"a.md", "b.md"},
         true},
        {"a rename onto a .md name",
         [](auto& t) { write_file(t / "a.txt", "x"); },
         [&](auto& t) { rename(t / "a.txt", t / "a.md"); },
         {"a.txt", "a.md"},
         true},
        {"a written file", {}, [](auto& t) { write_file(t / "new.md", "x"); }, {"new.md"}, true},
        {"a removed file",
         [](auto& t) { write_file(t / "old.md", "x"); },
         [](auto& t) { std::filesystem::remove(t / "old.md"); },
         {"old.md"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempVault vault;
        const auto tasks = vault.root() / "tasks";
        if (c.prepare)
            c.prepare(tasks);
        RecordedPipeline pipeline(vault.tasks());
        c.act(tasks);
        // Everything the act changed reached the queue before the fence did, so once the
        // fence is delivered, so is all of it.
        const std::string fence = (tasks / "fence.md").string();
        move_in(vault, fence);
        ASSERT_TRUE(eventually([&] { return pipeline.reported(fence); }));

        auto reported = pipeline.reported_paths();
        reported.erase(fence);
        for (const auto& name : c.reported)
            EXPECT_TRUE(reported.contains((tasks / name).string())) << name;
        EXPECT_FALSE(reported.contains((tasks / "deep" / "task.md").string()));
        const std::size_t events = events_for(pipeline.batches(), fence);
        if (c.emits)
            EXPECT_GE(events, 1u);
        else
            EXPECT_EQ(events, 0u);
    }
}

TEST(VaultWatcher, ABurstOfFilesIsReportedWholeInAsFewBatchesAsItsSpanAllows) {
    TempVault vault;
    const auto tasks = vault.root() / "tasks";
    RecordedPipeline pipeline(vault.tasks());
    std::set<std::string> written;
    for (int i = 0; i < 10; ++i) {
        const auto path = tasks / ("task-" + std::to_string(i) + ".md");
        write_file(path, "x");
        written.insert(path.string());
    }
    ASSERT_TRUE(
        eventually([&] { return std::ranges::includes(pipeline.reported_paths(), written); }));
    // The debouncer looks for due changes at most once a tick, and a batch after the first
    // can only hold a change that arrived after the previous look: so the number of batches
    // is bounded by how long the changes took to arrive, on the debouncer's clock. A fast
    // machine gets one batch; a loaded one a few more, never one per file.
    const auto batches = pipeline.batches();
    const auto ticks =
        std::chrono::floor<std::chrono::milliseconds>(pipeline.arrival_span()) / kWatchTick;
    EXPECT_LE(batches.size(), static_cast<std::size_t>(1 + ticks));
    for (const auto& batch : batches)
        EXPECT_TRUE(batch.errors.empty());
}

TEST(VaultWatcher, BatchesWhileWritingAreDroppedWithALogLine) {
    test::LogCapture logs;
    TempVault vault;
    RecordingPlatform platform;
    auto writing = std::make_shared<std::atomic<bool>>(true);
    auto watcher = start(platform, vault, writing);
    move_in(vault, vault.root() / "projects" / "p.md");
    ASSERT_TRUE(eventually(
        [&] { return logs.has(log::Level::Debug, "Ignoring file event (we're writing)"); }));
    EXPECT_EQ(platform.event_count(), 0u);
}

TEST(VaultWatcher, ErrorBatchesAreLoggedNotEmittedAndABatchEmitsAtMostOnce) {
    test::LogCapture logs(log::Level::Warn);
    RecordingPlatform platform;
    VaultChangeHandler handler(platform, std::make_shared<std::atomic<bool>>(false));
    handler(ChangeBatch{{}, {"queue trouble"}});
    EXPECT_EQ(platform.event_count(), 0u);
    EXPECT_TRUE(logs.has(log::Level::Warn, "File watcher error: queue trouble"));
    handler(ChangeBatch{{{FileChange::Kind::Modified, {"/v/.tmp-1234", "/v/.md", "/v/x.md"}},
                         {FileChange::Kind::Created, {"/v/y.md"}}},
                        {}});
    EXPECT_EQ(platform.event_count(), 1u);
    handler(ChangeBatch{{{FileChange::Kind::Returned, {"/v/areas"}}}, {}});
    EXPECT_EQ(platform.event_count(), 2u) << "a directory that came back may hold anything";
}

TEST(VaultWatcher, InitWithNewDirectoriesSilencesTheOldOnes) {
    TempVault first;
    TempVault second;
    RecordingPlatform platform;
    VaultManager manager(make_vault_watcher_starter(platform));
    ASSERT_TRUE(manager.init(config_of(first)));
    ASSERT_TRUE(manager.init(config_of(second)));
    move_in(first, first.root() / "areas" / "old.md");
    move_in(second, second.root() / "areas" / "new.md");
    ASSERT_TRUE(eventually([&] { return platform.event_count() >= 1; }));
    EXPECT_EQ(platform.event_count(), 1u);
}

TEST(VaultWatcher, FollowsAVaultDirectoryThatIsReplaced) {
    struct Case {
        std::string name;
        std::function<void(const TempVault&)> replace;
    };
    const Case cases[] = {
        {"removed and made again",
         [](const TempVault& v) {
             std::filesystem::remove_all(v.areas());
             std::filesystem::create_directory(v.areas());
         }},
        {"moved away and another moved in",
         [](const TempVault& v) {
             std::filesystem::create_directory(v.root() / "areas.new");
             write_file(v.root() / "areas.new" / "came.md", "---\ntitle: Came\n---\n");
             std::filesystem::rename(v.areas(), v.root() / "areas.old");
             std::filesystem::rename(v.root() / "areas.new", v.areas());
         }},
        {"the whole vault removed and made again",
         [](const TempVault& v) {
             std::filesystem::remove_all(v.root());
             std::filesystem::create_directories(v.areas());
             std::filesystem::create_directories(v.tasks());
             std::filesystem::create_directories(v.projects());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture logs(log::Level::Info);
        TempVault vault;
        RecordingPlatform platform;
        auto watcher = start(platform, vault);
        c.replace(vault);
        // The watcher attaches to the new directory and says so with an event, since the
        // directory's contents may differ from what the vault holds.
        ASSERT_TRUE(eventually([&] {
            return logs.has(log::Level::Info, "Watching directory again: " + vault.areas());
        })) << logs.dump();
        ASSERT_TRUE(eventually([&] { return platform.event_count() >= 1; }));
        // And it hears changes inside it from then on.
        const std::size_t before = platform.event_count();
        move_in(vault, vault.root() / "areas" / "later.md");
        EXPECT_TRUE(eventually([&] { return platform.event_count() > before; }));
    }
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
    move_in(first, first.root() / "tasks" / "still.md");
    EXPECT_TRUE(eventually([&] { return platform.event_count() >= 1; }));
}

}  // namespace
}  // namespace pellix
