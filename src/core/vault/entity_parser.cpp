/*
 * Turns the text of a vault file into a Task, Project or Area record, or into an error. The text
 * is split into front matter and body, the front matter is parsed into a list of fields, and a
 * decode function per kind moves values out of that list into the record. Inside the file a bad
 * field travels as a thrown DecodeFailure; it is caught before the public functions return, so
 * callers get a std::expected or an optional text. The same decode functions serve both parsing
 * and describe_field_problem, which keeps the explanation in step with the rule that rejected the
 * file.
 */
#include "vault/entity_parser.h"

#include "fs/text_file.h"
#include "vault/entity_id.h"
#include "vault/front_matter.h"
#include "vault/front_matter_fields.h"
#include "vault/recurrence.h"
#include "vault/reminder_time.h"

#include <fmt/format.h>

namespace pellix {
namespace {

// Decoding failure of a front-matter mapping. The entity error never reports it; the list of
// files that cannot be read shows it, so the user learns which field to mend.
struct DecodeFailure {
    // A whole sentence for the user, naming the key as it is spelled in the file.
    std::string problem;
};

using Kind = FieldValue::Kind;

// The first entry with this exact key, null values included.
FieldValue* entry(FrontMatterFields& map, std::string_view key) {
    // A linear search, so when a key occurs twice the earlier entry wins and the later one is
    // ignored.
    for (auto& [name, value] : map)
        if (name == key)
            return &value;
    return nullptr;
}

// The first entry with this exact key; null values count as absent.
FieldValue* lookup(FrontMatterFields& map, std::string_view key) {
    FieldValue* value = entry(map, key);
    return value && value->kind != Kind::Null ? value : nullptr;
}

// Absent and null both give nothing, while a value of another kind, such as a list, throws. The
// text is moved out of the map, so a second call for the same key would find a moved-from string.
OptionalText optional_text(FrontMatterFields& map, std::string_view key) {
    FieldValue* value = lookup(map, key);
    if (!value)
        return std::nullopt;
    if (value->kind != Kind::Text)
        throw DecodeFailure{fmt::format("The field {} must hold text", key)};
    return std::move(value->text);  // each key is decoded once
}

// Builds the failure without throwing it, so the caller's throw stays visible. It tells "status:"
// with nothing after it (has no value) from a file with no status line at all (is missing), which
// lookup treats alike.
DecodeFailure missing(FrontMatterFields& map, std::string_view key) {
    return DecodeFailure{entry(map, key) ? fmt::format("The required field {} has no value", key)
                                         : fmt::format("The required field {} is missing", key)};
}

// An empty text passes: the requirement is that the key holds text, not that the text says
// something. A file for an untitled task depends on this.
std::string required_text(FrontMatterFields& map, std::string_view key) {
    auto text = optional_text(map, key);
    if (!text)
        throw missing(map, key);
    return *text;
}

// Reads a list in which each item must be text; one null or nested item rejects the whole field
// instead of being skipped. An empty list comes back as an empty vector, which differs from
// nothing, the result for an absent key.
std::optional<std::vector<std::string>> optional_text_list(FrontMatterFields& map,
                                                           std::string_view key) {
    FieldValue* value = lookup(map, key);
    if (!value)
        return std::nullopt;
    const auto not_a_list = [&] {
        return DecodeFailure{fmt::format("The field {} must be a list of texts", key)};
    };
    if (value->kind != Kind::List)
        throw not_a_list();
    std::vector<std::string> out;
    out.reserve(value->items.size());
    for (FieldValue& item : value->items) {
        if (item.kind != Kind::Text)
            throw not_a_list();
        out.push_back(std::move(item.text));
    }
    return out;
}

// Every spelling of a status enumeration, in declaration order, for messages: its values run
// from 0 up to the first that has no spelling.
template <typename Status>
std::string spellings_of() {
    // The loop ends only at an empty name, so to_string must return an empty view for the first
    // value past the last enumerator, and the enumerators must run from 0 without gaps. A gap
    // would cut the list short.
    std::string out;
    for (int i = 0;; ++i) {
        const std::string_view name = to_string(static_cast<Status>(i));
        if (name.empty())
            return out;
        if (i > 0)
            out += ", ";
        out += name;
    }
}

// Status is named by the caller, since it cannot be deduced from the arguments; Parse must turn a
// text into an optional-like Status. An unknown spelling throws instead of counting as absent, so
// a mistyped status is not silently dropped.
template <typename Status, typename Parse>
std::optional<Status> optional_status(FrontMatterFields& map, Parse parse) {
    auto text = optional_text(map, "status");
    if (!text)
        return std::nullopt;
    auto status = parse(*text);
    if (!status)
        throw DecodeFailure{
            fmt::format("The status \"{}\" is not one of: {}", *text, spellings_of<Status>())};
    return status;
}

// Fields are decoded in the order written here and the first bad one throws, so a file with no
// title and a wrong status is reported for its title alone. Unlike a project or an area, a task
// must have a status.
Task decode_task(FrontMatterFields& map) {
    Task task;
    task.title = required_text(map, "title");
    auto status = optional_status<TaskStatus>(map, parse_task_status);
    if (!status)
        throw missing(map, "status");
    task.status = *status;
    task.created_at = optional_text(map, "created-at");
    task.updated_at = optional_text(map, "updated-at");
    task.completed_at = optional_text(map, "completed-at");
    task.due = optional_text(map, "due");
    task.scheduled = optional_text(map, "scheduled");
    task.defer_until = optional_text(map, "defer-until");
    task.area = optional_text(map, "area");
    // The record has room for one project: a list of A and B gives A, and an empty list leaves the
    // project unset.
    if (auto projects = optional_text_list(map, "projects"); projects && !projects->empty())
        task.project = projects->front();
    task.recurrence = optional_text(map, "recurrence");
    task.recurrence_from = optional_text(map, "recurrence-from");
    task.recurrence_start = optional_text(map, "recurrence-start");
    if (auto done = optional_text_list(map, "completed-instances"))
        task.completed_instances = std::move(*done);
    task.reminder = optional_text(map, "reminder");
    // A rule that cannot be used leaves an ordinary task; the reason is shown with the files
    // that need attention.
    if (task.recurrence)
        if (auto parts = parse_recurrence(*task.recurrence); !parts)
            task.recurrence_problem = parts.error();
    if (task.reminder)
        if (auto moment = reminder_moment(*task.reminder); !moment)
            task.reminder_problem = moment.error();
    return task;
}

// Only the title is required. An absent status stays unset, but one that is present must still be
// a known spelling.
Project decode_project(FrontMatterFields& map) {
    Project project;
    project.title = required_text(map, "title");
    project.status = optional_status<ProjectStatus>(map, parse_project_status);
    project.area = optional_text(map, "area");
    project.start_date = optional_text(map, "start-date");
    project.end_date = optional_text(map, "end-date");
    project.description = optional_text(map, "description");
    project.blocked_by = optional_text_list(map, "blocked-by");
    return project;
}

Area decode_area(FrontMatterFields& map) {
    Area area;
    area.title = required_text(map, "title");
    area.status = optional_status<AreaStatus>(map, parse_area_status);
    area.area_type = optional_text(map, "type");
    area.description = optional_text(map, "description");
    return area;
}

}  // namespace

// Each way of failing here gives the same fixed message with the path, whether the front matter is
// absent, unreadable or holds a bad field. The path is not opened; it only supplies the record's
// path and id.
std::expected<Entity, VaultError> parse_entity_text(EntityKind kind, const std::string& path,
                                                    std::string_view text) {
    const auto fail = [&] {
        return std::unexpected(
            VaultError::parse_error(path, std::string(kFrontMatterParseFailure)));
    };
    // Most files have no CR: split them by reference; the rest by the copying split.
    SplitFile copied;
    // Both views point into memory owned elsewhere: the caller's text on the first branch, the
    // local copied on the second. That is why copied is declared outside the branches and the body
    // is turned into a string of its own below.
    std::optional<std::string_view> front_matter;
    std::string_view body;
    if (auto view = split_front_matter_view(text)) {
        front_matter = view->front_matter;
        body = view->body;
    } else {
        copied = split_front_matter(text);
        front_matter = copied.front_matter;
        body = copied.body;
    }
    if (!front_matter)
        return fail();

    std::optional<FrontMatterFields> fields = parse_front_matter_fields(*front_matter);
    if (!fields)
        return fail();
    FrontMatterFields& map = *fields;

    try {
        // The id depends on the path text alone, so editing a file keeps its id and moving it
        // gives a new one.
        std::string id = entity_id_for_path(path);
        switch (kind) {
            case EntityKind::Task: {
                Task task = decode_task(map);
                task.id = std::move(id);
                task.path = path;
                task.body = std::string(body);
                return task;
            }
            case EntityKind::Project: {
                Project project = decode_project(map);
                project.id = std::move(id);
                project.path = path;
                project.body = std::string(body);
                return project;
            }
            case EntityKind::Area: {
                Area area = decode_area(map);
                area.id = std::move(id);
                area.path = path;
                area.body = std::string(body);
                return area;
            }
        }
    } catch (const DecodeFailure&) {
        // DecodeFailure does not derive from std::exception, so it needs this handler of its own.
        // Its text is dropped here; describe_field_problem decodes again to obtain it.
        return fail();
    } catch (const std::exception&) {
        return fail();
    }
    // Reached only when kind holds a value outside the three enumerators, since each case above
    // returns.
    return fail();
}

// Decodes the fields just as parsing does and throws the record away; only the exception matters.
// The body plays no part, so the front matter alone is enough.
std::optional<std::string> describe_field_problem(EntityKind kind, std::string_view front_matter) {
    std::optional<FrontMatterFields> fields = parse_front_matter_fields(front_matter);
    if (!fields)
        return std::nullopt;
    try {
        switch (kind) {
            case EntityKind::Task:
                decode_task(*fields);
                break;
            case EntityKind::Project:
                decode_project(*fields);
                break;
            case EntityKind::Area:
                decode_area(*fields);
                break;
        }
    } catch (const DecodeFailure& failure) {
        return failure.problem;
    }
    return std::nullopt;
}

std::expected<Entity, VaultError> parse_entity_file(EntityKind kind, const std::string& path) {
    // A buffer of its own per file: a per-thread one would be freed before its destructor runs
    // when a scan's worker thread ends, with the Windows toolchain's thread-local storage.
    std::string buffer;
    auto read = read_entity_file_into(path, buffer);
    if (!read) {
        // A file that is gone gets an error kind of its own, so callers can tell it from one that
        // exists but cannot be read.
        if (read.error().not_found)
            return std::unexpected(VaultError::file_not_found(path));
        return std::unexpected(VaultError::read_error(path, read.error().message));
    }
    return parse_entity_text(kind, path, buffer);
}

namespace {
// Record and kind must name the same entity: std::get throws std::bad_variant_access when the
// variant holds another type.
template <typename Record>
std::expected<Record, VaultError> parse_as(EntityKind kind, const std::string& path) {
    auto entity = parse_entity_file(kind, path);
    if (!entity)
        return std::unexpected(entity.error());
    return std::get<Record>(std::move(*entity));
}
}  // namespace

std::expected<Task, VaultError> parse_task_file(const std::string& path) {
    return parse_as<Task>(EntityKind::Task, path);
}
std::expected<Project, VaultError> parse_project_file(const std::string& path) {
    return parse_as<Project>(EntityKind::Project, path);
}
std::expected<Area, VaultError> parse_area_file(const std::string& path) {
    return parse_as<Area>(EntityKind::Area, path);
}

}  // namespace pellix
