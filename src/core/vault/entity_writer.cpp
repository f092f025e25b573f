/*
 * Carries out requests to create, change, complete, rename and delete entities by editing their
 * files, then brings the vault's memory in line. A new entity is rendered as YAML front matter,
 * written under a free name and read back; an update is computed from the text on disk at the
 * moment of writing and checked before it replaces that text. Memory is changed after the file
 * operation has succeeded, and a WritingScope opened before the first write lasts until memory has
 * followed. A rename spans many files, so it keeps each earlier text and puts the files back when
 * a step fails.
 */
#include "vault/entity_writer.h"

#include "fs/file_status.h"
#include "fs/text_file.h"
#include "fs/utf8_path.h"
#include "log.h"
#include "vault/atomic_write.h"
#include "vault/entity_file_name.h"
#include "vault/entity_file_update.h"
#include "vault/entity_id.h"
#include "vault/entity_parser.h"
#include "vault/file_move.h"
#include "vault/front_matter_edit.h"
#include "vault/reference_rename.h"
#include "vault/step_journal.h"
#include "vault/task_completion.h"
#include "vault/task_conflict_diff.h"
#include "vault/utc_timestamp.h"
#include "vault/writing_scope.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <type_traits>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::writer";

// Another program may take a chosen name before our rename; then the next free name is tried.
constexpr int kMaxCreateAttempts = 100;

// A refused rename onto an existing name: another program took the name meanwhile.
bool is_name_taken(const VaultError& error) {
    // Both parts are needed: other write errors share the kind, and only EEXIST means that trying
    // another name can help.
    return error.kind == VaultErrorKind::WriteError && error.os_error == EEXIST;
}

// Writes a new file under a free name in the directory; never replaces an existing file.
std::expected<std::string, VaultError> write_new_file(const std::string& directory,
                                                      const std::string& slug,
                                                      const std::string& content) {
    // Declared outside the loop so that the last error is still there to return once the attempts
    // are used up.
    std::expected<void, VaultError> written;
    for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
        // The name is chosen afresh on each attempt, because the directory has changed since the
        // last choice.
        std::string path = join_vault_path(directory, unique_file_name(directory, slug));
        written = write_atomic(path, content, ExistingTarget::Refuse);
        if (written) {
            // Recorded once the file really exists, so a refused attempt leaves no entry in the
            // journal.
            record_creation(path, content);
            return path;
        }
        // A full disk or a missing directory would refuse the next name as well, so any other
        // error ends the loop at once.
        if (!is_name_taken(written.error()))
            break;
    }
    return std::unexpected(written.error());
}

// Parses the file just written, so the record that enters memory is the one a later read of the
// file would give. A file that does not parse is deleted again, and a failed creation leaves no
// entity behind that the caller was not told of.
template <typename Record>
std::expected<Record, VaultError> read_back_new_file(EntityKind kind, const std::string& path) {
    auto entity = parse_entity_file(kind, path);
    if (!entity) {
        std::remove(path.c_str());
        // write_new_file has already recorded the creation, so the removal is recorded too and the
        // journal matches the disk.
        record_removal(path, {}, std::nullopt);
        return std::unexpected(entity.error());
    }
    return std::get<Record>(std::move(*entity));
}

// For new files: an absent option writes no key, while an empty text is written as an empty
// string. add_change treats empty differently.
void add_text(YamlDocument& doc, std::string_view key, const OptionalText& text) {
    if (text)
        doc.set(key, doc.make_string(*text));
}

