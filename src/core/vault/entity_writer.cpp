#include "vault/entity_writer.h"

#include "file_status.h"
#include "log.h"
#include "utf8_path.h"
#include "vault/atomic_write.h"
#include "vault/entity_file_name.h"
#include "vault/entity_file_update.h"
#include "vault/entity_id.h"
#include "vault/entity_parser.h"
#include "vault/front_matter_edit.h"
#include "vault/task_completion.h"
#include "vault/text_file.h"
#include "vault/utc_timestamp.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::writer";

// Another program may take a chosen name before our rename; then the next free name is tried.
constexpr int kMaxCreateAttempts = 100;

// Holds the writing flag up for one operation, whichever way it ends.
class WritingScope {
  public:
    explicit WritingScope(VaultManager& vault) : vault_(vault) { vault_.set_writing(true); }
    WritingScope(const WritingScope&) = delete;
    WritingScope& operator=(const WritingScope&) = delete;
    ~WritingScope() { vault_.set_writing(false); }

  private:
    VaultManager& vault_;
};

// A refused rename onto an existing name: another program took the name meanwhile.
bool is_name_taken(const VaultError& error) {
    return error.kind == VaultErrorKind::WriteError && error.os_error == EEXIST;
}

// Writes a new file under a free name in the directory; never replaces an existing file.
std::expected<std::string, VaultError> write_new_file(const std::string& directory,
                                                      const std::string& slug,
                                                      const std::string& content) {
    std::expected<void, VaultError> written;
    for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
        std::string path = join_vault_path(directory, unique_file_name(directory, slug));
        written = write_atomic(path, content, ExistingTarget::Refuse);
        if (written)
            return path;
        if (!is_name_taken(written.error()))
            break;
    }
    return std::unexpected(written.error());
}

template <typename Record>
std::expected<Record, VaultError> read_back_new_file(EntityKind kind, const std::string& path) {
    auto entity = parse_entity_file(kind, path);
    if (!entity) {
        std::remove(path.c_str());
        return std::unexpected(entity.error());
    }
    return std::get<Record>(std::move(*entity));
}

void add_text(YamlDocument& doc, std::string_view key, const OptionalText& text) {
    if (text)
        doc.set(key, doc.make_string(*text));
}

void add_change(FrontMatterChanges& changes, std::string key, const OptionalText& text) {
    if (!text)
        return;
    if (text->empty())
        changes.push_back({std::move(key), std::nullopt});
    else
        changes.push_back({std::move(key), *text});
}

// Whether a text read from a file is the text a caller wrote there. Reading a body back
// drops its leading blank lines, some trailing ones and carriage returns, so those are not
// differences.
bool same_text_read_back(std::string_view read, std::string_view written) {
    const auto canonical = [](std::string_view text) {
        std::string out;
        out.reserve(text.size());
        for (const char c : text)
            if (c != '\r')
                out.push_back(c);
        const auto first = out.find_first_not_of(" \t\n");
        if (first == std::string::npos)
            return std::string();
        const auto last = out.find_last_not_of(" \t\n");
        return out.substr(first, last - first + 1);
    };
    return canonical(read) == canonical(written);
}

// What an update asks of a file.
struct EntityEdit {
    FrontMatterChanges changes;
    OptionalText body;
    OptionalText title;  // also among the changes; kept here for the check below
    OptionalText expected_title;
    OptionalText expected_body;
};

// A title or body replaces the whole text, so writing it over a file that another program
// changed since the vault last read it would lose that program's text without anyone
// seeing it. Such a write is refused; the watcher brings the new text in, and the caller
// decides. A caller that says which text its edit started from is held to that text
// instead: the vault may have read the outside change before the caller saw it.
// The other fields are edited in place and keep whatever else the file holds.
template <typename Record>
std::expected<void, VaultError> ensure_text_unchanged(EntityKind kind, const Record& known,
                                                      std::string_view text,
                                                      const EntityEdit& edit) {
    if (!edit.title && !edit.body)
        return {};
    auto on_disk = parse_entity_text(kind, known.path, text);
    if (!on_disk)
        return {};  // the edit itself reports what is wrong with the file
    const auto& current = std::get<Record>(*on_disk);
    const bool title_moved =
        edit.title &&
        (edit.expected_title ? !same_text_read_back(current.title, *edit.expected_title)
                             : current.title != known.title);
    const bool body_moved =
        edit.body && (edit.expected_body ? !same_text_read_back(current.body, *edit.expected_body)
                                         : current.body != known.body);
    if (title_moved || body_moved)
        return std::unexpected(changed_on_disk(known.path));
    return {};
}

