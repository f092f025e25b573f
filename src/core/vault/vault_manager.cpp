#include "vault/vault_manager.h"

#include "fs/file_status.h"
#include "fs/text_file.h"
#include "fs/utf8_path.h"
#include "log.h"
#include "vault/entity_id.h"
#include "vault/scanner.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <type_traits>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::manager";

VaultError not_initialized() {
    return VaultError::not_configured("Vault not initialized");
}

bool directory_exists(const std::string& path) {
    return is_directory_path(path);
}

template <typename Record, typename Maps>
void put(Maps& maps, Record record) {
    // A path that now holds another id (it cannot, ids derive from paths) would leave a stale
    // record; drop whatever the path pointed at first.
    if (auto it = maps.id_by_path.find(record.path); it != maps.id_by_path.end())
        if (it->second != record.id)
            maps.by_id.erase(it->second);
    maps.id_by_path[record.path] = record.id;
    if constexpr (std::is_same_v<Record, Task>)
        maps.conflicts.note(record.path);
    std::string id = record.id;
    maps.by_id.insert_or_assign(std::move(id), std::move(record));
}

// Every record of a kind, ordered by path (so by file name within the directory): the
// views' base order must be the same on every start, which the hash map's order is not.
template <typename Record, typename Maps>
std::vector<Record> values(const Maps& maps) {
    std::vector<const Record*> sorted;
    sorted.reserve(maps.by_id.size());
    for (const auto& [id, record] : maps.by_id)
        sorted.push_back(&record);
    std::ranges::sort(sorted, std::less<>{},
                      [](const Record* r) -> const std::string& { return r->path; });
    std::vector<Record> out;
    out.reserve(sorted.size());
    for (const Record* record : sorted)
        out.push_back(*record);
    return out;
}

// The original a conflict copy's record stands in for: its original is held and is no copy
// itself (a copy of a copy stays listed, so nothing disappears behind a hidden record).
template <typename Maps>
const ConflictLinks::Link* held_original_of(const Maps& maps, const std::string& path) {
    const ConflictLinks::Link* link = maps.conflicts.copy_link(path);
    if (!link || !maps.id_by_path.contains(link->original_path) ||
        maps.conflicts.copy_link(link->original_path))
        return nullptr;
    return link;
}

TaskConflict conflict_of(const Task& copy, const ConflictLinks::Link& link) {
    return {.copy_id = copy.id,
            .copy_path = copy.path,
            .engine = link.name.engine,
            .device = link.name.device,
            .date = link.name.date};
}

// A task as it is handed out: with the conflict copies of its file, or, for a copy whose
// original is gone, itself.
template <typename Maps>
Task published(const Maps& maps, const Task& record) {
    Task out = record;
    if (const ConflictLinks::Link* self = maps.conflicts.copy_link(record.path)) {
        if (!held_original_of(maps, record.path))
            out.conflicts.push_back(conflict_of(record, *self));
        return out;
    }
    if (const auto* copies = maps.conflicts.copies_of(record.path))
        for (const std::string& path : *copies)
            if (const auto id = maps.id_by_path.find(path); id != maps.id_by_path.end())
                out.conflicts.push_back(
                    conflict_of(maps.by_id.at(id->second), *maps.conflicts.copy_link(path)));
    return out;
}

// The listed tasks, ordered by path, as they are handed out.
template <typename Maps>
std::vector<Task> task_values(const Maps& maps) {
    std::vector<Task> out;
    for (const Task& task : values<Task>(maps))
        if (!held_original_of(maps, task.path))
            out.push_back(published(maps, task));
    return out;
}

// A readers' copy can be brought up to date from these stamps (see changes_since).
template <typename Maps>
void stamp_put(Maps& maps, const std::string& id, std::uint64_t revision) {
    maps.changed_at.insert_or_assign(id, revision);
    maps.removed_at.erase(id);
}

template <typename Maps>
void stamp_remove(Maps& maps, const std::string& id, std::uint64_t revision) {
    maps.changed_at.erase(id);
    maps.removed_at.insert_or_assign(id, revision);
}