// An update field has three states. Absent leaves the key alone, an empty text asks for the key to
// be removed (a change without a value), and any other text sets it. For due: nothing keeps the
// date, "" clears it, "2025-03-01" replaces it.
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
    // Drops every carriage return, then trims blanks, tabs and newlines at both ends. "\r\n\nBuy
    // milk\r\n" becomes "Buy milk", and a text of blanks alone equals an empty one. Whitespace
    // between the first and last visible characters still counts as a difference.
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
    // Front-matter keys with their new values; an entry without a value removes its key.
    FrontMatterChanges changes;
    OptionalText body;
    OptionalText title;  // also among the changes; kept here for the check below
    // The text the caller's edit started from. Each of these two is looked at only when its
    // counterpart, title or body, is being written.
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
    // Changes to other fields alone cannot overwrite a title or body, so they skip the extra
    // parse.
    if (!edit.title && !edit.body)
        return {};
    auto on_disk = parse_entity_text(kind, known.path, text);
    if (!on_disk)
        return {};  // the edit itself reports what is wrong with the file
    const auto& current = std::get<Record>(*on_disk);
    // Say memory and disk both hold "Plan B" while the caller started from "Plan A". With
    // expected_title set to "Plan A" the edit is refused; without it, disk equals memory and the
    // edit goes ahead. The comparison with known is exact, since both texts came from the same
    // parser, whereas a caller's text needs the looser one.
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
    // A view into edit.body, which outlives the call below; nothing here means the edit carries no
    // new body.
    const auto body = edit.body ? std::optional<std::string_view>(*edit.body) : std::nullopt;
    auto written = rewrite_entity_file(
        known.path, [&](std::string_view current) -> std::expected<std::string, VaultError> {
            // Runs first, on the text about to be replaced. Checking earlier, outside this
            // callback, would leave time for another program to change the file between check and
            // write.
            if (auto unchanged = ensure_text_unchanged(kind, known, current, edit); !unchanged)
                return std::unexpected(unchanged.error());
            auto text = edit_entity_text(known.path, std::string(current), edit.changes, body);
            if (!text)
                return text;
            // Parsed only to see that it can be: returning an error from the callback stops the
            // update before the new text is written.
            if (auto entity = parse_entity_text(kind, known.path, *text); !entity)
                return std::unexpected(entity.error());
            return text;
        });
    if (!written)
        return std::unexpected(written.error());
    // The record is built from the text that was written, not by patching known, so it also picks
    // up fields that another program had changed in the file.
    auto entity = parse_entity_text(kind, known.path, *written);
    if (!entity)
        return std::unexpected(entity.error());
    return std::get<Record>(std::move(*entity));
}

// The file edit of a task update.
EntityEdit task_edit(const TaskUpdate& update, const Task& current) {
    // The title goes in twice: as a front-matter change, which does the writing, and as
    // edit.title, which makes ensure_text_unchanged guard it. Setting only the first would skip
    // that check.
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
    if (update.recurrence && current.recurrence_start)
        changes.push_back({"recurrence-start", std::nullopt});
    add_change(changes, "recurrence-from", update.recurrence_from);
    add_change(changes, "reminder", update.reminder);
    return edit;
}

// The update that gives the original the copy's value of each field in `take` that differs;
// a field the copy lacks is cleared. Only the differing fields are named, so the others keep
// their lines.
std::expected<TaskUpdate, VaultError> taken_from_copy(const Task& original, const Task& copy,
                                                      const std::vector<std::string>& take) {
    // An update that starts out empty changes nothing, so a field that is not named or does not
    // differ stays absent and its line in the file is left as it is.
    TaskUpdate update;
    update.id = original.id;
    for (const std::string& field : take) {
        // An unknown name fails the whole request, and this happens before either file is touched.
        if (std::ranges::find(kConflictFields, std::string_view(field)) ==
            std::end(kConflictFields))
            return std::unexpected(VaultError::validation("take", "Unknown field: " + field));
        OptionalText value = conflict_field_value(copy, field);
        if (value == conflict_field_value(original, field))
            continue;
        // A value the copy lacks becomes an empty text, which add_change later turns into the
        // removal of the key. An absent value here would mean "leave alone" and the original would
        // keep its own.
        const std::string text = value.value_or("");
        if (field == "title") {
            update.title = text;
            // Holds the write to the title that was compared with the copy, so a change made on
            // disk in the meantime is refused and not overwritten. The body below is treated the
            // same way.
            update.expected_title = original.title;
        } else if (field == "status") {
            update.status = copy.status;
        } else if (field == "scheduled") {
            update.scheduled = text;
        } else if (field == "due") {
            update.due = text;
        } else if (field == "deferUntil") {
            update.defer_until = text;
        } else if (field == "project") {
            update.project = text;
        } else if (field == "area") {
            update.area = text;
        } else if (field == "body") {
            update.body = text;
            update.expected_body = original.body;
        }
    }
    return update;
}

