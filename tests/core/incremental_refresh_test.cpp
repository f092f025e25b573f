#include "temp_vault.h"
#include "vault/entity_id.h"
#include "vault/entity_writer.h"
#include "vault/vault_manager.h"
#include "vault/vault_watcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

// The watcher patches the maps file by file. Driven through the real inotify watcher and the
// real writer, a random run of outside changes mixed with the app's own writes must leave the
// maps equal to a fresh scan, announce every outside change with the revision that holds it,
// and announce none of the app's own writes. A reader that follows only by the changes since
// its revision must end up with the same records.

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

struct Snapshot {
    std::vector<Task> tasks;
    std::vector<Project> projects;
    std::vector<Area> areas;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot snapshot(const VaultManager& manager) {
    return {*manager.list_tasks(), *manager.list_projects(), *manager.list_areas()};
}

Snapshot fresh_scan(const TempVault& vault) {
    VaultManager fresh;
    EXPECT_TRUE(fresh.init(config_of(vault)));
    return snapshot(fresh);
}

std::optional<std::uint64_t> last_announced(RecordingPlatform& platform) {
    const auto events = platform.events();
    if (events.empty())
        return std::nullopt;
    EXPECT_EQ(events.back().first, "vault-changed");
    return events.back().second.at("revision").get<std::uint64_t>();
}

// A copy of the maps kept the way the UI keeps its lists: read whole once, then patched with
// the changes since its revision.
class FollowingReader {
  public:
    explicit FollowingReader(const VaultManager& manager) : manager_(manager) { read_whole(); }

    // Returns false when the manager could not bridge the gap and the lists were read whole.
    bool catch_up() {
        const auto changes = manager_.changes_since(revision_);
        EXPECT_TRUE(changes);
        if (changes->full) {
            read_whole();
            return false;
        }
        apply(tasks_, changes->tasks, changes->removed_tasks);
        apply(projects_, changes->projects, changes->removed_projects);
        apply(areas_, changes->areas, changes->removed_areas);
        revision_ = changes->revision;
        return true;
    }

    Snapshot snapshot() const { return {values(tasks_), values(projects_), values(areas_)}; }

  private:
    template <typename Record>
    using ById = std::map<std::string, Record>;

    void read_whole() {
        revision_ = manager_.changes_since(std::nullopt)->revision;
        tasks_ = by_id(*manager_.list_tasks());
        projects_ = by_id(*manager_.list_projects());
        areas_ = by_id(*manager_.list_areas());
    }
    template <typename Record>
    static ById<Record> by_id(const std::vector<Record>& list) {
        ById<Record> out;
        for (const Record& record : list)
            out.emplace(record.id, record);
        return out;
    }
    template <typename Record>
    static void apply(ById<Record>& held, const std::vector<Record>& changed,
                      const std::vector<std::string>& removed) {
        for (const std::string& id : removed)
            held.erase(id);
        for (const Record& record : changed)
            held.insert_or_assign(record.id, record);
    }
    // In the manager's list order: by path.
    template <typename Record>
    static std::vector<Record> values(const ById<Record>& held) {
        std::vector<Record> out;
        for (const auto& [id, record] : held)
            out.push_back(record);
        std::ranges::sort(out, std::less<>{}, [](const Record& r) { return r.path; });
        return out;
    }

    const VaultManager& manager_;
    std::uint64_t revision_ = 0;
    ById<Task> tasks_;
    ById<Project> projects_;
    ById<Area> areas_;
};

// A file that reads as an entity of its directory: only tasks must have a status.
std::string entity_text(const std::filesystem::path& target, const std::string& title) {
    const bool task = target.parent_path().filename() == "tasks";
    return "---\ntitle: " + title + (task ? "\nstatus: inbox" : "") + "\n---\nWritten outside.\n";
}

// The outside world: files named ext-<n>.md in the three directories, changed the ways
// editors, sync tools and shells change them.
class OutsideEditor {
  public:
    OutsideEditor(const TempVault& vault, std::mt19937& random) : vault_(vault), random_(random) {}

    // Makes one change; returns whether it was a single notification (a create or an edit
    // renamed into place, a delete), after which exactly one revision must follow.
    bool change() {
        std::uniform_int_distribution<int> pick_op(0, files_.empty() ? 0 : 4);
        switch (pick_op(random_)) {
            case 0: {
                const auto path = directory() / ("ext-" + std::to_string(next_++) + ".md");
                move_in(path);
                files_.push_back(path);
                return true;
            }
            case 1:
                move_in(pick());
                return true;
            case 2: {
                // Written in place: a slow machine may see the file half written first.
                const auto& file = pick();
                write_file(file, entity_text(file, "In place " + std::to_string(next_++)));
                return false;
            }
            case 3: {
                auto& file = pick();
                auto to = file.parent_path() / ("ext-" + std::to_string(next_++) + ".md");
                std::filesystem::rename(file, to);
                file = to;
                return false;
            }
            default: {
                auto& file = pick();
                std::filesystem::remove(file);
                std::swap(file, files_.back());
                files_.pop_back();
                return true;
            }
        }
    }

  private:
    std::filesystem::path directory() {
        const char* names[] = {"tasks", "tasks", "projects", "areas"};
        return vault_.root() / names[std::uniform_int_distribution<int>(0, 3)(random_)];
    }
    std::filesystem::path& pick() {
        return files_[std::uniform_int_distribution<std::size_t>(0, files_.size() - 1)(random_)];
    }
    void move_in(const std::filesystem::path& target) {
        const auto staged = vault_.root() / "staged.md";
        write_file(staged, entity_text(target, "Outside " + std::to_string(next_++)));
        std::filesystem::rename(staged, target);
    }

