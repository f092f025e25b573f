#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

// Task status; the file and wire spelling is lower-case ("in-progress").
enum class TaskStatus { Inbox, Icebox, Ready, InProgress, Blocked, Dropped, Done };

// Project status.
enum class ProjectStatus { Planning, Ready, Blocked, InProgress, Paused, Done };

// Area status: an archived area is hidden by the views.
enum class AreaStatus { Active, Archived };

// The three entity kinds, one directory each.
enum class EntityKind { Task, Project, Area };

std::string_view to_string(TaskStatus status);
std::string_view to_string(ProjectStatus status);
std::string_view to_string(AreaStatus status);

// Parses an exact (case-sensitive) spelling.
std::optional<TaskStatus> parse_task_status(std::string_view text);
std::optional<ProjectStatus> parse_project_status(std::string_view text);
std::optional<AreaStatus> parse_area_status(std::string_view text);

// "Task", "Project" or "Area", as used in error records.
std::string_view entity_type_name(EntityKind kind);

using OptionalText = std::optional<std::string>;

// A sync engine's conflict copy of a task file, as its name tells it.
struct TaskConflict {
    std::string copy_id;
    std::string copy_path;
    std::string engine;
    // Empty when the copy's name does not say.
    std::string device;
    std::string date;

    friend bool operator==(const TaskConflict&, const TaskConflict&) = default;
};

// One task file.
struct Task {
    std::string id;
    std::string path;
    std::string title;
    TaskStatus status = TaskStatus::Inbox;
    OptionalText created_at;
    OptionalText updated_at;
    OptionalText completed_at;
    OptionalText due;
    OptionalText scheduled;
    OptionalText defer_until;
    OptionalText area;
    OptionalText project;
    // The RRULE it repeats by, and "completion" when it repeats from the day it was done.
    OptionalText recurrence;
    OptionalText recurrence_from;
    // The rule's first occurrence, which COUNT counts from; written on the first completion.
    OptionalText recurrence_start;
    // The days a repeating task was completed on.
    std::vector<std::string> completed_instances;
    // A local date and time ("2026-12-15T09:00") to be reminded at.
    OptionalText reminder;
    // Why `recurrence` cannot be used (not read from the file): the task then does not repeat.
    OptionalText recurrence_problem;
    // Why `reminder` cannot be used (not read from the file): the task then does not remind.
    OptionalText reminder_problem;
    std::string body;
    // Never read from the file: the vault fills it when it hands a record out. On a task, the
    // conflict copies of its file; on a copy whose original is gone, the copy itself.
    std::vector<TaskConflict> conflicts;

    friend bool operator==(const Task&, const Task&) = default;
};

// One project file.
struct Project {
    std::string id;
    std::string path;
    std::string title;
    std::optional<ProjectStatus> status;
    OptionalText area;
    OptionalText start_date;
    OptionalText end_date;
    OptionalText description;
    std::optional<std::vector<std::string>> blocked_by;
    std::string body;

    friend bool operator==(const Project&, const Project&) = default;
};

// One area file.
struct Area {
    std::string id;
    std::string path;
    std::string title;
    std::optional<AreaStatus> status;
    OptionalText area_type;
    OptionalText description;
    std::string body;

    friend bool operator==(const Area&, const Area&) = default;
};

// Wire forms: camelCase keys in a fixed order, absent values as null.
nlohmann::ordered_json to_json(const Task& task);
nlohmann::ordered_json to_json(const Project& project);
nlohmann::ordered_json to_json(const Area& area);

// What the UI sends to create a task; every field optional.
struct CreateTaskOptions {
    OptionalText title;
    std::optional<TaskStatus> status;
    OptionalText project_id;
    OptionalText area_id;
    OptionalText scheduled;
    OptionalText due;
    OptionalText defer_until;
    OptionalText recurrence;
    OptionalText reminder;
};

// What the UI sends to create a project.
struct CreateProjectOptions {
    std::string title;
    std::optional<ProjectStatus> status;
    OptionalText area_id;
    OptionalText description;
    OptionalText start_date;
    OptionalText end_date;
};

// What the UI sends to create an area.
struct CreateAreaOptions {
    std::string title;
    std::optional<AreaStatus> status;
    OptionalText description;
};

// Changes to a task: absent means unchanged; for references and dates "" clears the field.
struct TaskUpdate {
    std::string id;
    OptionalText title;
    std::optional<TaskStatus> status;
    OptionalText project;
    OptionalText area;
    OptionalText scheduled;
    OptionalText due;
    OptionalText defer_until;
    OptionalText recurrence;
    OptionalText recurrence_from;
    OptionalText reminder;
    OptionalText body;
    // The title and body the caller's edit started from. When given, a title or body write
    // is refused unless the file still holds that text: an editor that has not yet seen an
    // outside change must not write over it, even once the vault has read it.
    OptionalText expected_title;
    OptionalText expected_body;
};

// Changes to a project, same conventions as TaskUpdate.
struct ProjectUpdate {
    std::string id;
    OptionalText title;
    std::optional<ProjectStatus> status;
    OptionalText area;
    OptionalText description;
    OptionalText start_date;
    OptionalText end_date;
    OptionalText body;
};

// Changes to an area, same conventions as TaskUpdate.
struct AreaUpdate {
    std::string id;
    OptionalText title;
    std::optional<AreaStatus> status;
    OptionalText description;
    OptionalText body;
};

// Readers of the UI's records; the error names the offending key.
std::optional<std::string> from_json(const nlohmann::json& j, CreateTaskOptions& out);
std::optional<std::string> from_json(const nlohmann::json& j, CreateProjectOptions& out);
std::optional<std::string> from_json(const nlohmann::json& j, TaskUpdate& out);
std::optional<std::string> from_json(const nlohmann::json& j, ProjectUpdate& out);
std::optional<std::string> from_json(const nlohmann::json& j, CreateAreaOptions& out);
std::optional<std::string> from_json(const nlohmann::json& j, AreaUpdate& out);

}  // namespace pellix