// Applies front-matter changes and a body to an existing file in one write (so no crash can
// leave half an update) and returns the record it now holds. The checks run on the text the
// write replaces, at the moment of writing, and the new text must read back as a record of
// its kind before it is written: a command never fails after it has written.
template <typename Record>
std::expected<Record, VaultError> rewrite_entity(EntityKind kind, const Record& known,
                                                 const EntityEdit& edit) {
    const auto body = edit.body ? std::optional<std::string_view>(*edit.body) : std::nullopt;
    auto written = rewrite_entity_file(
        known.path, [&](std::string_view current) -> std::expected<std::string, VaultError> {
            if (auto unchanged = ensure_text_unchanged(kind, known, current, edit); !unchanged)
                return std::unexpected(unchanged.error());
            auto text = edit_entity_text(known.path, std::string(current), edit.changes, body);
            if (!text)
                return text;
            if (auto entity = parse_entity_text(kind, known.path, *text); !entity)
                return std::unexpected(entity.error());
            return text;
        });
    if (!written)
        return std::unexpected(written.error());
    auto entity = parse_entity_text(kind, known.path, *written);
    if (!entity)
        return std::unexpected(entity.error());
    return std::get<Record>(std::move(*entity));
}

}  // namespace

std::expected<Task, VaultError> EntityWriter::create_task(const CreateTaskOptions& options) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    log::debug(kTarget, "Creating task: {}", options.title.value_or("(untitled)"));
    auto config = vault_.config();
    if (!config)
        return std::unexpected(config.error());
    WritingScope writing(vault_);

    YamlDocument doc = YamlDocument::empty_mapping();
    doc.set("title", doc.make_string(options.title.value_or("")));
    doc.set("status",
            doc.make_string(std::string(to_string(options.status.value_or(TaskStatus::Inbox)))));
    const std::string now = utc_timestamp();
    doc.set("created-at", doc.make_string(now));
    doc.set("updated-at", doc.make_string(now));
    if (options.project_id)
        doc.set("projects", doc.make_string_list({to_wiki_link(*options.project_id)}));
    if (options.area_id)
        doc.set("area", doc.make_string(to_wiki_link(*options.area_id)));
    add_text(doc, "due", options.due);
    add_text(doc, "scheduled", options.scheduled);
    add_text(doc, "defer-until", options.defer_until);
    add_text(doc, "recurrence", options.recurrence);
    add_text(doc, "reminder", options.reminder);

    auto content = render_entity_file(doc, "");
    if (!content)
        return std::unexpected(content.error());
    auto path =
        write_new_file(config->tasks_dir, slugify_title(options.title.value_or("")), *content);
    if (!path)
        return std::unexpected(path.error());
    auto task = read_back_new_file<Task>(EntityKind::Task, *path);
    if (!task)
        return task;
    vault_.insert_task(*task);
    log::info(kTarget, "Task created: {}", task->id);
    return task;
}

std::expected<Project, VaultError> EntityWriter::create_project(
    const CreateProjectOptions& options) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    log::debug(kTarget, "Creating project: {}", options.title);
    auto config = vault_.config();
    if (!config)
        return std::unexpected(config.error());
    WritingScope writing(vault_);

    YamlDocument doc = YamlDocument::empty_mapping();
    doc.set("title", doc.make_string(options.title));
    if (options.status)
        doc.set("status", doc.make_string(std::string(to_string(*options.status))));
    if (options.area_id)
        doc.set("area", doc.make_string(to_wiki_link(*options.area_id)));
    add_text(doc, "description", options.description);
    add_text(doc, "start-date", options.start_date);
    add_text(doc, "end-date", options.end_date);

    auto content = render_entity_file(doc, "");
    if (!content)
        return std::unexpected(content.error());
    auto path = write_new_file(config->projects_dir, slugify_title(options.title), *content);
    if (!path)
        return std::unexpected(path.error());
    auto project = read_back_new_file<Project>(EntityKind::Project, *path);
    if (!project)
        return project;
    vault_.insert_project(*project);
    log::info(kTarget, "Project created: {}", project->id);
    return project;
}

