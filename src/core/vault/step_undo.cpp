/*
 * Takes a recorded step back or applies it again, on disk and in the vault's maps. A run copies
 * the step from the journal, turns each file entry into a plan without writing, then carries out
 * the plans and notes each change made. If one fails, the noted changes are taken back in reverse
 * and the journal keeps the step as it was. On success the maps follow the touched files, the step
 * returns to the journal with its new paths and texts, and an event is sent. Undo and redo share
 * this path, starting from opposite sides of an entry.
 */
#include "vault/step_undo.h"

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
#include "vault/step_field_merge.h"
#include "vault/writing_scope.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::undo";

// Another program may take a free name before our move; then the next one is tried.
constexpr int kMaxNameAttempts = 100;

// One side of a step file: where the file is and what it holds; no path: it is not there.
struct Side {
    std::optional<std::string> path;
    std::string bytes;
};

// The side the run starts from and the side it goes to.
Side from_side(const StepFile& file, bool undo) {
    // For a file the step created as a.md, an undo starts at a.md and goes to no path, which plans
    // a removal; a redo starts at no path and goes to a.md, which plans writing it back.
    return undo ? Side{file.after_path, file.after} : Side{file.before_path, file.before};
}
Side to_side(const StepFile& file, bool undo) {
    return undo ? Side{file.before_path, file.before} : Side{file.after_path, file.after};
}
// Stores where the run started and ended, whichever way it went. After an undo, `from` is the
// after side and `to` the before side; a redo swaps them first, so the entry always reads in the
// step's own direction.
void set_sides(StepFile& file, bool undo, Side from, Side to) {
    if (!undo)
        std::swap(from, to);
    file.after_path = std::move(from.path);
    file.after = std::move(from.bytes);
    file.before_path = std::move(to.path);
    file.before = std::move(to.bytes);
}

// What the run does to one file, decided before anything is written.
struct Plan {
    // Position of the entry in the step's files. The plans are built from the last entry to the
    // first, so their own order cannot be used to find it.
    std::size_t index = 0;
    enum class Kind {
        Rewrite,    // the file stays (maybe under another name) and gets `content`
        Remove,     // the file goes for good (a creation undone, a deletion redone)
        Trash,      // the file goes to the recycle bin again (a move to the trash redone)
        WriteBack,  // the file is written anew from bytes (a deletion undone, a creation redone)
        FromTrash,  // the file comes back from the recycle bin
    } kind = Kind::Rewrite;
    Side from;
    Side to;
    std::string current;  // what the file holds now (Rewrite, Remove, Trash, FromTrash)
    std::string content;  // what it will hold (Rewrite)
    // Set when the file had changed since the step and only the step's fields were exchanged; it
    // decides between the outcomes "merged" and "exact".
    bool merged = false;
    TrashedFile trash;
};

// One change made, remembered to be taken back when a later one fails.
struct Done {
    enum class Kind { Rewrote, Moved, Removed, Trashed, Wrote, Untrashed } kind = Kind::Rewrote;
    std::string path = {};   // the file as it is after the change (the removed path for Removed)
    std::string other = {};  // Moved: the name it had
    std::string old_bytes = {};
    std::string new_bytes = {};
    TrashedFile trash = {};       // Trashed: where it went; Untrashed: where it came from
    std::string info_bytes = {};  // Untrashed: the `.trashinfo` removed
};

// Cuts only a final ".md", so "v1.2.md" gives "v1.2" and a name without that ending, such as
// "v1.2", stays whole.
std::string file_stem(const std::string& path) {
    std::string name = path_to_utf8(path_from_utf8(path).filename());
    if (name.ends_with(".md"))
        name.resize(name.size() - 3);
    return name;
}

// Splits at the last separator of either kind: "/v/tasks/a.md" gives "/v/tasks", and a bare "a.md"
// gives ".".
std::string directory_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A missing file and one that cannot be read both give nothing, so callers treat them alike.
std::optional<std::string> read_bytes(const std::string& path) {
    auto read = read_utf8_file(path);
    if (!read)
        return std::nullopt;
    return std::move(*read);
}

VaultError name_taken(const std::string& path) {
    return VaultError::conflict(
        path, path + " is taken by another file, so the file cannot get this name back");
}

// Replaces the file's text only while it still holds `expected`.
std::expected<void, VaultError> replace_checked(const std::string& path,
                                                const std::string& expected,
                                                const std::string& content) {
    auto written = rewrite_entity_file(
        path, [&](std::string_view now) -> std::expected<std::string, VaultError> {
            // The comparison is made on the text handed over by the rewrite itself, not on the one
            // read while planning, so an edit made between the two is noticed and kept.
            if (now != expected)
                return std::unexpected(changed_by_another_program(path));
            return content;
        });
    if (!written)
        return std::unexpected(written.error());
    return {};
}