// Puts or drops the record of one path, stamping it with `revision`; returns true when the
// maps changed.
template <typename Record, typename Maps>
bool patch(Maps& maps, const std::string& path, std::optional<Entity> entity,
           std::uint64_t revision) {
    const auto known = maps.id_by_path.find(path);
    if (!entity) {
        if (known == maps.id_by_path.end())
            return false;
        stamp_remove(maps, known->second, revision);
        maps.by_id.erase(known->second);
        maps.id_by_path.erase(known);
        return true;
    }
    Record record = std::get<Record>(std::move(*entity));
    if (known != maps.id_by_path.end())
        if (const auto it = maps.by_id.find(known->second);
            it != maps.by_id.end() && it->second == record)
            return false;
    stamp_put(maps, record.id, revision);
    put(maps, std::move(record));
    return true;
}

// Gives a freshly scanned kind the stamps of the held one: a record that reads the same
// keeps its stamp, a new or different one gets `revision`, an id gone is stamped removed.
// Returns true when anything differs.
template <typename Maps>
bool carry_stamps(const Maps& held, Maps& fresh, std::uint64_t revision) {
    bool changed = false;
    for (const auto& [id, record] : fresh.by_id) {
        const auto old = held.by_id.find(id);
        if (old != held.by_id.end() && old->second == record) {
            if (const auto stamp = held.changed_at.find(id); stamp != held.changed_at.end())
                fresh.changed_at.emplace(id, stamp->second);
            continue;
        }
        fresh.changed_at.emplace(id, revision);
        changed = true;
    }
    for (const auto& [id, record] : held.by_id)
        if (!fresh.by_id.contains(id)) {
            fresh.removed_at.emplace(id, revision);
            changed = true;
        }
    for (const auto& [id, stamp] : held.removed_at)
        if (!fresh.by_id.contains(id))
            fresh.removed_at.emplace(id, stamp);
    return changed;
}

// A task file's change also changes what its conflict partners show (an original's list of
// copies, whether a copy is listed): they are stamped with it.
template <typename Maps>
void stamp_conflict_partners(Maps& maps, const std::string& path, std::uint64_t revision) {
    if (const ConflictLinks::Link* link = maps.conflicts.copy_link(path))
        if (const auto id = maps.id_by_path.find(link->original_path); id != maps.id_by_path.end())
            stamp_put(maps, id->second, revision);
    if (const auto* copies = maps.conflicts.copies_of(path))
        for (const std::string& copy : *copies)
            if (const auto id = maps.id_by_path.find(copy); id != maps.id_by_path.end())
                stamp_put(maps, id->second, revision);
}

// After a rescan: the partners of every task put or removed at `revision`.
template <typename Maps>
void stamp_rescanned_partners(const Maps& held, Maps& fresh, std::uint64_t revision) {
    std::vector<std::string> paths;
    for (const auto& [id, stamp] : fresh.changed_at)
        if (stamp == revision)
            paths.push_back(fresh.by_id.at(id).path);
    for (const auto& [id, stamp] : fresh.removed_at)
        if (stamp == revision)
            if (const auto it = held.by_id.find(id); it != held.by_id.end())
                paths.push_back(it->second.path);
    for (const std::string& path : paths)
        stamp_conflict_partners(fresh, path, revision);
}

// patch for tasks, which also stamps the file's conflict partners when it changed.
template <typename Maps>
bool patch_task(Maps& maps, const std::string& path, std::optional<Entity> entity,
                std::uint64_t revision) {
    if (!patch<Task>(maps, path, std::move(entity), revision))
        return false;
    stamp_conflict_partners(maps, path, revision);
    return true;
}

// Copies out what changed after `since`.
template <typename Record, typename Maps>
void collect_changes(const Maps& maps, std::uint64_t since, std::vector<Record>& changed,
                     std::vector<std::string>& removed) {
    for (const auto& [id, stamp] : maps.changed_at)
        if (stamp > since)
            if (const auto it = maps.by_id.find(id); it != maps.by_id.end())
                changed.push_back(it->second);
    for (const auto& [id, stamp] : maps.removed_at)
        if (stamp > since)
            removed.push_back(id);
    std::ranges::sort(changed, std::less<>{},
                      [](const Record& r) -> const std::string& { return r.path; });
}

