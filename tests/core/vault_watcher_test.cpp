#include "vault/vault_watcher.h"

#include "log.h"
#include "temp_vault.h"
#include "test_support.h"
#include "vault/change_debouncer.h"
#include "vault/watch_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

// These tests run the system's real backend (inotify, ReadDirectoryChangesW) and the real
// debouncer on the real clock. Their verdicts hold at any machine speed: they wait for
// conditions (the timeouts only bound a hang) and never count events that a slow machine
// could split or merge differently.

namespace pellix {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::RecordingPlatform;
using testing::TempVault;
using testing::write_file;

VaultConfig config_of(const TempVault& vault) {
    return {vault.tasks(), vault.projects(), vault.areas(), std::nullopt};
}

// A manager over the vault with the real watcher running.
std::unique_ptr<VaultManager> watched(RecordingPlatform& platform, const TempVault& vault) {
    auto manager = std::make_unique<VaultManager>(make_vault_watcher_starter(platform));
    auto ok = manager->init(config_of(vault));
    EXPECT_TRUE(ok) << (ok ? "" : ok.error().text());
    return manager;
}

// The tasks a fresh scan of the vault finds.
std::vector<Task> scanned_tasks(const TempVault& vault) {
    VaultManager fresh;
    EXPECT_TRUE(fresh.init(config_of(vault)));
    return *fresh.list_tasks();
}

bool holds_task(const VaultManager& manager, const std::string& path) {
    auto tasks = manager.list_tasks();
    return tasks && std::ranges::any_of(*tasks, [&](const Task& t) { return t.path == path; });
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

TEST(VaultWatcher, AnOutsideChangeIsEmittedNoSoonerThanTheQuietPeriod) {
    TempVault vault;
    RecordingPlatform platform;
    auto manager = watched(platform, vault);
    const auto before = std::chrono::steady_clock::now();
    move_in(vault, vault.root() / "tasks" / "idea.md");
    ASSERT_TRUE(eventually([&] { return platform.event_count() >= 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - before, kWatchDebounce);
    // One notification is one change, one batch and so exactly one event, which carries the
    // revision of the maps that hold the change.
    EXPECT_EQ(platform.event_count(), 1u);
    const auto [name, payload] = platform.events().front();
    EXPECT_EQ(name, "vault-changed");
    EXPECT_EQ(payload, nlohmann::json({{"revision", manager->revision()}}));
    EXPECT_TRUE(holds_task(*manager, (vault.root() / "tasks" / "idea.md").string()));
}

TEST(VaultWatcher, OnlyMarkdownFilesDirectlyInAVaultDirectoryCount) {
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path& tasks)> prepare;  // before watching
        std::function<void(const std::filesystem::path& tasks)> act;
        std::vector<std::string> reported;  // file names that must be reported
        bool emits;                         // whether the act changes the maps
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
         [](auto& t) { write_file(t / "a.md", "---\ntitle: A\nstatus: inbox\n---\n"); },
         [&](auto& t) { rename(t / "a.md", t / "b.md"); },
         {"a.md", "b.md"},
         true},
        {"a rename onto a .md name",
         [](auto& t) { write_file(t / "a.txt", "---\ntitle: A\nstatus: inbox\n---\n"); },
         [&](auto& t) { rename(t / "a.txt", t / "a.md"); },
         {"a.txt", "a.md"},
         true},
        {"a written file",
         {},
         [](auto& t) { write_file(t / "new.md", "---\ntitle: New\nstatus: inbox\n---\n"); },
         {"new.md"},
         true},
        {"a removed file",
         [](auto& t) { write_file(t / "old.md", "---\ntitle: Old\nstatus: inbox\n---\n"); },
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
        RecordingPlatform platform;
        auto manager = watched(platform, vault);
        const std::uint64_t revision = manager->revision();
        c.act(tasks);
        // Everything the act changed reached the queues before the fence did, so once the
        // fence is delivered and applied, so is all of it.
        const std::string fence = (tasks / "fence.md").string();
        move_in(vault, fence);
        ASSERT_TRUE(eventually([&] { return pipeline.reported(fence); }));
        ASSERT_TRUE(eventually([&] { return holds_task(*manager, fence); }));
        EXPECT_EQ(*manager->list_tasks(), scanned_tasks(vault));
        if (!c.emits) {
            EXPECT_EQ(manager->revision(), revision + 1) << "only the fence changed the maps";
        }

        auto reported = pipeline.reported_paths();
        reported.erase(fence);
        for (const auto& name : c.reported)
            EXPECT_TRUE(reported.contains((tasks / name).string())) << name;
        EXPECT_FALSE(reported.contains((tasks / "deep" / "task.md").string()));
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
    // The debouncer looks for due changes at most once a tick, and each change falls due on
    // its own: a batch after the first can only hold a change that was not yet due at the
    // previous look. Arrivals spread over a span meet at most span / tick + 1 looks (a span
    // shorter than a tick can still straddle one), so that bounds the batches beyond the
    // first. A fast machine gets one or two batches; a loaded one a few more, never one per
    // file.
    const auto batches = pipeline.batches();
    const auto ticks =
        std::chrono::floor<std::chrono::milliseconds>(pipeline.arrival_span()) / kWatchTick;
    EXPECT_LE(batches.size(), static_cast<std::size_t>(2 + ticks));
    for (const auto& batch : batches)
        EXPECT_TRUE(batch.errors.empty());
}

TEST(VaultWatcher, AnOutsideChangeDuringAWriteIsAppliedOnceTheWriteEnds) {
    TempVault vault;
    RecordingPlatform platform;
    auto manager = watched(platform, vault);
    RecordedPipeline pipeline(vault.tasks());
    const std::string path = (vault.root() / "tasks" / "p.md").string();
    manager->set_writing(true);
    move_in(vault, path);
    // A second watcher on the same directory has delivered the change, so ours usually has
    // too and waits for the write; it must not drop the change nor announce it yet.
    ASSERT_TRUE(eventually([&] { return pipeline.reported(path); }));
    EXPECT_EQ(platform.event_count(), 0u);
    manager->set_writing(false);
    ASSERT_TRUE(eventually([&] { return platform.event_count() >= 1; }));
    auto tasks = manager->list_tasks();
    ASSERT_EQ(tasks->size(), 1u);
    EXPECT_EQ(tasks->front().path, path);
}

TEST(VaultWatcher, ErrorBatchesAreLoggedAndOnlyChangedMapsAreAnnounced) {
    test::LogCapture logs(log::Level::Warn);
    TempVault vault;
    VaultManager manager;
    ASSERT_TRUE(manager.init(config_of(vault)));
    RecordingPlatform platform;
    VaultChangeHandler handler(platform, manager);
    handler(ChangeBatch{{}, {"queue trouble"}});
    EXPECT_EQ(platform.event_count(), 0u);
    EXPECT_TRUE(logs.has(log::Level::Warn, "File watcher error: queue trouble"));

    const auto tasks = vault.root() / "tasks";
    write_file(tasks / "x.md", "---\ntitle: X\nstatus: inbox\n---\n");
    write_file(tasks / "y.md", "---\ntitle: Y\nstatus: inbox\n---\n");
    const ChangeBatch batch{
        {{FileChange::Kind::Modified,
          {(tasks / ".tmp-1234").string(), (tasks / ".md").string(), (tasks / "x.md").string()}},
         {FileChange::Kind::Created, {(tasks / "y.md").string()}}},
        {}};
    handler(batch);
    EXPECT_EQ(platform.event_count(), 1u) << "a batch emits at most once";
    EXPECT_EQ(manager.list_tasks()->size(), 2u);
    handler(batch);
    EXPECT_EQ(platform.event_count(), 1u) << "files that read back as held announce nothing";
    handler(ChangeBatch{{{FileChange::Kind::Returned, {vault.areas()}}}, {}});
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
        // Replaces the areas directory; whether it was really gone in between. A system may
        // keep a deleted directory that a handle (the watcher's own) holds open until that
        // handle closes, and so refuse to remove the folder above it, as wine does: then the
        // directory never left, and the watcher simply goes on hearing it.
        std::function<bool(const TempVault&)> replace;
    };
    const Case cases[] = {
        {"removed and made again",
         [](const TempVault& v) {
             std::filesystem::remove_all(v.areas());
             const bool gone = !std::filesystem::exists(v.areas());
             std::filesystem::create_directory(v.areas());
             return gone;
         }},
        {"moved away and another moved in",
         [](const TempVault& v) {
             std::filesystem::create_directory(v.root() / "areas.new");
             write_file(v.root() / "areas.new" / "came.md", "---\ntitle: Came\n---\n");
             std::filesystem::rename(v.areas(), v.root() / "areas.old");
             std::filesystem::rename(v.root() / "areas.new", v.areas());
             return true;
         }},
        {"the whole vault removed and made again",
         [](const TempVault& v) {
             std::error_code kept;
             std::filesystem::remove_all(v.root(), kept);
             const bool gone = !std::filesystem::exists(v.areas());
             std::filesystem::create_directories(v.areas());
             std::filesystem::create_directories(v.tasks());
             std::filesystem::create_directories(v.projects());
             return gone;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture logs(log::Level::Info);
        TempVault vault;
        RecordingPlatform platform;
        auto manager = watched(platform, vault);
        if (c.replace(vault)) {
            // The watcher attaches to the new directory and says so with an event, since the
            // directory's contents may differ from what the vault holds.
            ASSERT_TRUE(eventually([&] {
                return logs.has(log::Level::Info, "Watching directory again: " + vault.areas());
            })) << logs.dump();
            ASSERT_TRUE(eventually([&] { return platform.event_count() >= 1; }));
        }
        // And it hears changes inside it from then on.
        const std::size_t before = platform.event_count();
        move_in(vault, vault.root() / "areas" / "later.md");
        EXPECT_TRUE(eventually([&] { return platform.event_count() > before; }));
    }
}

// Moves a folder aside and copies it back under its old name, as `mv V V.old && cp -a V.old V`
// does: the path now leads to other directories with the same files.
std::filesystem::path replace_with_copy(const std::filesystem::path& folder) {
    const auto aside = folder.string() + ".old";
    std::filesystem::rename(folder, aside);
    std::filesystem::copy(aside, folder, std::filesystem::copy_options::recursive);
    return aside;
}

TEST(VaultWatcher, FollowsTheVaultFolderMovedAsideAndCopiedBack) {
    test::LogCapture logs(log::Level::Info);
    TempVault vault;
    write_file(vault.root() / "tasks" / "a.md", "---\ntitle: A\nstatus: inbox\n---\n");
    RecordingPlatform platform;
    auto manager = watched(platform, vault);
    const auto aside = replace_with_copy(vault.root());

    // Moving the folder that holds the vault is heard through the watch on that folder; the
    // watcher attaches to the copies that stand at the configured paths now.
    for (const std::string& directory : {vault.tasks(), vault.projects(), vault.areas()})
        ASSERT_TRUE(eventually([&] {
            return logs.has(log::Level::Info, "Watching directory again: " + directory);
        })) << logs.dump();
    // The folder moved aside is no longer heard; the copy is.
    std::filesystem::remove(aside / "tasks" / "a.md");
    const std::string later = (vault.root() / "tasks" / "later.md").string();
    move_in(vault, later);
    EXPECT_TRUE(eventually([&] { return holds_task(*manager, later); }));
    EXPECT_EQ(*manager->list_tasks(), scanned_tasks(vault));
    std::filesystem::remove_all(aside);
}

TEST(VaultWatcher, RefreshAttachesAgainToFoldersReplacedWithoutAnyEvent) {
    test::LogCapture logs(log::Level::Info);
    TempVault vault;
    // The vault sits two levels down, so moving the outer folder reaches no watched folder
    // (neither a vault directory nor its parent): only a look at the paths finds the change.
    const auto inner = vault.root() / "outer" / "vault";
    const VaultConfig config{(inner / "tasks").string(), (inner / "projects").string(),
                             (inner / "areas").string(), std::nullopt};
    for (const std::string* directory :
         {&config.tasks_dir, &config.projects_dir, &config.areas_dir})
        std::filesystem::create_directories(*directory);
    RecordingPlatform platform;
    VaultManager manager(make_vault_watcher_starter(platform));
    ASSERT_TRUE(manager.init(config));
    const auto aside = replace_with_copy(vault.root() / "outer");

    ASSERT_TRUE(manager.refresh());
    ASSERT_TRUE(eventually([&] {
        return logs.has(log::Level::Info, "Watching directory again: " + config.tasks_dir);
    })) << logs.dump();
    const auto later = inner / "tasks" / "later.md";
    write_file(vault.root() / "later.md", "---\ntitle: Later\nstatus: inbox\n---\n");
    std::filesystem::rename(vault.root() / "later.md", later);
    EXPECT_TRUE(eventually([&] { return holds_task(manager, later.string()); }));
    std::filesystem::remove_all(aside);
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
    VaultManager manager([&](const VaultConfig& config, VaultManager& vault) {
        if (!refuse)
            return start_vault_watcher(platform, vault, config);
        return start_vault_watcher(platform, vault, config, [](WatchSinks) {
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