// Deletes the file only while it holds `expected`: it is first moved aside under a name of its
// own, compared there, and moved back when another program changed it.
std::expected<void, VaultError> remove_checked(const std::string& path,
                                               const std::string& expected) {
    // Comparing in place and then deleting would leave a gap in which another program could save
    // the file and lose its edit. Once the file is moved aside, a save to the old path makes a new
    // file that this function does not touch.
    const std::string aside = path_to_utf8(temp_sibling_for(path_from_utf8(path)));
    if (const int error = move_file_no_replace(path, aside); error != 0) {
        // The file was there when the run was planned, so its absence now means that someone else
        // moved or deleted it.
        if (error == ENOENT)
            return std::unexpected(changed_by_another_program(path));
        return std::unexpected(
            VaultError::write_error(path, "Failed to delete: " + os_error_text(error)));
    }
    // An unreadable file gives no text, which also differs from `expected`, so it is moved back
    // and not deleted.
    if (read_bytes(aside) != expected) {
        if (const int error = move_file_no_replace(aside, path); error != 0)
            log::error(kTarget, "Could not move {} back to {}: {}", aside, path,
                       os_error_text(error));
        return std::unexpected(changed_by_another_program(path));
    }
    // The file has already left its path, so a leftover under the temporary name is only logged
    // and the removal counts as done.
    if (const int error = remove_file_path(aside); error != 0)
        log::warn(kTarget, "Could not delete {}: {}", aside, os_error_text(error));
    return {};
}

// Writes a file anew at `path`, or beside it when the name is taken; returns where.
std::expected<std::string, VaultError> write_new_beside(const std::string& path,
                                                        const std::string& bytes) {
    std::string target = path;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        auto written = write_atomic(target, bytes, ExistingTarget::Refuse);
        if (written)
            return target;
        // Only a taken name leads to another try; any other error would come back under a new name
        // as well.
        if (written.error().os_error != EEXIST)
            return std::unexpected(written.error());
        const std::string directory = directory_of(path);
        // The new name is built from the original path, not from the last one tried, so failed
        // attempts do not pile suffixes on each other.
        target = join_vault_path(directory, unique_file_name(directory, file_stem(path)));
    }
    return std::unexpected(name_taken(path));
}

// Moves a file out of the trash to `path`, or beside it when the name is taken, and removes
// its `.trashinfo`; returns where it went.
std::expected<std::string, VaultError> move_out_of_trash(const TrashedFile& trash,
                                                         const std::string& path) {
    const std::string from = path_to_utf8(trash.file);
    std::string target = path;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const int error = move_file_no_replace(from, target);
        if (error == 0) {
            // Removed only after the file is out, so a failed move leaves the trash entry
            // complete. An info file that is already gone is fine, and another failure is only
            // logged because the file is back in place.
            if (const int removed = remove_file_path(path_to_utf8(trash.info));
                removed != 0 && removed != ENOENT)
                log::warn(kTarget, "Could not remove {}: {}", path_to_utf8(trash.info),
                          os_error_text(removed));
            return target;
        }
        if (error != EEXIST)
            return std::unexpected(VaultError::write_error(
                path, "Failed to restore from the trash: " + os_error_text(error)));
        const std::string directory = directory_of(path);
        target = join_vault_path(directory, unique_file_name(directory, file_stem(path)));
    }
    return std::unexpected(name_taken(path));
}