// The same for tasks, as they are handed out: a copy that its original now stands for is
// gone for the reader.
template <typename Maps>
void collect_task_changes(const Maps& maps, std::uint64_t since, std::vector<Task>& changed,
                          std::vector<std::string>& removed) {
    std::vector<Task> raw;
    collect_changes(maps, since, raw, removed);
    for (const Task& task : raw) {
        if (held_original_of(maps, task.path))
            removed.push_back(task.id);
        else
            changed.push_back(published(maps, task));
    }
}

// Ids removed are remembered up to this many; past it the oldest changes are forgotten and
// readers behind them read everything again.
constexpr std::size_t kMaxRemovedIds = 50000;

// One named file read again, outside the maps' lock.
struct FileRead {
    EntityKind kind;
    std::string path;
    DirectoryEntryRead read;
};

// Puts or drops the report of one path that could not be read; returns true when it changed.
template <typename Maps>
bool patch_skipped(Maps& maps, const std::string& path, std::optional<SkippedFile> skipped) {
    const auto known = maps.skipped.find(path);
    if (!skipped) {
        if (known == maps.skipped.end())
            return false;
        maps.skipped.erase(known);
        return true;
    }
    if (known != maps.skipped.end() && known->second == *skipped)
        return false;
    maps.skipped.insert_or_assign(path, std::move(*skipped));
    return true;
}

// Whether a scan, rather than a patch, must decide what the directory holds after a change
// to `path`: files wait past the limit (a removal lets one in, in directory order), or the
// new file would pass it.
// `candidate`: the file now is one a scan would list.
template <typename Maps>
bool needs_scan_for(const Maps& maps, const std::string& path, bool candidate) {
    const bool known = maps.id_by_path.contains(path) || maps.skipped.contains(path);
    if (!known && !candidate)
        return false;  // a scan would list it neither before nor after
    if (maps.over_limit)
        return true;
    if (known)
        return false;
    return maps.by_id.size() + maps.skipped.size() >= kMaxFilesPerDirectory;
}

// Scans one directory into empty maps. Each worker puts the records it reads into maps of its
// own, so their nodes are made (and their memory first touched) on the worker threads; the
// nodes then move into the shared maps without a copy.
template <typename Maps>
void scan_into(Maps& maps, EntityKind kind, const std::string& directory,
               const std::optional<std::vector<std::string>>& ignore) {
    using Record = typename decltype(maps.by_id)::mapped_type;
    struct Part {
        decltype(maps.by_id) by_id;
        decltype(maps.id_by_path) id_by_path;
    };
    const unsigned workers = default_worker_count();
    std::vector<Part> parts(workers);
    std::size_t expected = 0;
    const auto expect = [&](std::size_t count) {
        expected = count;
        for (Part& part : parts) {
            part.by_id.reserve(count / workers + count / (4 * workers) + 8);
            part.id_by_path.reserve(count / workers + count / (4 * workers) + 8);
        }
    };
    const auto keep = [&](unsigned worker, std::size_t, Entity&& entity) {
        Part& part = parts[worker];
        Record& record = std::get<Record>(entity);
        part.id_by_path.emplace(record.path, record.id);
        std::string id = record.id;
        part.by_id.emplace(std::move(id), std::move(record));
    };
    std::vector<SkippedFile> skipped =
        scan_directory_each(kind, directory, ignore, expect, keep, workers);
    maps.by_id.reserve(maps.by_id.size() + expected);
    maps.id_by_path.reserve(maps.id_by_path.size() + expected);
    for (Part& part : parts) {
        while (!part.id_by_path.empty())
            maps.id_by_path.insert(part.id_by_path.extract(part.id_by_path.begin()));
        while (!part.by_id.empty()) {
            auto node = part.by_id.extract(part.by_id.begin());
            if constexpr (std::is_same_v<Record, Task>)
                maps.conflicts.note(node.mapped().path);
            maps.by_id.insert(std::move(node));
        }
    }
    for (SkippedFile& file : skipped) {
        maps.over_limit |= file.reason == SkippedFile::Reason::OverLimit;
        std::string key = file.path;
        // A name that is not UTF-8 is held under its escaped spelling, which a real name may
        // share; a NUL, which no real path holds, keeps the two apart.
        if (file.reason == SkippedFile::Reason::NameNotUtf8)
            key += '\0';
        maps.skipped.insert_or_assign(std::move(key), std::move(file));
    }
}

}  // namespace

