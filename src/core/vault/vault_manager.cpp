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

// Puts or drops the record of one path; returns true when the maps changed.
template <typename Record, typename Maps>
bool patch(Maps& maps, const std::string& path, std::optional<Entity> entity) {
    const auto known = maps.id_by_path.find(path);
    if (!entity) {
        if (known == maps.id_by_path.end())
            return false;
        maps.by_id.erase(known->second);
        maps.id_by_path.erase(known);
        return true;
    }
    Record record = std::get<Record>(std::move(*entity));
    if (known != maps.id_by_path.end())
        if (const auto it = maps.by_id.find(known->second);
            it != maps.by_id.end() && it->second == record)
            return false;
    put(maps, std::move(record));
    return true;
}

// One named file read again, outside the maps' lock.
struct FileRead {
    EntityKind kind;
    std::string path;
    std::optional<Entity> entity;
};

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
    for (auto& entity : scan_directory(EntityKind::Task, config.tasks_dir, config.ignore))
        put(state.tasks, std::get<Task>(std::move(entity)));
    for (auto& entity : scan_directory(EntityKind::Project, config.projects_dir, config.ignore))
        put(state.projects, std::get<Project>(std::move(entity)));
    for (auto& entity : scan_directory(EntityKind::Area, config.areas_dir, config.ignore))
        put(state.areas, std::get<Area>(std::move(entity)));
    return state;
}

std::expected<void, VaultError> VaultManager::init(VaultConfig config) {
    log::info(kTarget, "Initializing vault with config: tasks={}, projects={}, areas={}",
              config.tasks_dir, config.projects_dir, config.areas_dir);
    for (const std::string* dir : {&config.tasks_dir, &config.projects_dir, &config.areas_dir})
        if (!directory_exists(*dir))
            return std::unexpected(
                VaultError::not_configured("One or more vault directories do not exist"));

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
        ++revision_;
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
    std::lock_guard sync(sync_);
    rescan_locked(*config);
    return {};
}

std::uint64_t VaultManager::rescan_locked(const VaultConfig& config) {
    State state = scan(config);
    std::unique_lock guard(lock_);
    state_ = std::move(state);
    return ++revision_;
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
        bool changed = false;
        for (FileRead& read : reads) {
            // Past the per-directory limit a scan decides which files are held.
            const auto over_limit = [&](const auto& maps) {
                return maps.by_id.size() >= kMaxFilesPerDirectory &&
                       !maps.id_by_path.contains(read.path);
            };
            const bool full = read.kind == EntityKind::Task      ? over_limit(state_.tasks)
                              : read.kind == EntityKind::Project ? over_limit(state_.projects)
                                                                 : over_limit(state_.areas);
            if (read.entity && full) {
                whole = true;
                break;
            }
            switch (read.kind) {
                case EntityKind::Task:
                    changed |= patch<Task>(state_.tasks, read.path, std::move(read.entity));
                    break;
                case EntityKind::Project:
                    changed |= patch<Project>(state_.projects, read.path, std::move(read.entity));
                    break;
                case EntityKind::Area:
                    changed |= patch<Area>(state_.areas, read.path, std::move(read.entity));
                    break;
            }
        }
        if (!whole) {
            if (changed)
                ++revision_;
            return {changed, revision_};
        }
    }
    log::debug(kTarget, "Reading the vault whole again after outside changes");
    return {true, rescan_locked(*config)};
}

std::uint64_t VaultManager::revision() const {
    std::shared_lock guard(lock_);
    return revision_;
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
    auto text = read_utf8_file(path);
    if (!text)
        return std::unexpected(VaultError::read_error(path, text.error().message));
    return std::move(*text);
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
    put(state_.tasks, std::move(task));
    ++revision_;
}

void VaultManager::insert_project(Project project) {
    std::unique_lock guard(lock_);
    put(state_.projects, std::move(project));
    ++revision_;
}

void VaultManager::insert_area(Area area) {
    std::unique_lock guard(lock_);
    put(state_.areas, std::move(area));
    ++revision_;
}

void VaultManager::remove_task_by_path(const std::string& path) {
    std::unique_lock guard(lock_);
    const auto it = state_.tasks.id_by_path.find(path);
    if (it == state_.tasks.id_by_path.end())
        return;
    state_.tasks.by_id.erase(it->second);
    state_.tasks.id_by_path.erase(it);
    ++revision_;
}

}  // namespace pellix