// Reads and compares but writes nothing, so a refusal here leaves the disk as it was. The kind
// follows from which sides have a path: none at the start means the file comes back, none at the
// end means it goes, and both mean a rewrite, a rename or the two together.
std::expected<Plan, VaultError> plan_file(const StepFile& file, std::size_t index, bool undo) {
    Plan plan;
    plan.index = index;
    plan.from = from_side(file, undo);
    plan.to = to_side(file, undo);
    // The journal keeps no entry without a path on both sides, so when this one is empty the other
    // can be read unchecked.
    if (!plan.from.path) {
        // The file is not there: it comes back.
        const std::string& path = *plan.to.path;
        // Only the undo of a move to the trash has a file waiting there. A deletion for good and a
        // creation being redone are rebuilt from the bytes in the journal.
        if (!file.to_trash || !undo) {
            plan.kind = Plan::Kind::WriteBack;
            return plan;
        }
        plan.kind = Plan::Kind::FromTrash;
        plan.trash = file.trash;
        // Without a recorded place in the trash there is nothing to move back, so the user is told
        // to restore the file by hand.
        if (file.trash.file.empty())
            return std::unexpected(VaultError::unsupported(
                path,
                "Files moved to this system's recycle bin cannot be brought back by the "
                "program; restore " +
                    path + " from the recycle bin"));
        auto held = read_bytes(path_to_utf8(file.trash.file));
        if (!held)
            return std::unexpected(VaultError::conflict(path, path + " is no longer in the trash"));
        // `from.bytes` is what the file held when the step removed it. Other bytes at that place
        // mean that it is no longer the same text, and bringing it back would present it as the
        // step's.
        if (*held != plan.from.bytes)
            return std::unexpected(changed_by_another_program(path));
        plan.current = std::move(*held);
        return plan;
    }

    const std::string& path = *plan.from.path;
    auto held = read_bytes(path);
    if (!held)
        return std::unexpected(changed_by_another_program(path));
    plan.current = std::move(*held);
    if (!plan.to.path) {
        // The file goes: only while it holds exactly what the step left.
        if (plan.current != plan.from.bytes)
            return std::unexpected(changed_by_another_program(path));
        plan.kind = file.to_trash ? Plan::Kind::Trash : Plan::Kind::Remove;
        return plan;
    }
    // Refuses a taken name before anything is written. The name may still be taken later, so the
    // move itself also refuses to replace a file.
    if (*plan.to.path != path && path_entry_exists(*plan.to.path))
        return std::unexpected(name_taken(*plan.to.path));
    if (plan.current == plan.from.bytes) {
        plan.content = plan.to.bytes;
        return plan;
    }
    // The side the run leaves is passed as `done` and the side it goes to as `undone`. A redo
    // therefore passes the step's before text first, and the same merge applies the step again.
    auto merged = merge_step_fields(path, plan.current, plan.from.bytes, plan.to.bytes);
    if (!merged)
        return std::unexpected(merged.error());
    plan.content = std::move(*merged);
    plan.merged = true;
    return plan;
}

// Takes back one change; false when it could not be.
bool take_back(const Done& done) {
    switch (done.kind) {
        case Done::Kind::Rewrote:
            return replace_checked(done.path, done.new_bytes, done.old_bytes).has_value();
        case Done::Kind::Moved:
            return move_file_no_replace(done.path, done.other) == 0;
        case Done::Kind::Removed:
            return write_atomic(done.path, done.old_bytes, ExistingTarget::Refuse).has_value();
        case Done::Kind::Trashed:
            // Without a recorded place in the trash the file cannot be found again.
            if (done.trash.file.empty())
                return false;
            return move_file_no_replace(path_to_utf8(done.trash.file), done.path) == 0 &&
                   remove_file_path(path_to_utf8(done.trash.info)) == 0;
        case Done::Kind::Wrote:
            return remove_checked(done.path, done.new_bytes).has_value();
        case Done::Kind::Untrashed:
            // The file returns to its exact place in the trash, and its info file is written again
            // if one was read before the restore.
            return move_file_no_replace(done.path, path_to_utf8(done.trash.file)) == 0 &&
                   (done.info_bytes.empty() || write_atomic(path_to_utf8(done.trash.info),
                                                            done.info_bytes, ExistingTarget::Refuse)
                                                   .has_value());
    }
    return false;
}

// Compares the directory text exactly, so a file in a subfolder such as "/v/tasks/old/a.md" does
// not belong to "/v/tasks" and gives no kind.
std::optional<EntityKind> kind_of_path(const VaultConfig& config, const std::string& path) {
    const std::string directory = directory_of(path);
    if (directory == config.tasks_dir)
        return EntityKind::Task;
    if (directory == config.projects_dir)
        return EntityKind::Project;
    if (directory == config.areas_dir)
        return EntityKind::Area;
    return std::nullopt;
}

// Brings the vault's maps to what the file at `path` holds now.
void follow_file(VaultManager& vault, const VaultConfig& config, const std::string& path) {
    const auto kind = kind_of_path(config, path);
    if (!kind)
        return;
    // This is how a rename leaves the maps right: the old path no longer exists and is dropped,
    // while the new one is parsed and inserted.
    if (!path_entry_exists(path)) {
        vault.remove_by_path(*kind, path);
        return;
    }
    auto entity = parse_entity_file(*kind, path);
    // The file on disk is already right, so a parse failure is logged and the maps stay as they
    // were for it.
    if (!entity) {
        log::warn(kTarget, "Could not read {} back: {}", path, entity.error().text());
        return;
    }
    std::visit(
        [&](auto& record) {
            using Record = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<Record, Task>)
                vault.insert_task(std::move(record));
            else if constexpr (std::is_same_v<Record, Project>)
                vault.insert_project(std::move(record));
            else
                vault.insert_area(std::move(record));
        },
        *entity);
}

}  // namespace