// An empty body still counts, because the test is whether a body was given: emptying the text of a
// file is a change.
bool changes_anything(const EntityEdit& edit) {
    return !edit.changes.empty() || edit.body;
}

// The name a file gets while its entity has no title: "untitled.md" or "untitled-{n}.md".
bool has_untitled_name(std::string_view path) {
    // Either separator ends the directory part, whatever the platform, as in directory_of.
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!name.ends_with(".md"))
        return false;
    name.remove_suffix(3);
    if (name == "untitled")
        return true;
    // Nine is the length of "untitled-", so a name with nothing after the dash does not match.
    if (!name.starts_with("untitled-") || name.size() == 9)
        return false;
    // "untitled-12.md" leaves "12" and matches; "untitled-plans.md" leaves "plans" and does not,
    // so a title that merely starts with the word keeps its file name.
    return name.substr(9).find_first_not_of("0123456789") == std::string_view::npos;
}

// A bare file name such as "a.md" belongs to the current directory, hence the ".".
std::string directory_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A file still named for an empty title takes the name of its first title; any other name
// stays. The record comes back under its new path and id, or unchanged when the name stays
// (a failed move is logged: the title itself was saved).
template <typename Record>
Record follow_title(Record record) {
    // A title that itself gives the slug "untitled" would only move the file from one placeholder
    // name to another, so the file stays.
    const std::string slug = slugify_title(record.title);
    if (!has_untitled_name(record.path) || slug == "untitled")
        return record;
    const std::string directory = directory_of(record.path);
    // The same race as in write_new_file: between choosing a name and moving the file, another
    // program may take it. The move refuses to replace, and the next round asks for a fresh name.
    // When the attempts run out, the record keeps its old path.
    for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
        const std::string target = join_vault_path(directory, unique_file_name(directory, slug));
        const int error = move_file_no_replace(record.path, target);
        if (error == EEXIST)
            continue;
        if (error != 0) {
            log::warn(kTarget, "Could not rename {} to {}: {}", record.path, target,
                      os_error_text(error));
            return record;
        }
        log::info(kTarget, "Renamed {} to {}", record.path, target);
        // The file is read back only while a step is being recorded, since the journal alone needs
        // its text. If that read fails, an empty text is recorded.
        if (step_recording())
            record_move(record.path, target, read_utf8_file(target).value_or(std::string()));
        // Path and id change together because the id is a hash of the path. The caller must drop
        // the entry stored under the old path, which store does.
        record.path = target;
        record.id = entity_id_for_path(target);
        return record;
    }
    return record;
}

// Resolved at compile time. Whatever is neither Task nor Project counts as an Area, so a further
// record type would need a branch here and in store.
template <typename Record>
constexpr EntityKind kind_of() {
    if constexpr (std::is_same_v<Record, Task>)
        return EntityKind::Task;
    else if constexpr (std::is_same_v<Record, Project>)
        return EntityKind::Project;
    else
        return EntityKind::Area;
}

// Puts a record into the vault; one that moved to a new file leaves its old path.
template <typename Record>
void store(VaultManager& vault, const std::string& old_path, const Record& record) {
    // Without this, memory would list the entity twice after a move: once under the old path and
    // once under the new one, with different ids.
    if (record.path != old_path)
        vault.remove_by_path(kind_of<Record>(), old_path);
    if constexpr (std::is_same_v<Record, Task>)
        vault.insert_task(record);
    else if constexpr (std::is_same_v<Record, Project>)
        vault.insert_project(record);
    else
        vault.insert_area(record);
}

// One file a rename rewrote: what it held before, what it holds now.
struct RewrittenFile {
    EntityKind kind;
    std::string path;
    // put_back needs both texts: after shows whether the file is still as the rename left it, and
    // before is what it gets back.
    std::string before;
    std::string after;
};