    const TempVault& vault_;
    std::mt19937& random_;
    std::vector<std::filesystem::path> files_;
    int next_ = 0;
};

// The app's own writes, through the real writer, to the entities it created.
class AppEditor {
  public:
    AppEditor(EntityWriter& writer, std::mt19937& random) : writer_(writer), random_(random) {}

    void change() {
        std::uniform_int_distribution<int> pick_op(0, task_ids_.empty() ? 1 : 4);
        const std::string title = "App " + std::to_string(next_++);
        switch (pick_op(random_)) {
            case 0: {
                CreateTaskOptions options;
                options.title = title;
                auto task = writer_.create_task(options);
                ASSERT_TRUE(task) << task.error().text();
                task_ids_.push_back(task->id);
                break;
            }
            case 1: {
                CreateProjectOptions options;
                options.title = title;
                auto project = writer_.create_project(options);
                ASSERT_TRUE(project) << project.error().text();
                project_ids_.push_back(project->id);
                break;
            }
            case 2:
            case 3: {
                TaskUpdate update;
                update.id = pick(task_ids_);
                update.title = title;
                auto task = writer_.update_task(update);
                ASSERT_TRUE(task) << task.error().text();
                break;
            }
            default: {
                const std::string id = pick(task_ids_);
                ASSERT_TRUE(writer_.delete_task(id, true));
                std::erase(task_ids_, id);
            }
        }
    }

  private:
    std::string pick(const std::vector<std::string>& ids) {
        return ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random_)];
    }

    EntityWriter& writer_;
    std::mt19937& random_;
    std::vector<std::string> task_ids_;
    std::vector<std::string> project_ids_;
    int next_ = 0;
};

TEST(VaultWatcherIncremental, OutsideChangesAmidOwnWritesMatchAFreshScan) {
    for (const std::uint32_t seed : {1u, 19u, 2026u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        TempVault vault;
        RecordingPlatform platform;
        VaultManager manager(make_vault_watcher_starter(platform));
        ASSERT_TRUE(manager.init(config_of(vault)));
        EntityWriter writer(manager, platform);
        OutsideEditor outside(vault, random);
        AppEditor app(writer, random);
        FollowingReader reader(manager);

        for (int step = 0; step < 25; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // The app's write comes first, so its notifications are still waiting in the
            // watcher when the outside change arrives and may fall due with it.
            if (std::bernoulli_distribution(0.6)(random))
                app.change();
            const std::uint64_t written = manager.revision();
            const bool single = outside.change();
            ASSERT_TRUE(eventually([&] {
                return manager.revision() > written && last_announced(platform) &&
                       *last_announced(platform) == manager.revision() &&
                       snapshot(manager) == fresh_scan(vault);
            })) << "revision "
                << manager.revision() << ", announced " << last_announced(platform).value_or(0);
            // The write's own notifications changed nothing and announced nothing.
            if (single) {
                EXPECT_EQ(manager.revision(), written + 1);
            }
            EXPECT_TRUE(reader.catch_up());
            EXPECT_EQ(reader.snapshot(), fresh_scan(vault));
        }
    }
}

// A rescan reports only what differs from the maps it replaces; a new configuration, or a
// revision it never gave out, cannot be bridged.
TEST(VaultChanges, RescanReportsTheDifferenceAndNewDirectoriesCannotBeBridged) {
    TempVault vault;
    write_file(vault.root() / "tasks/keep.md", "---\ntitle: Keep\nstatus: inbox\n---\n");
    write_file(vault.root() / "tasks/edit.md", "---\ntitle: Edit\nstatus: inbox\n---\n");
    write_file(vault.root() / "tasks/gone.md", "---\ntitle: Gone\nstatus: inbox\n---\n");
    VaultManager manager;
    ASSERT_TRUE(manager.init(config_of(vault)));
    const std::uint64_t start = manager.revision();
    EXPECT_TRUE(manager.changes_since(std::nullopt)->full);

    write_file(vault.root() / "tasks/edit.md", "---\ntitle: Edited\nstatus: ready\n---\n");
    std::filesystem::remove(vault.root() / "tasks/gone.md");
    write_file(vault.root() / "areas/new.md", "---\ntitle: New\n---\n");
    ASSERT_TRUE(manager.refresh());

    const auto changes = manager.changes_since(start);
    ASSERT_TRUE(changes);
    EXPECT_FALSE(changes->full);
    EXPECT_EQ(changes->revision, manager.revision());
    ASSERT_EQ(changes->tasks.size(), 1u);
    EXPECT_EQ(changes->tasks[0].title, "Edited");
    EXPECT_EQ(changes->removed_tasks,
              std::vector{entity_id_for_path(join_vault_path(vault.tasks(), "gone.md"))});
    ASSERT_EQ(changes->areas.size(), 1u);
    EXPECT_TRUE(changes->projects.empty());
    EXPECT_TRUE(manager.changes_since(manager.revision())->tasks.empty());
    EXPECT_TRUE(manager.changes_since(manager.revision() + 1)->full);

    TempVault other;
    ASSERT_TRUE(manager.init(config_of(other)));
    EXPECT_TRUE(manager.changes_since(start)->full);
    EXPECT_FALSE(manager.changes_since(manager.revision())->full);
}

}  // namespace
}  // namespace pellix