nlohmann::ordered_json to_json(const StepOutcome& outcome) {
    nlohmann::ordered_json out;
    out["step"] = outcome.step;
    // Set up front so that a step without files gives an empty array and not a missing key.
    out["files"] = nlohmann::ordered_json::array();
    for (const StepFileOutcome& file : outcome.files) {
        nlohmann::ordered_json entry;
        entry["path"] = file.path;
        entry["outcome"] = file.outcome;
        if (file.restored_path)
            entry["restoredPath"] = *file.restored_path;
        out["files"].push_back(std::move(entry));
    }
    return out;
}

std::expected<StepOutcome, VaultError> StepUndo::undo(const std::string& id) {
    return run(id, true);
}

std::expected<StepOutcome, VaultError> StepUndo::redo(const std::string& id) {
    return run(id, false);
}

std::expected<StepOutcome, VaultError> StepUndo::run(const std::string& id, bool undo) {
    if (auto ok = vault_.ensure_configured(); !ok)
        return std::unexpected(ok.error());
    auto config = vault_.config();
    if (!config)
        return std::unexpected(config.error());
    const std::string_view verb = undo ? "undo" : "redo";
    auto step = journal_.find(id);
    if (!step)
        return std::unexpected(
            VaultError::not_found(id, "No such step, or it is too old to " + std::string(verb)));
    // An undo needs a step in force and a redo needs an undone one, so repeating either is refused
    // before any file is read.
    if (step->undone == undo)
        return std::unexpected(VaultError::validation(
            "step", undo ? "The step is already undone" : "The step is not undone"));
    log::debug(kTarget, "Starting {} of step {} ({} files)", verb, id, step->files.size());
    WritingScope writing(vault_);

    // Last effect first; every file is checked before any is written.
    std::vector<Plan> plans;
    // The test lowers the unsigned index before the body uses it: three files give 2, 1, 0, and an
    // empty list gives no pass at all.
    for (std::size_t i = step->files.size(); i-- > 0;) {
        auto plan = plan_file(step->files[i], i, undo);
        if (!plan) {
            log::info(kTarget, "{} of step {} refused: {}", verb, id, plan.error().text());
            return std::unexpected(plan.error());
        }
        plans.push_back(std::move(*plan));
    }

    std::vector<Done> done;
    // Paths whose map entries may be out of date, each kept once and followed after the files have
    // settled, whether the run succeeds or fails.
    std::set<std::string> touched;
    StepOutcome outcome{id, {}};
    // Changes are taken back newest first because later ones build on earlier ones: a file
    // rewritten and then renamed must get its old name back before its text can be restored at
    // that path. One that cannot be taken back is logged and the rest still go on. `step` is a
    // copy and is not stored here, so the journal still describes the state before the run.
    const auto fail = [&](VaultError error) -> std::unexpected<VaultError> {
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            if (!take_back(*it))
                log::error(kTarget, "Could not put {} back after a failed {}", it->path, verb);
        for (const std::string& path : touched)
            follow_file(vault_, *config, path);
        log::error(kTarget, "{} of step {} failed: {}", verb, id, error.text());
        return std::unexpected(std::move(error));
    };

    for (Plan& plan : plans) {
        StepFile& file = step->files[plan.index];
        StepFileOutcome result;
        switch (plan.kind) {
            case Plan::Kind::Rewrite: {
                const std::string& path = *plan.from.path;
                touched.insert(path);
                // An undo of a plain rename has equal texts, so the write is skipped and only the
                // move is made.
                if (plan.content != plan.current) {
                    if (auto written = replace_checked(path, plan.current, plan.content); !written)
                        return fail(written.error());
                    done.push_back({.kind = Done::Kind::Rewrote,
                                    .path = path,
                                    .old_bytes = plan.current,
                                    .new_bytes = plan.content});
                }
                const std::string& target = *plan.to.path;
                if (target != path) {
                    if (const int error = move_file_no_replace(path, target); error != 0)
                        return fail(error == EEXIST
                                        ? name_taken(target)
                                        : VaultError::write_error(
                                              target, "Failed to rename: " + os_error_text(error)));
                    done.push_back({.kind = Done::Kind::Moved, .path = target, .other = path});
                    touched.insert(target);
                }
                result = {target, plan.merged ? "merged" : "exact", std::nullopt};
                // Records the texts really found and written, not the step's first ones. If the
                // step changed a title from A to B and someone then set a priority to 2, the undo
                // finds B with 2 and writes A with 2. A redo then finds exactly the recorded text
                // and needs no merge.
                set_sides(file, undo, Side{plan.from.path, plan.current},
                          Side{plan.to.path, plan.content});
                break;
            }
            case Plan::Kind::Remove: {
                const std::string& path = *plan.from.path;
                // The entry keeps its sides as they are: the plan was accepted only because the
                // file held the recorded bytes, so writing it back later gives the same text.
                if (auto removed = remove_checked(path, plan.current); !removed)
                    return fail(removed.error());
                done.push_back(
                    {.kind = Done::Kind::Removed, .path = path, .old_bytes = plan.current});
                touched.insert(path);
                result = {path, "removed", std::nullopt};
                break;
            }
            case Plan::Kind::Trash: {
                const std::string& path = *plan.from.path;
                auto trashed = platform_.move_to_trash(path_from_utf8(path));
                if (!trashed)
                    return fail(VaultError::write_error(
                        path, "Failed to move to trash: " + trashed.error()));
                done.push_back({.kind = Done::Kind::Trashed, .path = path, .trash = *trashed});
                touched.insert(path);
                // Each move to the trash may put the file at a different place, and the next undo
                // looks for it here.
                file.trash = *trashed;
                result = {path, "removed", std::nullopt};
                break;
            }
            case Plan::Kind::WriteBack:
            case Plan::Kind::FromTrash: {
                const std::string& path = *plan.to.path;
                std::expected<std::string, VaultError> placed;
                std::string info_bytes;
                if (plan.kind == Plan::Kind::WriteBack) {
                    placed = write_new_beside(path, plan.to.bytes);
                } else {
                    // Read before the move, which deletes the info file; without these bytes a
                    // failed run could not rebuild the trash entry.
                    info_bytes = read_bytes(path_to_utf8(plan.trash.info)).value_or("");
                    placed = move_out_of_trash(plan.trash, path);
                }
                if (!placed)
                    return fail(placed.error());
                if (plan.kind == Plan::Kind::WriteBack)
                    done.push_back(
                        {.kind = Done::Kind::Wrote, .path = *placed, .new_bytes = plan.to.bytes});
                else
                    done.push_back({.kind = Done::Kind::Untrashed,
                                    .path = *placed,
                                    .trash = plan.trash,
                                    .info_bytes = std::move(info_bytes)});
                // The file may have landed beside its old name, so the path it really got is the
                // one to follow.
                touched.insert(*placed);
                // A file edited and trashed in one step comes back with its text from before.
                if (plan.kind == Plan::Kind::FromTrash && plan.current != plan.to.bytes) {
                    // A change of its own, noted after the restore. If a later file fails, the
                    // text is put back first and the file then returns to the trash as it was.
                    if (auto written = replace_checked(*placed, plan.current, plan.to.bytes);
                        !written)
                        return fail(written.error());
                    done.push_back({.kind = Done::Kind::Rewrote,
                                    .path = *placed,
                                    .old_bytes = plan.current,
                                    .new_bytes = plan.to.bytes});
                }
                if (*placed == path)
                    result = {path, "restored", std::nullopt};
                else
                    result = {path, "restoredBeside", *placed};
                // The file has left the trash, so the old place must not be used again; a redo
                // fills in a new one.
                if (plan.kind == Plan::Kind::FromTrash)
                    file.trash = {};
                // Stores the path the file really got. When it came back beside a taken name, a
                // redo looks for it there and does not touch the file that holds the old name.
                set_sides(file, undo, plan.from, Side{*placed, plan.to.bytes});
                break;
            }
        }
        outcome.files.push_back(std::move(result));
    }

    for (const std::string& path : touched)
        follow_file(vault_, *config, path);
    // Reached only when every plan was carried out. Storing the step now lets the opposite run
    // start from these paths and texts.
    step->undone = undo;
    journal_.replace(std::move(*step));
    log::info(kTarget, "Step {} {}: {} files", id, undo ? "undone" : "redone",
              outcome.files.size());
    // The files, maps and journal are already settled, so an exception while sending the event is
    // logged and the run still reports success.
    try {
        platform_.emit_event("vault-changed", {{"revision", vault_.revision()}});
    } catch (const std::exception& e) {
        log::error(kTarget, "Failed to emit vault-changed event: {}", e.what());
    }
    return outcome;
}

}  // namespace pellix
