/*
 * Registers the commands that change the vault, along with those that undo and redo a step. A
 * write passes through up to three layers: with_step opens the undo step, record_handler turns a
 * JSON object into a typed record, and the shared EntityWriter does the work. Commands with only a
 * few plain arguments skip the record layer and read them directly. The same journal serves the
 * step scopes and StepUndo, which is what lets undo_step find the changes that an earlier command
 * made under a step id.
 */
#include "commands/vault_write_commands.h"

#include "commands/command_result.h"
#include "commands/step_argument.h"
#include "vault/entity_writer.h"
#include "vault/step_undo.h"

#include <fmt/format.h>

#include <memory>

namespace pellix {
namespace {

// Reads a record argument; a malformed one is rejected with a string naming the bad key.
template <typename Record>
std::expected<Record, std::string> read_record(const nlohmann::json& args, const char* arg,
                                               std::string_view command) {
    // Default-constructed first, then filled in place by from_json. On a bad key the partly filled
    // record is dropped, so a caller gets either a fully read record or an error.
    Record record;
    // A returned key means failure, an empty optional means success. If update_task is sent an
    // update whose key `title` is refused, the text reads: invalid args `update` for command
    // `update_task`: invalid key title.
    if (auto bad_key = from_json(args[arg], record))
        return std::unexpected(fmt::format("invalid args `{}` for command `{}`: invalid key {}",
                                           arg, command, *bad_key));
    return record;
}

// Runs a writer operation on a record argument and converts its answer.
template <typename Record, typename Operation>
CommandHandler record_handler(const char* arg, std::string_view command, Operation operation) {
    // `arg` and `command` are captured as a pointer and a view, not as copies of the text, so they
    // must outlive the handler; string literals do. `operation` is copied, and with it the shared
    // writer it holds.
    return [arg, command, operation](const nlohmann::json& args) -> CommandResult {
        auto record = read_record<Record>(args, arg, command);
        // A malformed record ends here, before the operation runs, so nothing has been written at
        // that point.
        if (!record)
            return string_error(record.error());
        return vault_answer(operation(*record));
    };
}

}  // namespace

// `journal` must not be null: it is dereferenced during registration, and again by each wrapped
// handler when it opens its scope.
void register_vault_write_commands(CommandRouter& router, VaultManager& vault, Platform& platform,
                                   const std::shared_ptr<StepJournal>& journal) {
    // One writer serves all the write handlers. Each captures its own shared_ptr copy, so the
    // writer lives as long as the last handler that uses it.
    auto writer = std::make_shared<EntityWriter>(vault, platform);
    auto undo = std::make_shared<StepUndo>(vault, platform, *journal);
    // Undo and redo are not wrapped in with_step: here `step` is the required subject of the
    // command, and the wrapper would add a second argument of the same name and run the undo
    // inside a step scope.
    router.add({"undo_step",
                {{"step", ArgType::String}},
                RunsOn::UiThread,
                [undo](const nlohmann::json& args) {
                    return vault_answer(undo->undo(args["step"].get<std::string>()));
                }});
    router.add({"redo_step",
                {{"step", ArgType::String}},
                RunsOn::UiThread,
                [undo](const nlohmann::json& args) {
                    return vault_answer(undo->redo(args["step"].get<std::string>()));
                }});
    // The layers run from the outside in: with_step checks `step` first, then the record is read,
    // then the writer is called. A call with both a bad step and bad options therefore reports the
    // step. The name given to record_handler only feeds its error text and has to be kept equal to
    // the command's own name by hand.
    router.add(with_step(
        journal, {"create_task",
                  {{"options", ArgType::Object}},
                  RunsOn::UiThread,
                  record_handler<CreateTaskOptions>(
                      "options", "create_task",
                      [writer](const CreateTaskOptions& o) { return writer->create_task(o); })}));
    router.add(with_step(
        journal, {"create_project",
                  {{"options", ArgType::Object}},
                  RunsOn::UiThread,
                  record_handler<CreateProjectOptions>("options", "create_project",
                                                       [writer](const CreateProjectOptions& o) {
                                                           return writer->create_project(o);
                                                       })}));
    // The record argument is called `update` here, not `options`; the name in the argument list
    // and the one given to record_handler must match, since read_record looks the value up by it.
    router.add(with_step(journal, {"update_task",
                                   {{"update", ArgType::Object}},
                                   RunsOn::UiThread,
                                   record_handler<TaskUpdate>("update", "update_task",
                                                              [writer](const TaskUpdate& u) {
                                                                  return writer->update_task(u);
                                                              })}));
    router.add(with_step(
        journal, {"update_project",
                  {{"update", ArgType::Object}},
                  RunsOn::UiThread,
                  record_handler<ProjectUpdate>(
                      "update", "update_project",
                      [writer](const ProjectUpdate& u) { return writer->update_project(u); })}));
    // All three arguments are required, but `take` may be an empty list, which is handed to the
    // writer as it is.
    router.add(with_step(
        journal,
        {"resolve_task_conflict",
         {{"id", ArgType::String}, {"copyId", ArgType::String}, {"take", ArgType::StringList}},
         RunsOn::UiThread,
         [writer](const nlohmann::json& args) {
             return vault_answer(writer->resolve_task_conflict(
                 args["id"].get<std::string>(), args["copyId"].get<std::string>(),
                 args["take"].get<std::vector<std::string>>()));
         }}));
    router.add(with_step(
        journal, {"create_area",
                  {{"options", ArgType::Object}},
                  RunsOn::UiThread,
                  record_handler<CreateAreaOptions>(
                      "options", "create_area",
                      [writer](const CreateAreaOptions& o) { return writer->create_area(o); })}));
    router.add(with_step(journal, {"update_area",
                                   {{"update", ArgType::Object}},
                                   RunsOn::UiThread,
                                   record_handler<AreaUpdate>("update", "update_area",
                                                              [writer](const AreaUpdate& u) {
                                                                  return writer->update_area(u);
                                                              })}));
    // `permanent` is required and has no default, so a caller must state which kind of deletion it
    // wants; the same holds for projects and areas below.
    router.add(with_step(journal, {"delete_task",
                                   {{"id", ArgType::String}, {"permanent", ArgType::Boolean}},
                                   RunsOn::UiThread,
                                   [writer](const nlohmann::json& args) {
                                       return vault_answer(
                                           writer->delete_task(args["id"].get<std::string>(),
                                                               args["permanent"].get<bool>()));
                                   }}));
    router.add(with_step(journal, {"delete_project",
                                   {{"id", ArgType::String}, {"permanent", ArgType::Boolean}},
                                   RunsOn::UiThread,
                                   [writer](const nlohmann::json& args) {
                                       return vault_answer(
                                           writer->delete_project(args["id"].get<std::string>(),
                                                                  args["permanent"].get<bool>()));
                                   }}));
    router.add(with_step(journal, {"delete_area",
                                   {{"id", ArgType::String}, {"permanent", ArgType::Boolean}},
                                   RunsOn::UiThread,
                                   [writer](const nlohmann::json& args) {
                                       return vault_answer(
                                           writer->delete_area(args["id"].get<std::string>(),
                                                               args["permanent"].get<bool>()));
                                   }}));
    // Covers projects and areas only. The type is checked inside the step scope but before the
    // writer is called, so a refused type changes no file.
    router.add(with_step(
        journal,
        {"rename_entity",
         {{"entityType", ArgType::String}, {"id", ArgType::String}, {"title", ArgType::String}},
         RunsOn::UiThread,
         [writer](const nlohmann::json& args) -> CommandResult {
             const auto type = args["entityType"].get<std::string>();
             // The comparison is exact: "task" and "Project" are both refused, and the message
             // quotes the value received.
             if (type != "project" && type != "area")
                 return string_error(
                     fmt::format("invalid args `entityType` for command `rename_entity`: "
                                 "expected \"project\" or \"area\", got \"{}\"",
                                 type));
             // Relies on the check above: whatever is not "project" is taken as an area here, so
             // without that check a "task" would be renamed as an area. A new kind needs both
             // places changed.
             return vault_answer(writer->rename_entity(
                 type == "project" ? EntityKind::Project : EntityKind::Area,
                 args["id"].get<std::string>(), args["title"].get<std::string>()));
         }}));
}

}  // namespace pellix
