#pragma once

#include "vault/conflict_links.h"
#include "vault/entities.h"
#include "vault/file_change.h"
#include "vault/skipped_file.h"
#include "vault/task_conflict_diff.h"
#include "vault/vault_error.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace pellix {

// The three vault directories and the file-name patterns to skip.
struct VaultConfig {
    std::string tasks_dir;
    std::string projects_dir;
    std::string areas_dir;
    std::optional<std::vector<std::string>> ignore;
};

// A running directory watcher; destroying it stops it.
class VaultWatcher {
  public:
    virtual ~VaultWatcher() = default;
    // Attaches again to any configured directory that was replaced since it was watched.
    virtual void recheck() {}
};

// The writing flag shared by the writer (which raises it around writes) and the watcher.
using WritingFlag = std::shared_ptr<std::atomic<bool>>;

class VaultManager;

// Starts a watcher over a configuration's directories that reports to the manager.
using WatcherStarter = std::function<std::expected<std::unique_ptr<VaultWatcher>, VaultError>(
    const VaultConfig& config, VaultManager& vault)>;

// What applying a batch of outside changes did to the maps.
struct AppliedChanges {
    // True when the maps changed, or when whole directories were read again (their files
    // may differ in ways the maps cannot show).
    bool announce = false;
    // The revision after the batch.
    std::uint64_t revision = 0;
};

// The records changed or removed after a revision, for a reader whose copy of the maps holds
// every change up to that revision.
struct VaultChanges {
    // The revision these changes bring the reader to.
    std::uint64_t revision = 0;
    // The changes since that revision are not known (it is older than the oldest change
    // kept, or from another configuration): the reader must read every list again.
    bool full = false;
    std::vector<Task> tasks;
    std::vector<Project> projects;
    std::vector<Area> areas;
    std::vector<std::string> removed_tasks;
    std::vector<std::string> removed_projects;
    std::vector<std::string> removed_areas;
};

// The single owner of the vault in memory: configuration, entity maps and watcher.
class VaultManager {
  public:
    // Without a watcher starter, init neither starts nor replaces a watcher.
    explicit VaultManager(WatcherStarter start_watcher = {});
    ~VaultManager();

    VaultManager(const VaultManager&) = delete;
    VaultManager& operator=(const VaultManager&) = delete;

    // Returns true once a configuration is held.
    bool is_vault_configured() const;

    // Fails with notConfigured "Vault not initialized" until the first successful init.
    std::expected<void, VaultError> ensure_configured() const;

    // Scans the three directories and replaces configuration, maps and watcher at once.
    // A failure leaves the previous state untouched.
    std::expected<void, VaultError> init(VaultConfig config);

    // Rescans with the held configuration, after the watcher has attached again to any
    // directory that was replaced under its path.
    std::expected<void, VaultError> refresh();

    // Brings the maps in step with changes the watcher saw: each named file is read again
    // and its record put, replaced or dropped; a directory that came back or lost
    // notifications is scanned whole. Waits for a write in progress to finish first, so the
    // files the writer just wrote read back equal to their records and announce nothing.
    AppliedChanges apply_changes(const std::vector<FileChange>& changes);

    // The files of the three directories that are not held, and why, with the ignore
    // patterns that do not compile first; files in path order. Each task's conflict copy
    // whose original is held follows, as `syncConflict`.
    std::expected<std::vector<SkippedFile>, VaultError> list_skipped_files() const;

    // Counts every change to the maps: writes, outside changes and rescans.
    std::uint64_t revision() const;

    // The records put or removed after `since`; without `since`, only the current revision
    // (with `full` set).
    std::expected<VaultChanges, VaultError> changes_since(std::optional<std::uint64_t> since) const;