// Rewrites the references to `old_title` under the keys; nothing when the file holds none.
std::expected<std::optional<RewrittenFile>, VaultError> rewrite_references(
    EntityKind kind, const std::string& path, const std::vector<std::string_view>& keys,
    std::string_view old_title, std::string_view new_title) {
    // Filled in by the callback below and read once the rewrite has returned.
    std::string before;
    bool changed = false;
    auto written = rewrite_entity_file(
        path, [&](std::string_view current) -> std::expected<std::string, VaultError> {
            // Both variables are set afresh at the start of the callback, so they describe the
            // text it was last given and not an earlier run.
            before = std::string(current);
            changed = false;
            // The file was chosen from memory, where it was a valid record. If it no longer parses
            // as one, another program has changed it, and the rename stops instead of editing it.
            if (auto entity = parse_entity_text(kind, path, current); !entity)
                return std::unexpected(changed_on_disk(path));
            // The edit works on the YAML, so a reference counts only as the value of one of the
            // keys; the same title in another field or in the body is left alone. The call stands
            // to the left of || so that each key is still processed after an earlier one has
            // changed.
            auto text = edit_front_matter_text_with(before, [&](YamlDocument& doc) {
                for (const auto key : keys)
                    changed = rename_references_in(doc, key, old_title, new_title) || changed;
            });
            // An error is passed on; otherwise nothing was renamed, and the original text is
            // returned so that the edit's own rendering does not reach the file.
            if (!text || !changed)
                return text ? before : text;
            return text;
        });
    if (!written)
        return std::unexpected(written.error());
    if (!changed)
        return std::nullopt;
    // Moves both texts out, which is possible because the callback that fills before has finished
    // by now.
    return RewrittenFile{kind, path, std::move(before), std::move(*written)};
}

// Gives each rewritten file its earlier text back, unless another program changed it since;
// returns the files that could not be put back.
std::vector<std::string> put_back(const std::vector<RewrittenFile>& files) {
    std::vector<std::string> failed;
    // Works backwards through the rename, so the entity's own file, the first one written, is
    // restored last. One failure does not stop the rest; its path is collected instead.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        auto restored = rewrite_entity_file(
            it->path, [&](std::string_view current) -> std::expected<std::string, VaultError> {
                if (current != it->after)
                    return std::unexpected(changed_on_disk(it->path));
                return it->before;
            });
        if (!restored) {
            log::error(kTarget, "Could not put back {}: {}", it->path, restored.error().text());
            failed.push_back(it->path);
        }
    }
    return failed;
}

// Touches A to Z only, whatever the locale; it is used for entity type names in log lines, not for
// titles.
std::string lower_case(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string joined(const std::vector<std::string>& paths) {
    return paths.empty() ? std::string("none") : fmt::format("{}", fmt::join(paths, ", "));
}

// Parses the text kept in memory without opening the file again, so the record matches what the
// rename wrote. Record must fit kind, as std::get requires.
template <typename Record>
std::expected<Record, VaultError> read_back(EntityKind kind, const RewrittenFile& file) {
    auto entity = parse_entity_text(kind, file.path, file.after);
    if (!entity)
        return std::unexpected(entity.error());
    return std::get<Record>(std::move(*entity));
}

}  // namespace

// Builds the front matter, writes it under a name taken from the title, reads the file back and
// only then adds the task to memory. Any failure on the way returns before memory is touched. An
// untitled task is allowed; follow_title gives its file a proper name once a title arrives.
std::expected<Task, VaultError> EntityWriter::create_task(const CreateTaskOptions& options) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    log::debug(kTarget, "Creating task: {}", options.title.value_or("(untitled)"));
    auto config = vault_.config();
    if (!config)
        return std::unexpected(config.error());
    // Opened before the first write and held until the function returns, so it also covers the
    // insertion into memory.
    WritingScope writing(vault_);

    YamlDocument doc = YamlDocument::empty_mapping();
    // Title and status are written even when the caller gave neither, because decode_task rejects
    // a task without them.
    doc.set("title", doc.make_string(options.title.value_or("")));
    doc.set("status",
            doc.make_string(std::string(to_string(options.status.value_or(TaskStatus::Inbox)))));
    // Taken once, so created-at and updated-at of a new task are exactly equal.
    const std::string now = utc_timestamp();
    doc.set("created-at", doc.make_string(now));
    doc.set("updated-at", doc.make_string(now));
    // Written as a list with one link, because the decoder expects the key to hold a list and
    // takes its first item.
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
    // Tasks, projects and areas each have a configured directory, and uniqueness is sought within
    // that directory only.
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

// Follows the same steps as create_task, but with a required title and an optional status: when
// none is given no status line is written, and the record reads back without one.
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

