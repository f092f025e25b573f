#pragma once

#include "platform.h"
#include "vault/entities.h"
#include "vault/recurrence.h"
#include "vault/vault_error.h"
#include "vault/vault_manager.h"

#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pellix {

// A completed task as read back, and the day it comes back on when it repeats.
struct CompletedTask {
    Task task;
    std::optional<Date> next;
};

// What a rename changed: the renamed project or area, and the tasks and projects whose
// references to it were rewritten, each as read back.
struct RenameOutcome {
    std::variant<Project, Area> entity;
    std::vector<Task> tasks;
    std::vector<Project> projects;
};

nlohmann::ordered_json to_json(const RenameOutcome& outcome);

// Turns create, update and delete requests into file changes and keeps the manager's maps in
// step with what was written. Every write raises the manager's writing flag for its duration.
class EntityWriter {
  public:
    EntityWriter(VaultManager& vault, Platform& platform) : vault_(vault), platform_(platform) {}

    // Creates a task file with a name derived from the title and returns the task as read back.
    std::expected<Task, VaultError> create_task(const CreateTaskOptions& options);

    // Creates a project file and returns the project as read back.
    std::expected<Project, VaultError> create_project(const CreateProjectOptions& options);

    // Creates an area file and returns the area as read back.
    std::expected<Area, VaultError> create_area(const CreateAreaOptions& options);

    // Changes the given fields of a task file and returns the task as read back.
    std::expected<Task, VaultError> update_task(const TaskUpdate& update);

    // Completes a task on `today`: a repeating one moves to its next occurrence and records the
    // day in `completed-instances`; any other (and a rule's last occurrence) becomes done.
    std::expected<CompletedTask, VaultError> complete_task(const std::string& id, Date today);

    // Changes the given fields of a project file and returns the project as read back.
    std::expected<Project, VaultError> update_project(const ProjectUpdate& update);

    // Resolves a sync conflict in one step: the fields named in `take` (wire names, see
    // kConflictFields) get the copy's values in the original's file, by the same in-place edit
    // as update_task, and the copy moves to the recycle bin. Returns the task as read back.
    std::expected<Task, VaultError> resolve_task_conflict(const std::string& id,
                                                          const std::string& copy_id,
                                                          const std::vector<std::string>& take);
    // Changes the given fields of an area file and returns the area as read back.
    std::expected<Area, VaultError> update_area(const AreaUpdate& update);

    // Deletes a task file, or moves it to the recycle bin when `permanent` is false.
    std::expected<void, VaultError> delete_task(const std::string& id, bool permanent);

    // The same for a project or an area file. What refers to it keeps its reference.
    std::expected<void, VaultError> delete_project(const std::string& id, bool permanent);
    std::expected<void, VaultError> delete_area(const std::string& id, bool permanent);

    // Gives a project or an area a new title and rewrites every reference to it (tasks'
    // `projects` and `area`, projects' `area`) in the form it was written, as one operation:
    // when a file cannot be rewritten, the files already rewritten get their text back and the
    // error names the files.
    std::expected<RenameOutcome, VaultError> rename_entity(EntityKind kind, const std::string& id,
                                                           const std::string& title);

  private:
    // Deletes the file for good, or moves it to the recycle bin, and reports it to the step.
    std::expected<void, VaultError> remove_entity_file(const std::string& path, bool permanent);
    std::expected<void, VaultError> delete_entity(EntityKind kind, const std::string& id,
                                                  bool permanent);
    std::expected<std::pair<std::string, std::string>, VaultError> find_path_and_title(
        EntityKind kind, const std::string& id) const;

    VaultManager& vault_;
    Platform& platform_;
};

}  // namespace pellix