    // Every record of a kind, copied, ordered by path. A task's sync conflict copy is not
    // listed while its original is: the original carries it in `conflicts`. A copy whose
    // original is gone is listed, carrying itself.
    std::expected<std::vector<Task>, VaultError> list_tasks() const;
    // The same, with the revision they are at, read together.
    std::expected<std::pair<std::uint64_t, std::vector<Task>>, VaultError> list_tasks_at() const;
    // The listed tasks that carry a usable repeat rule, copied, in no order; the others are
    // passed over without a copy.
    std::expected<std::vector<Task>, VaultError> list_repeating_tasks() const;
    std::expected<std::vector<Project>, VaultError> list_projects() const;
    std::expected<std::vector<Area>, VaultError> list_areas() const;

    // One record by id, copied.
    std::expected<Task, VaultError> get_task(const std::string& id) const;
    std::expected<Project, VaultError> get_project(const std::string& id) const;
    std::expected<Area, VaultError> get_area(const std::string& id) const;

    // What a conflict copy of a task holds that the task does not; `validation` on `copyId`
    // when the copy is not one of the task's conflicts.
    std::expected<TaskConflictDiff, VaultError> get_task_conflict(const std::string& id,
                                                                  const std::string& copy_id) const;

    // The whole current text of an entity's file ("task", "project" or "area").
    std::expected<std::string, VaultError> get_entity_raw_content(const std::string& entity_type,
                                                                  const std::string& id) const;

    // A copy of the held configuration.
    std::expected<VaultConfig, VaultError> config() const;

    // Hooks for the writer. set_writing(true) also holds off the watcher's changes until the
    // same thread calls set_writing(false).
    void set_writing(bool value);
    const WritingFlag& writing_flag() const { return writing_; }
    void insert_task(Task task);
    void insert_project(Project project);
    void insert_area(Area area);
    void remove_task_by_path(const std::string& path);
    // Drops the record of the kind held for this path, if any.
    void remove_by_path(EntityKind kind, const std::string& path);

  private:
    template <typename Record>
    struct Maps {
        std::unordered_map<std::string, Record> by_id;
        std::unordered_map<std::string, std::string> id_by_path;
        // The revision at which each record was last put (none: at or before floor_), and
        // the one at which each id that is gone went away.
        std::unordered_map<std::string, std::uint64_t> changed_at;
        std::unordered_map<std::string, std::uint64_t> removed_at;
        // The files a scan would read that are not held, by path, and whether any waits past
        // the per-directory limit.
        std::map<std::string, SkippedFile> skipped;
        bool over_limit = false;
        // Tasks only: the files named as sync conflict copies, linked to their originals.
        ConflictLinks conflicts;
    };
    struct State {
        Maps<Task> tasks;
        Maps<Project> projects;
        Maps<Area> areas;
        std::vector<SkippedFile> invalid_patterns;
    };

    static State scan(const VaultConfig& config);
    // Replaces the maps with a scanned state, stamping what differs from the held one with
    // the next revision; called with lock_ held exclusively. Returns the new revision.
    std::uint64_t replace_state_locked(State state);
    template <typename Record>
    void remove_by_path_locked(Maps<Record>& maps, const std::string& path);
    // Keeps the remembered removals bounded; called with lock_ held exclusively.
    void forget_old_removals_locked();
    // Replaces the maps with a scan of the held configuration; called with sync_ held.
    std::uint64_t rescan_locked(const VaultConfig& config);

    // Orders writes, scans and the watcher's changes: each runs alone from its first read of
    // a file to its update of the maps. Taken before lock_, never while holding it.
    std::mutex sync_;
    mutable std::shared_mutex lock_;
    std::optional<VaultConfig> config_;
    State state_;
    std::uint64_t revision_ = 0;
    // Changes at or before this revision are not known one by one.
    std::uint64_t floor_ = 0;
    WritingFlag writing_ = std::make_shared<std::atomic<bool>>(false);

    WatcherStarter start_watcher_;
    std::mutex watcher_lock_;
    std::unique_ptr<VaultWatcher> watcher_;
};

}  // namespace pellix