// Areas take the path of the other two creations: render, write under a free name, read back,
// insert. Status and description are left out of the file when absent.
std::expected<Area, VaultError> EntityWriter::create_area(const CreateAreaOptions& options) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    log::debug(kTarget, "Creating area: {}", options.title);
    auto config = vault_.config();
    if (!config)
        return std::unexpected(config.error());
    WritingScope writing(vault_);

    YamlDocument doc = YamlDocument::empty_mapping();
    doc.set("title", doc.make_string(options.title));
    if (options.status)
        doc.set("status", doc.make_string(std::string(to_string(*options.status))));
    add_text(doc, "description", options.description);

    auto content = render_entity_file(doc, "");
    if (!content)
        return std::unexpected(content.error());
    auto path = write_new_file(config->areas_dir, slugify_title(options.title), *content);
    if (!path)
        return std::unexpected(path.error());
    auto area = read_back_new_file<Area>(EntityKind::Area, *path);
    if (!area)
        return area;
    vault_.insert_area(*area);
    log::info(kTarget, "Area created: {}", area->id);
    return area;
}

// Finds the task in memory by id, but edits the text that is on disk. The task returned may carry
// another id than update.id, when its first title moved an untitled file; callers should go on
// with the returned one.
std::expected<Task, VaultError> EntityWriter::update_task(const TaskUpdate& update) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    log::debug(kTarget, "Updating task: {}", update.id);
    auto current = vault_.get_task(update.id);
    if (!current)
        return std::unexpected(current.error());
    WritingScope writing(vault_);

    // The task from memory has two uses: it says which text the vault last saw, and whether an old
    // recurrence-start has to be cleared.
    auto task = rewrite_entity<Task>(EntityKind::Task, *current, task_edit(update, *current));
    if (!task)
        return task;
    *task = follow_title(std::move(*task));
    // current still holds the path from before the update, which is how store notices that the
    // file has moved.
    store(vault_, current->path, *task);
    log::info(kTarget, "Task updated: {}", task->id);
    return task;
}

// A task that repeats is not set to done: its plan supplies the front-matter changes and the next
// date. Without a plan the task is completed for good through update_task, and the result carries
// no next date.
std::expected<CompletedTask, VaultError> EntityWriter::complete_task(const std::string& id,
                                                                     Date today) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    auto current = vault_.get_task(id);
    if (!current)
        return std::unexpected(current.error());
    auto plan = plan_repeat_completion(*current, today);
    if (!plan) {
        // Names only the status, so the other fields are not part of the request. update_task
        // opens its own writing scope, which is why the one below is opened only for the repeating
        // case.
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
    // The plan's changes go in as they are, with no title or body, so ensure_text_unchanged has
    // nothing to compare.
    edit.changes = std::move(plan->changes);
    auto task = rewrite_entity<Task>(EntityKind::Task, *current, edit);
    if (!task)
        return std::unexpected(task.error());
    // A plain insertion is enough: no title changed here, so the file keeps its path and id and no
    // old entry has to go.
    vault_.insert_task(*task);
    log::info(kTarget, "Repeating task completed: {}, back on {}", task->id,
              format_date(plan->next));
    return CompletedTask{std::move(*task), plan->next};
}

// Works as update_task does, except that there is no expected title or body to give: a new title
// or body is held to the text the vault last read.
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
    *project = follow_title(std::move(*project));
    store(vault_, current->path, *project);
    log::info(kTarget, "Project updated: {}", project->id);
    return project;
}

