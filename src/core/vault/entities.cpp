/*
 * Turns vault records into wire JSON and reads the UI's create and update records back. One table
 * per status type holds the spellings, and both to_string and the parsers go through it, so
 * writing and reading cannot drift apart. The to_json functions write every key, with or without a
 * value. The from_json functions check for an object, then read key by key through read_text and
 * read_status and stop at the first error; an empty result means success.
 */
#include "vault/entities.h"

#include <array>
#include <utility>

namespace pellix {
namespace {

// A status missing from this table would be written as an empty string and refused on reading, so
// a new enumerator needs a row here and a larger array size.
constexpr std::array<std::pair<TaskStatus, std::string_view>, 7> kTaskStatuses{{
    {TaskStatus::Inbox, "inbox"},
    {TaskStatus::Icebox, "icebox"},
    {TaskStatus::Ready, "ready"},
    {TaskStatus::InProgress, "in-progress"},
    {TaskStatus::Blocked, "blocked"},
    {TaskStatus::Dropped, "dropped"},
    {TaskStatus::Done, "done"},
}};

constexpr std::array<std::pair<ProjectStatus, std::string_view>, 6> kProjectStatuses{{
    {ProjectStatus::Planning, "planning"},
    {ProjectStatus::Ready, "ready"},
    {ProjectStatus::Blocked, "blocked"},
    {ProjectStatus::InProgress, "in-progress"},
    {ProjectStatus::Paused, "paused"},
    {ProjectStatus::Done, "done"},
}};

constexpr std::array<std::pair<AreaStatus, std::string_view>, 2> kAreaStatuses{{
    {AreaStatus::Active, "active"},
    {AreaStatus::Archived, "archived"},
}};

// Returns a view of a string literal from the table, so the result stays valid for the whole run;
// a value with no row gives an empty view.
template <typename Enum, std::size_t N>
std::string_view name_of(const std::array<std::pair<Enum, std::string_view>, N>& table, Enum e) {
    for (const auto& [value, name] : table)
        if (value == e)
            return name;
    return {};
}

// Compares whole strings: "in-progress" gives InProgress, while "In-Progress" and an empty text
// give no value.
template <typename Enum, std::size_t N>
std::optional<Enum> parse_of(const std::array<std::pair<Enum, std::string_view>, N>& table,
                             std::string_view text) {
    for (const auto& [value, name] : table)
        if (name == text)
            return value;
    return std::nullopt;
}

nlohmann::ordered_json optional_json(const OptionalText& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// Reads an optional string key: absent and null mean not given.
std::optional<std::string> read_text(const nlohmann::json& j, const char* key, OptionalText& out) {
    const auto it = j.find(key);
    // Leaves out untouched, so a caller can tell a key that was not given from an empty string,
    // which does set it.
    if (it == j.end() || it->is_null())
        return std::nullopt;
    // A number or boolean is not converted: {"due": 5} returns "due". The text itself is not
    // checked here, so a date in any shape passes.
    if (!it->is_string())
        return std::string(key);
    out = it->get<std::string>();
    return std::nullopt;
}

// A wrong type and an unknown spelling both return the key as the error. With parse_task_status,
// "done" sets Done, while "finished" leaves out empty and returns "status"; an absent or null key
// succeeds without touching out.
template <typename Status, typename Parse>
std::optional<std::string> read_status(const nlohmann::json& j, const char* key,
                                       std::optional<Status>& out, Parse parse) {
    OptionalText text;
    if (auto error = read_text(j, key, text))
        return error;
    if (!text)
        return std::nullopt;
    out = parse(*text);
    if (!out)
        return std::string(key);
    return std::nullopt;
}

// nlohmann's find returns end() on a value that is not an object, so without this check an array
// would read as a record with every key absent. The error is a sentence here, not a key.
std::optional<std::string> require_object(const nlohmann::json& j) {
    if (!j.is_object())
        return std::string("expected an object");
    return std::nullopt;
}

}  // namespace

std::string_view to_string(TaskStatus status) {
    return name_of(kTaskStatuses, status);
}
std::string_view to_string(ProjectStatus status) {
    return name_of(kProjectStatuses, status);
}
std::string_view to_string(AreaStatus status) {
    return name_of(kAreaStatuses, status);
}

std::optional<TaskStatus> parse_task_status(std::string_view text) {
    return parse_of(kTaskStatuses, text);
}
std::optional<ProjectStatus> parse_project_status(std::string_view text) {
    return parse_of(kProjectStatuses, text);
}
std::optional<AreaStatus> parse_area_status(std::string_view text) {
    return parse_of(kAreaStatuses, text);
}

std::string_view entity_type_name(EntityKind kind) {
    switch (kind) {
        case EntityKind::Task:
            return "Task";
        case EntityKind::Project:
            return "Project";
        case EntityKind::Area:
            return "Area";
    }
    // Reached only by a value outside the three enumerators; with no default above, compilers can
    // warn about a kind without a case.
    return "Task";
}

// ordered_json keeps insertion order, so the order of these assignments is the order of the keys
// in the output.
nlohmann::ordered_json to_json(const Task& task) {
    nlohmann::ordered_json j;
    j["id"] = task.id;
    j["path"] = task.path;
    j["title"] = task.title;
    j["status"] = to_string(task.status);
    j["createdAt"] = optional_json(task.created_at);
    j["updatedAt"] = optional_json(task.updated_at);
    j["completedAt"] = optional_json(task.completed_at);
    j["due"] = optional_json(task.due);
    j["scheduled"] = optional_json(task.scheduled);
    j["deferUntil"] = optional_json(task.defer_until);
    j["area"] = optional_json(task.area);
    j["project"] = optional_json(task.project);
    j["recurrence"] = optional_json(task.recurrence);
    j["recurrenceFrom"] = optional_json(task.recurrence_from);
    j["recurrenceStart"] = optional_json(task.recurrence_start);
    j["completedInstances"] = task.completed_instances;
    j["reminder"] = optional_json(task.reminder);
    j["recurrenceProblem"] = optional_json(task.recurrence_problem);
    j["body"] = task.body;
    // Set before the loop: without it, a task with no conflicts would lack the key instead of
    // having [].
    j["conflicts"] = nlohmann::ordered_json::array();
    // Each list of five pairs becomes one object, since every element is a pair that starts with a
    // string; an unnamed device is written as "", not null.
    for (const TaskConflict& conflict : task.conflicts)
        j["conflicts"].push_back({{"copyId", conflict.copy_id},
                                  {"copyPath", conflict.copy_path},
                                  {"engine", conflict.engine},
                                  {"device", conflict.device},
                                  {"date", conflict.date}});
    return j;
}

nlohmann::ordered_json to_json(const Project& project) {
    nlohmann::ordered_json j;
    j["id"] = project.id;
    j["path"] = project.path;
    j["title"] = project.title;
    j["status"] = project.status ? nlohmann::ordered_json(to_string(*project.status))
                                 : nlohmann::ordered_json(nullptr);
    j["area"] = optional_json(project.area);
    j["startDate"] = optional_json(project.start_date);
    j["endDate"] = optional_json(project.end_date);
    j["description"] = optional_json(project.description);
    // Null means the project has no such list, while an empty list is written as [].
    j["blockedBy"] = project.blocked_by ? nlohmann::ordered_json(*project.blocked_by)
                                        : nlohmann::ordered_json(nullptr);
    j["body"] = project.body;
    return j;
}

nlohmann::ordered_json to_json(const Area& area) {
    nlohmann::ordered_json j;
    j["id"] = area.id;
    j["path"] = area.path;
    j["title"] = area.title;
    j["status"] = area.status ? nlohmann::ordered_json(to_string(*area.status))
                              : nlohmann::ordered_json(nullptr);
    j["areaType"] = optional_json(area.area_type);
    j["description"] = optional_json(area.description);
    j["body"] = area.body;
    return j;
}

// The first error ends the reading, so out may then hold the fields read before it and should not
// be used. Keys not read here are ignored. No key is required: {} succeeds and leaves out as it
// came in.
std::optional<std::string> from_json(const nlohmann::json& j, CreateTaskOptions& out) {
    if (auto e = require_object(j))
        return e;
    if (auto e = read_text(j, "title", out.title))
        return e;
    if (auto e = read_status(j, "status", out.status, parse_task_status))
        return e;
    if (auto e = read_text(j, "projectId", out.project_id))
        return e;
    if (auto e = read_text(j, "areaId", out.area_id))
        return e;
    if (auto e = read_text(j, "scheduled", out.scheduled))
        return e;
    if (auto e = read_text(j, "due", out.due))
        return e;
    if (auto e = read_text(j, "deferUntil", out.defer_until))
        return e;
    if (auto e = read_text(j, "recurrence", out.recurrence))
        return e;
    if (auto e = read_text(j, "reminder", out.reminder))
        return e;
    return std::nullopt;
}

std::optional<std::string> from_json(const nlohmann::json& j, CreateProjectOptions& out) {
    if (auto e = require_object(j))
        return e;
    OptionalText title;
    if (auto e = read_text(j, "title", title))
        return e;
    // An absent or null title is an error, while "" passes. The local optional is needed because
    // out.title is a plain string and cannot show that nothing was given.
    if (!title)
        return std::string("title");
    out.title = *title;
    if (auto e = read_status(j, "status", out.status, parse_project_status))
        return e;
    if (auto e = read_text(j, "areaId", out.area_id))
        return e;
    if (auto e = read_text(j, "description", out.description))
        return e;
    if (auto e = read_text(j, "startDate", out.start_date))
        return e;
    if (auto e = read_text(j, "endDate", out.end_date))
        return e;
    return std::nullopt;
}

// The references come from "project" and "area" here, where creating a task uses "projectId" and
// "areaId"; those names would be ignored and the field left unchanged. Null counts as not given,
// so only "" can ask for clearing.
std::optional<std::string> from_json(const nlohmann::json& j, TaskUpdate& out) {
    if (auto e = require_object(j))
        return e;
    OptionalText id;
    if (auto e = read_text(j, "id", id))
        return e;
    if (!id)
        return std::string("id");
    out.id = *id;
    if (auto e = read_text(j, "title", out.title))
        return e;
    if (auto e = read_status(j, "status", out.status, parse_task_status))
        return e;
    if (auto e = read_text(j, "project", out.project))
        return e;
    if (auto e = read_text(j, "area", out.area))
        return e;
    if (auto e = read_text(j, "scheduled", out.scheduled))
        return e;
    if (auto e = read_text(j, "due", out.due))
        return e;
    if (auto e = read_text(j, "deferUntil", out.defer_until))
        return e;
    if (auto e = read_text(j, "recurrence", out.recurrence))
        return e;
    if (auto e = read_text(j, "recurrenceFrom", out.recurrence_from))
        return e;
    if (auto e = read_text(j, "reminder", out.reminder))
        return e;
    if (auto e = read_text(j, "body", out.body))
        return e;
    if (auto e = read_text(j, "expectedTitle", out.expected_title))
        return e;
    if (auto e = read_text(j, "expectedBody", out.expected_body))
        return e;
    return std::nullopt;
}

// Only the keys read here can change a project: blockedBy, which to_json writes, is ignored when
// sent back.
std::optional<std::string> from_json(const nlohmann::json& j, ProjectUpdate& out) {
    if (auto e = require_object(j))
        return e;
    OptionalText id;
    if (auto e = read_text(j, "id", id))
        return e;
    if (!id)
        return std::string("id");
    out.id = *id;
    if (auto e = read_text(j, "title", out.title))
        return e;
    if (auto e = read_status(j, "status", out.status, parse_project_status))
        return e;
    if (auto e = read_text(j, "area", out.area))
        return e;
    if (auto e = read_text(j, "description", out.description))
        return e;
    if (auto e = read_text(j, "startDate", out.start_date))
        return e;
    if (auto e = read_text(j, "endDate", out.end_date))
        return e;
    if (auto e = read_text(j, "body", out.body))
        return e;
    return std::nullopt;
}

std::optional<std::string> from_json(const nlohmann::json& j, CreateAreaOptions& out) {
    if (auto e = require_object(j))
        return e;
    OptionalText title;
    if (auto e = read_text(j, "title", title))
        return e;
    if (!title)
        return std::string("title");
    out.title = *title;
    // The parser passed in decides which spellings count: "archived" is valid here, while "done",
    // valid for tasks and projects, returns "status".
    if (auto e = read_status(j, "status", out.status, parse_area_status))
        return e;
    if (auto e = read_text(j, "description", out.description))
        return e;
    return std::nullopt;
}

// For example, {"id": "a1", "status": "archived"} sets two fields and leaves title, description
// and body without a value, meaning unchanged; without the id it returns "id" before looking at
// the status.
std::optional<std::string> from_json(const nlohmann::json& j, AreaUpdate& out) {
    if (auto e = require_object(j))
        return e;
    OptionalText id;
    if (auto e = read_text(j, "id", id))
        return e;
    if (!id)
        return std::string("id");
    out.id = *id;
    if (auto e = read_text(j, "title", out.title))
        return e;
    if (auto e = read_status(j, "status", out.status, parse_area_status))
        return e;
    if (auto e = read_text(j, "description", out.description))
        return e;
    if (auto e = read_text(j, "body", out.body))
        return e;
    return std::nullopt;
}

}  // namespace pellix