VaultManager::VaultManager(WatcherStarter start_watcher)
    : start_watcher_(std::move(start_watcher)) {}

VaultManager::~VaultManager() {
    std::lock_guard guard(watcher_lock_);
    watcher_.reset();
}

bool VaultManager::is_vault_configured() const {
    std::shared_lock guard(lock_);
    return config_.has_value();
}

std::expected<void, VaultError> VaultManager::ensure_configured() const {
    if (!is_vault_configured())
        return std::unexpected(not_initialized());
    return {};
}

VaultManager::State VaultManager::scan(const VaultConfig& config) {
    State state;
    scan_into(state.tasks, EntityKind::Task, config.tasks_dir, config.ignore);
    scan_into(state.projects, EntityKind::Project, config.projects_dir, config.ignore);
    scan_into(state.areas, EntityKind::Area, config.areas_dir, config.ignore);
    for (const std::string& pattern : config.ignore.value_or(std::vector<std::string>{}))
        if (auto glob = Glob::compile(pattern); !glob)
            state.invalid_patterns.push_back({.reason = SkippedFile::Reason::InvalidIgnorePattern,
                                              .path = pattern,
                                              .message = glob.error()});
    return state;
}

std::expected<void, VaultError> VaultManager::init(VaultConfig config) {
    log::info(kTarget, "Initializing vault with config: tasks={}, projects={}, areas={}",
              config.tasks_dir, config.projects_dir, config.areas_dir);
    for (const std::string* dir : {&config.tasks_dir, &config.projects_dir, &config.areas_dir})
        if (!directory_exists(*dir))
            return std::unexpected(VaultError::not_configured(
                fmt::format("One or more vault directories do not exist: {}", *dir), *dir));

    // A change the watcher sees from here on waits until the new maps are in place, so it
    // is applied to them and not to the ones being replaced.
    std::unique_lock sync(sync_);
    State state = scan(config);
    log::info(kTarget, "Scanned vault: {} tasks, {} projects, {} areas", state.tasks.by_id.size(),
              state.projects.by_id.size(), state.areas.by_id.size());

    std::unique_ptr<VaultWatcher> watcher;
    if (start_watcher_) {
        auto started = start_watcher_(config, *this);
        if (!started)
            return std::unexpected(started.error());
        watcher = std::move(*started);
    }
    {
        std::unique_lock guard(lock_);
        config_ = std::move(config);
        state_ = std::move(state);
        // Another configuration: nothing a reader held before can be patched into it.
        floor_ = ++revision_;
    }
    sync.unlock();
    if (start_watcher_) {
        std::unique_ptr<VaultWatcher> previous;
        {
            std::lock_guard guard(watcher_lock_);
            previous = std::exchange(watcher_, std::move(watcher));
        }
        // The old watcher stops here, outside the slot lock and sync_: its handler may be
        // waiting for sync_.
    }
    return {};
}

std::expected<void, VaultError> VaultManager::refresh() {
    auto config = this->config();
    if (!config)
        return std::unexpected(config.error());
    {
        // A configured path may name another folder than the one watched (the vault moved
        // aside and a copy put in its place); the watcher follows it before the rescan.
        std::lock_guard guard(watcher_lock_);
        if (watcher_)
            watcher_->recheck();
    }
    std::lock_guard sync(sync_);
    rescan_locked(*config);
    return {};
}

std::uint64_t VaultManager::rescan_locked(const VaultConfig& config) {
    State state = scan(config);
    std::unique_lock guard(lock_);
    return replace_state_locked(std::move(state));
}