// Copies the chosen fields from the conflict copy into the original, then moves the copy to the
// trash. With an empty take, or with fields that do not differ, the original is not rewritten and
// only the copy goes.
std::expected<Task, VaultError> EntityWriter::resolve_task_conflict(
    const std::string& id, const std::string& copy_id, const std::vector<std::string>& take) {
    log::debug(kTarget, "Resolving the conflict of task {} with copy {}", id, copy_id);
    // The originals used below live inside diff, which therefore has to last until the end of the
    // function.
    auto diff = vault_.get_task_conflict(id, copy_id);
    if (!diff)
        return std::unexpected(diff.error());
    const Task& original = diff->original;
    const Task& copy = diff->copy;
    auto update = taken_from_copy(original, copy, take);
    if (!update)
        return std::unexpected(update.error());
    // One writing scope for both files: the watcher sees the resolution whole.
    WritingScope writing(vault_);

    // Stands in for the result when nothing needs to be written, so that the code after the branch
    // has a path and id either way.
    Task resolved = original;
    // Skipping an empty edit spares the file a rewrite that would change nothing.
    if (const EntityEdit edit = task_edit(*update, original); changes_anything(edit)) {
        auto task = rewrite_entity<Task>(EntityKind::Task, original, edit);
        if (!task)
            return task;
        vault_.insert_task(*task);
        resolved = std::move(*task);
    }
    // The original holds the chosen values before the copy goes; a copy that cannot be moved
    // stays, still linked, and the resolution can simply be made again.
    if (auto trashed = remove_entity_file(copy.path, false); !trashed)
        return std::unexpected(trashed.error());
    vault_.remove_task_by_path(copy.path);
    log::info(kTarget, "Conflict resolved: {} kept, copy {} trashed", resolved.path, copy.path);
    // As handed out: with the copies still waiting their turn.
    return vault_.get_task(resolved.id);
}

// The area counterpart of update_project: the same guard on title and body, and the same move of a
// file that still has an untitled name.
std::expected<Area, VaultError> EntityWriter::update_area(const AreaUpdate& update) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    log::debug(kTarget, "Updating area: {}", update.id);
    auto current = vault_.get_area(update.id);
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
    add_change(changes, "description", update.description);

    auto area = rewrite_entity<Area>(EntityKind::Area, *current, edit);
    if (!area)
        return area;
    *area = follow_title(std::move(*area));
    store(vault_, current->path, *area);
    log::info(kTarget, "Area updated: {}", area->id);
    return area;
}

std::expected<void, VaultError> EntityWriter::delete_task(const std::string& id, bool permanent) {
    return delete_entity(EntityKind::Task, id, permanent);
}

std::expected<void, VaultError> EntityWriter::delete_project(const std::string& id,
                                                             bool permanent) {
    return delete_entity(EntityKind::Project, id, permanent);
}

std::expected<void, VaultError> EntityWriter::delete_area(const std::string& id, bool permanent) {
    return delete_entity(EntityKind::Area, id, permanent);
}

// Looks up the path by id, removes the file, then drops the record from memory. If the removal
// fails, the record stays, so memory keeps showing a file that is still there.
std::expected<void, VaultError> EntityWriter::delete_entity(EntityKind kind, const std::string& id,
                                                            bool permanent) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    const std::string_view type = entity_type_name(kind);
    log::debug(kTarget, "Deleting {}: {} (permanent: {})", lower_case(type), id, permanent);
    auto known = find_path_and_title(kind, id);
    if (!known)
        return std::unexpected(known.error());
    // These names refer to strings held by known, which are copies, so they remain usable after
    // the record has been dropped from memory.
    const auto& [path, title] = *known;
    WritingScope writing(vault_);

    if (auto removed = remove_entity_file(path, permanent); !removed)
        return removed;
    if (permanent)
        log::info(kTarget, "{} permanently deleted: \"{}\" | Path: {}", type, title, path);
    else
        log::info(kTarget, "{} trashed: \"{}\" | Path: {}", type, title, path);
    vault_.remove_by_path(kind, path);
    return {};
}

// Touches the file and the journal only; the caller removes the record from memory afterwards. The
// journal entry is made once the removal has succeeded.
std::expected<void, VaultError> EntityWriter::remove_entity_file(const std::string& path,
                                                                 bool permanent) {
    // Under an undo step the bytes are kept first: a file deleted for good comes back from them,
    // and a trashed one is checked against them when it comes back.
    std::string bytes;
    // A failed read stops the removal, since without the bytes an undo could not bring the file
    // back. Outside a step nothing is read and bytes stays empty.
    if (step_recording()) {
        auto read = read_utf8_file(path);
        if (!read)
            return std::unexpected(VaultError::read_error(path, read.error().message));
        bytes = std::move(*read);
    }
    if (permanent) {
        if (const int error = remove_file_path(path); error != 0)
            return std::unexpected(
                VaultError::write_error(path, "Failed to delete: " + os_error_text(error)));
        // No trash location means that the file is gone for good; the trashed case below passes on
        // what move_to_trash returned.
        record_removal(path, bytes, std::nullopt);
        return {};
    }
    auto trashed = platform_.move_to_trash(path_from_utf8(path));
    if (!trashed)
        return std::unexpected(
            VaultError::write_error(path, "Failed to move to trash: " + trashed.error()));
    record_removal(path, bytes, *trashed);
    return {};
}

