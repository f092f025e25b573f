#include "vault/vault_manager.h"

#include "file_status.h"
#include "log.h"
#include "utf8_path.h"
#include "vault/entity_id.h"
#include "vault/scanner.h"
#include "vault/text_file.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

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

template <typename Maps>
void fill(Maps& maps, ScannedDirectory scanned) {
    using Record = typename decltype(maps.by_id)::mapped_type;
    for (auto& entity : scanned.entities)
        put(maps, std::get<Record>(std::move(entity)));
    for (SkippedFile& file : scanned.skipped) {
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
    fill(state.tasks, scan_directory_reporting(EntityKind::Task, config.tasks_dir, config.ignore));
    fill(state.projects,
         scan_directory_reporting(EntityKind::Project, config.projects_dir, config.ignore));
    fill(state.areas, scan_directory_reporting(EntityKind::Area, config.areas_dir, config.ignore));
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
                        patch<Task>(state_.tasks, read.path, std::move(read.read.entity), next);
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
    for (const auto* skipped :
         {&state_.tasks.skipped, &state_.projects.skipped, &state_.areas.skipped})
        for (const auto& [path, file] : *skipped)
            out.push_back(file);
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
    collect_changes(state_.tasks, *since, out.tasks, out.removed_tasks);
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
    return values<Task>(state_.tasks);
}

std::expected<std::pair<std::uint64_t, std::vector<Task>>, VaultError> VaultManager::list_tasks_at()
    const {
    std::shared_lock guard(lock_);
    if (!config_)
        return std::unexpected(not_initialized());
    return std::pair(revision_, values<Task>(state_.tasks));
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
    return find_record<Task>(state_.tasks, EntityKind::Task, id);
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
    put(state_.tasks, std::move(task));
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