std::uint64_t VaultManager::replace_state_locked(State state) {
    const std::uint64_t next = revision_ + 1;
    carry_stamps(state_.tasks, state.tasks, next);
    stamp_rescanned_partners(state_.tasks, state.tasks, next);
    carry_stamps(state_.projects, state.projects, next);
    carry_stamps(state_.areas, state.areas, next);
    state_ = std::move(state);
    revision_ = next;
    forget_old_removals_locked();
    return revision_;
}

void VaultManager::forget_old_removals_locked() {
    if (state_.tasks.removed_at.size() + state_.projects.removed_at.size() +
            state_.areas.removed_at.size() <=
        kMaxRemovedIds)
        return;
    for (auto* removed :
         {&state_.tasks.removed_at, &state_.projects.removed_at, &state_.areas.removed_at})
        removed->clear();
    floor_ = revision_;
}

AppliedChanges VaultManager::apply_changes(const std::vector<FileChange>& changes) {
    std::lock_guard sync(sync_);
    auto config = this->config();
    if (!config)
        return {false, revision()};

    bool whole = false;
    std::set<std::string> paths;
    for (const FileChange& change : changes) {
        if (change.kind == FileChange::Kind::Returned || change.kind == FileChange::Kind::Overflow)
            whole = true;
        else
            paths.insert(change.paths.begin(), change.paths.end());
    }

    const std::optional<IgnoreSet> ignore = build_ignore_set(config->ignore);
    const std::pair<EntityKind, const std::string*> directories[] = {
        {EntityKind::Task, &config->tasks_dir},
        {EntityKind::Project, &config->projects_dir},
        {EntityKind::Area, &config->areas_dir},
    };
    std::vector<FileRead> reads;
    for (const std::string& path : paths) {
        if (whole)
            break;
        const std::string name = path_to_utf8(path_from_utf8(path).filename());
        for (const auto& [kind, directory] : directories) {
            if (join_vault_path(*directory, name) != path)
                continue;
            // A scan names a file by its name made valid UTF-8; only a scan agrees with
            // itself on such names.
            if (!is_valid_utf8(name)) {
                whole = true;
                break;
            }
            reads.push_back({kind, path, read_directory_entry(kind, *directory, name, ignore)});
            break;
        }
    }

    if (!whole) {
        std::unique_lock guard(lock_);
        const std::uint64_t next = revision_ + 1;
        bool changed = false;
        for (FileRead& read : reads) {
            const bool candidate = read.read.entity || read.read.skipped;
            const bool scan_decides = read.kind == EntityKind::Task
                                          ? needs_scan_for(state_.tasks, read.path, candidate)
                                      : read.kind == EntityKind::Project
                                          ? needs_scan_for(state_.projects, read.path, candidate)
                                          : needs_scan_for(state_.areas, read.path, candidate);
            if (scan_decides) {
                whole = true;
                break;
            }
            switch (read.kind) {
                case EntityKind::Task:
                    changed |=
                        patch_task(state_.tasks, read.path, std::move(read.read.entity), next);
                    changed |= patch_skipped(state_.tasks, read.path, std::move(read.read.skipped));
                    break;
                case EntityKind::Project:
                    changed |= patch<Project>(state_.projects, read.path,
                                              std::move(read.read.entity), next);
                    changed |=
                        patch_skipped(state_.projects, read.path, std::move(read.read.skipped));
                    break;
                case EntityKind::Area:
                    changed |=
                        patch<Area>(state_.areas, read.path, std::move(read.read.entity), next);
                    changed |= patch_skipped(state_.areas, read.path, std::move(read.read.skipped));
                    break;
            }
        }
        if (!whole) {
            if (changed) {
                revision_ = next;
                forget_old_removals_locked();
            }
            return {changed, revision_};
        }
    }
    log::debug(kTarget, "Reading the vault whole again after outside changes");
    return {true, rescan_locked(*config)};
}