std::expected<std::pair<std::string, std::string>, VaultError> EntityWriter::find_path_and_title(
    EntityKind kind, const std::string& id) const {
    // A generic lambda, because the three getters return different record types that share the
    // members path and title.
    const auto pick =
        [](const auto& record) -> std::expected<std::pair<std::string, std::string>, VaultError> {
        if (!record)
            return std::unexpected(record.error());
        return std::pair{record->path, record->title};
    };
    switch (kind) {
        case EntityKind::Task:
            return pick(vault_.get_task(id));
        case EntityKind::Project:
            return pick(vault_.get_project(id));
        case EntityKind::Area:
            return pick(vault_.get_area(id));
    }
    return std::unexpected(VaultError::internal("unknown entity kind"));
}

// Renames a project or area and rewrites the references to it in other files, as one operation:
// either each step succeeds, or the files already written are put back and an error says which
// ones were. Memory is not touched until the last file has been written, so a failed rename has
// nothing to undo there.
std::expected<RenameOutcome, VaultError> EntityWriter::rename_entity(EntityKind kind,
                                                                     const std::string& id,
                                                                     const std::string& title) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    log::debug(kTarget, "Renaming {}: {}", lower_case(entity_type_name(kind)), id);
    if (kind == EntityKind::Task)
        return std::unexpected(VaultError::validation(
            "entityType", "Only projects and areas are renamed with their references"));
    auto known = find_path_and_title(kind, id);
    if (!known)
        return std::unexpected(known.error());
    const auto& [path, old_title] = *known;
    // A title of blanks and tabs alone counts as empty, and is refused before any file is opened.
    if (title.find_first_not_of(" \t") == std::string::npos)
        return std::unexpected(VaultError::validation("title", "Title must not be empty"));
    auto tasks = vault_.list_tasks();
    auto projects = vault_.list_projects();
    // If the tasks loaded, the failure must be that of the projects; if both failed, the tasks'
    // error is the one returned.
    if (!tasks || !projects)
        return std::unexpected(tasks ? projects.error() : tasks.error());
    WritingScope writing(vault_);

    // The entity's own title first, then every file that may refer to it. Memory narrows the
    // files down (a reference names the title, so it contains it); the files themselves decide.
    std::vector<RewrittenFile> done;
    std::vector<std::pair<EntityKind, std::string>> referrers;
    // For an area called "Home", a task whose area is "[[Home]]" is picked, and so is one with
    // "[[Home office]]", since only containment is tested. Picking too many costs an extra read;
    // rewrite_references then decides from the file.
    for (const Task& task : *tasks) {
        // A task's record holds its first project only, so any task in a project may name this
        // one further down its list.
        const bool may_refer = kind == EntityKind::Project
                                   ? task.project.has_value()
                                   : task.area && task.area->find(old_title) != std::string::npos;
        if (may_refer)
            referrers.emplace_back(EntityKind::Task, task.path);
    }
    if (kind == EntityKind::Area)
        for (const Project& project : *projects)
            if (project.area && project.area->find(old_title) != std::string::npos)
                referrers.emplace_back(EntityKind::Project, project.path);
    // The key differs with the kind being renamed: tasks name projects in the list "projects" and
    // their area under "area". Projects refer only to areas, and join the referrers only when an
    // area is renamed.
    const std::vector<std::string_view> task_keys = {kind == EntityKind::Project ? "projects"
                                                                                 : "area"};
    const std::vector<std::string_view> project_keys = {"area"};

    // Undoes the files written so far and rewords the error, keeping its kind and path. If the
    // second of three files fails, the message names that file as the place of the stop and lists
    // the first as put back. When the entity's own file fails, done is still empty and the message
    // says "Put back: none."
    const auto fail = [&](VaultError error) -> std::unexpected<VaultError> {
        const std::vector<std::string> not_restored = put_back(done);
        std::vector<std::string> restored;
        // done keeps the order of writing, so the files are listed in the order in which the
        // rename reached them.
        for (const auto& file : done)
            if (std::ranges::find(not_restored, file.path) == not_restored.end())
                restored.push_back(file.path);
        log::error(kTarget, "Rename of \"{}\" stopped at {}: {}", old_title, error.path,
                   error.text());
        error.message = fmt::format(
            "Rename stopped at {}: {}. Put back: {}.{}", error.path.empty() ? path : error.path,
            error.message.empty() ? error.text() : error.message, joined(restored),
            not_restored.empty() ? ""
                                 : fmt::format(" Could not put back: {}.", joined(not_restored)));
        return std::unexpected(std::move(error));
    };

    std::string own_before;
    auto own = rewrite_entity_file(path, [&](std::string_view current) {
        // Keeps the text that is actually being replaced, taken from the disk at the moment of
        // writing, so that putting it back also restores what other programs had written there.
        own_before = std::string(current);
        return edit_entity_text(path, own_before, {{"title", title}}, std::nullopt);
    });
    if (!own)
        return fail(own.error());
    // Must be the first entry: the loop that updates memory takes index 0 to be the renamed entity
    // itself.
    done.push_back({kind, path, std::move(own_before), std::move(*own)});

    // The first failure ends the loop and starts the undo. A file that turned out to hold no
    // reference comes back empty and is not listed, as there is nothing to put back.
    for (const auto& [referrer_kind, referrer_path] : referrers) {
        auto rewritten = rewrite_references(
            referrer_kind, referrer_path,
            referrer_kind == EntityKind::Task ? task_keys : project_keys, old_title, title);
        if (!rewritten)
            return fail(rewritten.error());
        if (*rewritten)
            done.push_back(std::move(**rewritten));
    }

    // Every file holds its new text: memory follows, and the entity's file may take its name.
    RenameOutcome outcome;
    // Memory is filled from the texts that were written, without reading the files again. Moving
    // the entity's file waits until here because put_back works with the old paths, and a move
    // before the last rewrite would leave it looking in the wrong place.
    for (std::size_t i = 0; i < done.size(); ++i) {
        const RewrittenFile& file = done[i];
        const EntityKind file_kind = file.kind;
        if (file_kind == EntityKind::Task) {
            if (auto task = read_back<Task>(file_kind, file)) {
                vault_.insert_task(*task);
                outcome.tasks.push_back(std::move(*task));
            }
        } else if (file_kind == EntityKind::Project) {
            if (auto project = read_back<Project>(file_kind, file)) {
                // A project can be either the renamed entity or a referrer to a renamed area, and
                // only its position tells which. Areas need no such test: referrers are tasks and
                // projects, so the one area in the list is the entity.
                if (i == 0) {
                    *project = follow_title(std::move(*project));
                    store(vault_, file.path, *project);
                    outcome.entity = std::move(*project);
                } else {
                    vault_.insert_project(*project);
                    outcome.projects.push_back(std::move(*project));
                }
            }
        } else if (auto area = read_back<Area>(file_kind, file)) {
            *area = follow_title(std::move(*area));
            store(vault_, file.path, *area);
            outcome.entity = std::move(*area);
        }
    }
    log::info(kTarget, "Renamed \"{}\" to \"{}\": {} files rewritten", old_title, title,
              done.size());
    return outcome;
}

// The ordered JSON type keeps keys in the order of insertion: entity, tasks, projects.
nlohmann::ordered_json to_json(const RenameOutcome& outcome) {
    nlohmann::ordered_json out;
    // The visit picks the to_json overload that fits the record held by the variant, so the
    // entity's JSON has the shape of its kind.
    out["entity"] = std::visit([](const auto& record) { return to_json(record); }, outcome.entity);
    // Set to an array before the loop, so that a rename without referrers gives [] and not null or
    // a missing key.
    out["tasks"] = nlohmann::ordered_json::array();
    for (const Task& task : outcome.tasks)
        out["tasks"].push_back(to_json(task));
    out["projects"] = nlohmann::ordered_json::array();
    for (const Project& project : outcome.projects)
        out["projects"].push_back(to_json(project));
    return out;
}

}  // namespace pellix