std::expected<Task, VaultError> EntityWriter::update_task(const TaskUpdate& update) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    log::debug(kTarget, "Updating task: {}", update.id);
    auto current = vault_.get_task(update.id);
    if (!current)
        return std::unexpected(current.error());
    WritingScope writing(vault_);

    EntityEdit edit;
    edit.body = update.body;
    edit.title = update.title;
    edit.expected_title = update.expected_title;
    edit.expected_body = update.expected_body;
    FrontMatterChanges& changes = edit.changes;
    if (update.title)
        changes.push_back({"title", *update.title});
    if (update.status)
        changes.push_back({"status", std::string(to_string(*update.status))});
    add_change(changes, "project", update.project);
    add_change(changes, "area", update.area);
    add_change(changes, "scheduled", update.scheduled);
    add_change(changes, "due", update.due);
    add_change(changes, "defer-until", update.defer_until);
    add_change(changes, "recurrence", update.recurrence);
    // COUNT counts from the first occurrence of the rule as it was set; a new rule starts anew.
    if (update.recurrence && current->recurrence_start)
        changes.push_back({"recurrence-start", std::nullopt});
    add_change(changes, "recurrence-from", update.recurrence_from);
    add_change(changes, "reminder", update.reminder);

    auto task = rewrite_entity<Task>(EntityKind::Task, *current, edit);
    if (!task)
        return task;
    vault_.insert_task(*task);
    log::info(kTarget, "Task updated: {}", task->id);
    return task;
}

std::expected<CompletedTask, VaultError> EntityWriter::complete_task(const std::string& id,
                                                                     Date today) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    auto current = vault_.get_task(id);
    if (!current)
        return std::unexpected(current.error());
    auto plan = plan_repeat_completion(*current, today);
    if (!plan) {
        TaskUpdate update;
        update.id = id;
        update.status = TaskStatus::Done;
        auto task = update_task(update);
        if (!task)
            return std::unexpected(task.error());
        return CompletedTask{std::move(*task), std::nullopt};
    }
    log::debug(kTarget, "Completing repeating task: {}", id);
    WritingScope writing(vault_);
    EntityEdit edit;
    edit.changes = std::move(plan->changes);
    auto task = rewrite_entity<Task>(EntityKind::Task, *current, edit);
    if (!task)
        return std::unexpected(task.error());
    vault_.insert_task(*task);
    log::info(kTarget, "Repeating task completed: {}, back on {}", task->id,
              format_date(plan->next));
    return CompletedTask{std::move(*task), plan->next};
}

std::expected<Project, VaultError> EntityWriter::update_project(const ProjectUpdate& update) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    log::debug(kTarget, "Updating project: {}", update.id);
    auto current = vault_.get_project(update.id);
    if (!current)
        return std::unexpected(current.error());
    WritingScope writing(vault_);

    EntityEdit edit;
    edit.body = update.body;
    edit.title = update.title;
    FrontMatterChanges& changes = edit.changes;
    if (update.title)
        changes.push_back({"title", *update.title});
    if (update.status)
        changes.push_back({"status", std::string(to_string(*update.status))});
    add_change(changes, "area", update.area);
    add_change(changes, "description", update.description);
    add_change(changes, "start-date", update.start_date);
    add_change(changes, "end-date", update.end_date);

    auto project = rewrite_entity<Project>(EntityKind::Project, *current, edit);
    if (!project)
        return project;
    vault_.insert_project(*project);
    log::info(kTarget, "Project updated: {}", project->id);
    return project;
}

std::expected<void, VaultError> EntityWriter::delete_task(const std::string& id, bool permanent) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    log::debug(kTarget, "Deleting task: {} (permanent: {})", id, permanent);
    auto task = vault_.get_task(id);
    if (!task)
        return std::unexpected(task.error());
    WritingScope writing(vault_);

    if (permanent) {
        if (const int error = remove_file_path(task->path); error != 0)
            return std::unexpected(
                VaultError::write_error(task->path, "Failed to delete: " + os_error_text(error)));
        log::info(kTarget, "Task permanently deleted: \"{}\" | Path: {}", task->title, task->path);
    } else {
        if (auto trashed = platform_.move_to_trash(path_from_utf8(task->path)); !trashed)
            return std::unexpected(
                VaultError::write_error(task->path, "Failed to move to trash: " + trashed.error()));
        log::info(kTarget, "Task trashed: \"{}\" | Path: {}", task->title, task->path);
    }
    vault_.remove_task_by_path(task->path);
    return {};
}

}  // namespace pellix