std::expected<std::vector<SkippedFile>, VaultError> VaultManager::list_skipped_files() const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    std::vector<SkippedFile> out = state_.invalid_patterns;
    for (const auto& [path, file] : state_.tasks.skipped)
        out.push_back(file);
    // Tasks whose repeat rule or reminder cannot be used are held, as ordinary tasks, and
    // named here too.
    std::vector<SkippedFile> bad_rules;
    for (const auto& [id, task] : state_.tasks.by_id) {
        if (task.recurrence_problem)
            bad_rules.push_back(
                {SkippedFile::Reason::InvalidRecurrence, task.path, *task.recurrence_problem});
        if (task.reminder_problem)
            bad_rules.push_back(
                {SkippedFile::Reason::InvalidReminder, task.path, *task.reminder_problem});
    }
    std::ranges::stable_sort(bad_rules, {}, &SkippedFile::path);
    out.insert(out.end(), bad_rules.begin(), bad_rules.end());
    for (const auto* skipped : {&state_.projects.skipped, &state_.areas.skipped})
        for (const auto& [path, file] : *skipped)
            out.push_back(file);
    std::vector<SkippedFile> copies;
    for (const auto& [path, id] : state_.tasks.id_by_path)
        if (const ConflictLinks::Link* link = held_original_of(state_.tasks, path))
            copies.push_back({.reason = SkippedFile::Reason::SyncConflict,
                              .path = path,
                              .message = link->original_path});
    std::ranges::sort(copies, std::less<>{},
                      [](const SkippedFile& file) -> const std::string& { return file.path; });
    out.insert(out.end(), copies.begin(), copies.end());
    return out;
}

std::uint64_t VaultManager::revision() const {
    std::shared_lock guard(lock_);
    return revision_;
}

std::expected<VaultChanges, VaultError> VaultManager::changes_since(
    std::optional<std::uint64_t> since) const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    VaultChanges out;
    out.revision = revision_;
    if (!since || *since < floor_ || *since > revision_) {
        out.full = true;
        return out;
    }
    collect_task_changes(state_.tasks, *since, out.tasks, out.removed_tasks);
    collect_changes(state_.projects, *since, out.projects, out.removed_projects);
    collect_changes(state_.areas, *since, out.areas, out.removed_areas);
    return out;
}

std::expected<VaultConfig, VaultError> VaultManager::config() const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    return *config_;
}

std::expected<std::vector<Task>, VaultError> VaultManager::list_tasks() const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    return task_values(state_.tasks);
}

std::expected<std::pair<std::uint64_t, std::vector<Task>>, VaultError> VaultManager::list_tasks_at()
    const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    return std::pair(revision_, task_values(state_.tasks));
}

std::expected<std::vector<Task>, VaultError> VaultManager::list_repeating_tasks() const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    std::vector<Task> out;
    for (const auto& [id, task] : state_.tasks.by_id)
        if (task.recurrence && !task.recurrence_problem &&
            !held_original_of(state_.tasks, task.path))
            out.push_back(task);
    return out;
}

std::expected<std::vector<Project>, VaultError> VaultManager::list_projects() const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    return values<Project>(state_.projects);
}

std::expected<std::vector<Area>, VaultError> VaultManager::list_areas() const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    return values<Area>(state_.areas);
}

namespace {
template <typename Record, typename Maps>
std::expected<Record, VaultError> find_record(const Maps& maps, EntityKind kind,
                                              const std::string& id) {
    const auto it = maps.by_id.find(id);
    if (it == maps.by_id.end())
        return std::unexpected(
            VaultError::entity_not_found(std::string(entity_type_name(kind)), id));
    return it->second;
}
}  // namespace

std::expected<Task, VaultError> VaultManager::get_task(const std::string& id) const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    auto task = find_record<Task>(state_.tasks, EntityKind::Task, id);
    if (!task)
        return task;
    return published(state_.tasks, *task);
}

std::expected<TaskConflictDiff, VaultError> VaultManager::get_task_conflict(
    const std::string& id, const std::string& copy_id) const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    auto original = find_record<Task>(state_.tasks, EntityKind::Task, id);
    if (!original)
        return std::unexpected(original.error());
    const Task task = published(state_.tasks, *original);
    if (copy_id == id || std::ranges::none_of(task.conflicts, [&](const TaskConflict& c) {
            return c.copy_id == copy_id;
        }))
        return std::unexpected(
            VaultError::validation("copyId", "Not a conflict copy of this task: " + copy_id));
    auto copy = find_record<Task>(state_.tasks, EntityKind::Task, copy_id);
    if (!copy)
        return std::unexpected(copy.error());
    return diff_task_conflict(task, *copy);
}

std::expected<Project, VaultError> VaultManager::get_project(const std::string& id) const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    return find_record<Project>(state_.projects, EntityKind::Project, id);
}

std::expected<Area, VaultError> VaultManager::get_area(const std::string& id) const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    return find_record<Area>(state_.areas, EntityKind::Area, id);
}

std::expected<std::string, VaultError> VaultManager::get_entity_raw_content(
    const std::string& entity_type, const std::string& id) const {
    if (auto ok = ensure_configured(); !ok)
        return std::unexpected(ok.error());
    std::string path;
    {
        std::shared_lock guard(lock_);
        std::expected<std::string, VaultError> found;
        if (entity_type == "task") {
            auto r = find_record<Task>(state_.tasks, EntityKind::Task, id);
            found =
                r ? std::expected<std::string, VaultError>(r->path) : std::unexpected(r.error());
        } else if (entity_type == "project") {
            auto r = find_record<Project>(state_.projects, EntityKind::Project, id);
            found =
                r ? std::expected<std::string, VaultError>(r->path) : std::unexpected(r.error());
        } else if (entity_type == "area") {
            auto r = find_record<Area>(state_.areas, EntityKind::Area, id);
            found =
                r ? std::expected<std::string, VaultError>(r->path) : std::unexpected(r.error());
        } else {
            return std::unexpected(
                VaultError::validation("entity_type", "Unknown entity type: " + entity_type));
        }
        if (!found)
            return std::unexpected(found.error());
        path = std::move(*found);
    }
    std::string text;
    if (auto read = read_entity_file_into(path, text); !read)
        return std::unexpected(VaultError::read_error(path, read.error().message));
    return text;
}

void VaultManager::set_writing(bool value) {
    log::debug(kTarget, "Write flag: {}", value);
    if (value) {
        sync_.lock();
        writing_->store(true);
    } else {
        writing_->store(false);
        sync_.unlock();
    }
}

void VaultManager::insert_task(Task task) {
    std::unique_lock guard(lock_);
    stamp_put(state_.tasks, task.id, ++revision_);
    const std::string path = task.path;
    put(state_.tasks, std::move(task));
    stamp_conflict_partners(state_.tasks, path, revision_);
}

void VaultManager::insert_project(Project project) {
    std::unique_lock guard(lock_);
    stamp_put(state_.projects, project.id, ++revision_);
    put(state_.projects, std::move(project));
}

void VaultManager::insert_area(Area area) {
    std::unique_lock guard(lock_);
    stamp_put(state_.areas, area.id, ++revision_);
    put(state_.areas, std::move(area));
}

void VaultManager::remove_task_by_path(const std::string& path) {
    remove_by_path(EntityKind::Task, path);
}

template <typename Record>
void VaultManager::remove_by_path_locked(Maps<Record>& maps, const std::string& path) {
    const auto it = maps.id_by_path.find(path);
    if (it == maps.id_by_path.end())
        return;
    stamp_remove(maps, it->second, ++revision_);
    maps.by_id.erase(it->second);
    maps.id_by_path.erase(it);
    if constexpr (std::is_same_v<Record, Task>)
        stamp_conflict_partners(maps, path, revision_);
    forget_old_removals_locked();
}

void VaultManager::remove_by_path(EntityKind kind, const std::string& path) {
    std::unique_lock guard(lock_);
    switch (kind) {
        case EntityKind::Task:
            return remove_by_path_locked(state_.tasks, path);
        case EntityKind::Project:
            return remove_by_path_locked(state_.projects, path);
        case EntityKind::Area:
            return remove_by_path_locked(state_.areas, path);
    }
}

}  // namespace pellix
