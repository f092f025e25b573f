/*
 * Registers the commands that initialise, refresh, list and fetch from the vault. A handler takes
 * its arguments out of the JSON, calls the VaultManager and turns the result or the error into a
 * CommandResult: plain ones through vault_answer, those that build their own JSON, such as
 * get_vault_changes, by converting the error themselves. The task list has a second path, a
 * TaskListText that hands out ready text. The handlers hold the vault by reference, so it must
 * outlive them.
 */
#include "commands/vault_commands.h"

#include "commands/command_result.h"
#include "commands/task_list_text.h"

namespace pellix {
namespace {

// Absent and null both give nullopt, while an empty list comes back as an empty vector, so the
// callee can tell "not given" from "given, but empty".
std::optional<std::vector<std::string>> optional_string_list(const nlohmann::json& args,
                                                             const char* key) {
    const auto it = args.find(key);
    if (it == args.end() || it->is_null())
        return std::nullopt;
    // Throws when the value is not a list of strings, so the key has to be declared as a
    // StringList.
    return it->get<std::vector<std::string>>();
}

nlohmann::ordered_json changes_json(const VaultChanges& changes) {
    const auto records = [](const auto& list) {
        // Starts as an explicit array: a default-constructed JSON value is null, so an empty list
        // would otherwise go out as null instead of [].
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& record : list)
            out.push_back(to_json(record));
        return out;
    };
    // The braces hold only pairs that start with a string, which the library turns into an object;
    // ordered_json keeps the keys in the order written here. The removed lists go out as they are,
    // without passing through to_json record by record.
    return {
        {"revision", changes.revision},
        {"full", changes.full},
        {"tasks", records(changes.tasks)},
        {"projects", records(changes.projects)},
        {"areas", records(changes.areas)},
        {"removedTasks", changes.removed_tasks},
        {"removedProjects", changes.removed_projects},
        {"removedAreas", changes.removed_areas},
    };
}

}  // namespace

// Handlers read required arguments with args["..."] and no check. On a const JSON object that
// operator needs the key to exist, so a key read this way must be declared as required in the same
// command's argument list; an optional one goes through find or contains.
void register_vault_read_commands(CommandRouter& router, VaultManager& vault) {
    router.add({"init_vault",
                {{"tasksDir", ArgType::String},
                 {"projectsDir", ArgType::String},
                 {"areasDir", ArgType::String},
                 {"ignore", ArgType::StringList, false}},
                RunsOn::UiThread,
                [&vault](const nlohmann::json& args) {
                    return vault_answer(vault.init({
                        .tasks_dir = args["tasksDir"].get<std::string>(),
                        .projects_dir = args["projectsDir"].get<std::string>(),
                        .areas_dir = args["areasDir"].get<std::string>(),
                        .ignore = optional_string_list(args, "ignore"),
                    }));
                }});
    router.add({"is_vault_configured", {}, RunsOn::UiThread, [&vault](const nlohmann::json&) {
                    return CommandResult(vault.is_vault_configured());
                }});
    router.add({"refresh_vault", {}, RunsOn::UiThread, [&vault](const nlohmann::json&) {
                    return vault_answer(vault.refresh());
                }});
    router.add({"get_vault_changes",
                {{"since", ArgType::Number, false}},
                RunsOn::UiThread,
                [&vault](const nlohmann::json& args) -> CommandResult {
                    // Only a revision this core gave out can be bridged; anything else (null,
                    // negative, a fraction) asks for the lists whole.
                    std::optional<std::uint64_t> since;
                    // The test is on the stored number type: a parsed 12 is unsigned and becomes
                    // the revision 12, while 12.0 is stored as a float and leaves `since` empty,
                    // although the value is the same.
                    if (const auto it = args.find("since");
                        it != args.end() && it->is_number_unsigned())
                        since = it->get<std::uint64_t>();
                    auto changes = vault.changes_since(since);
                    if (!changes)
                        return std::unexpected(changes.error().to_json());
                    return changes_json(*changes);
                }});
    router.add({"list_skipped_files",
                {},
                RunsOn::UiThread,
                [&vault](const nlohmann::json&) -> CommandResult {
                    auto files = vault.list_skipped_files();
                    if (!files)
                        return std::unexpected(files.error().to_json());
                    // An explicit array again, so that no skipped files reads as [] and not null.
                    nlohmann::ordered_json out = nlohmann::ordered_json::array();
                    for (const SkippedFile& file : *files)
                        out.push_back(to_json(file));
                    return out;
                }});
    // Shared by two of the handlers below, whose copies of the pointer keep it alive after this
    // function returns; both must use the same object, or forget would drop a text that current
    // does not serve.
    auto task_list = std::make_shared<TaskListText>(vault);
    // Three callbacks: the first builds the answer as JSON from the vault, the second returns the
    // kept text, the third releases that text. The first two must describe the same list, so a
    // change to one answer's form has to be made in the other too.
    router.add({"list_tasks",
                {},
                RunsOn::UiThread,
                [&vault](const nlohmann::json&) { return vault_answer(vault.list_tasks()); },
                [task_list](const nlohmann::json&) { return task_list->current(); },
                [task_list] { task_list->forget(); }});
    router.add({"list_projects", {}, RunsOn::UiThread, [&vault](const nlohmann::json&) {
                    return vault_answer(vault.list_projects());
                }});
    router.add({"list_areas", {}, RunsOn::UiThread, [&vault](const nlohmann::json&) {
                    return vault_answer(vault.list_areas());
                }});
    router.add({"get_task",
                {{"id", ArgType::String}},
                RunsOn::UiThread,
                [&vault](const nlohmann::json& args) {
                    return vault_answer(vault.get_task(args["id"].get<std::string>()));
                }});
    router.add({"get_task_conflict",
                {{"id", ArgType::String}, {"copyId", ArgType::String}},
                RunsOn::UiThread,
                [&vault](const nlohmann::json& args) {
                    return vault_answer(vault.get_task_conflict(args["id"].get<std::string>(),
                                                                args["copyId"].get<std::string>()));
                }});
    router.add({"get_project",
                {{"id", ArgType::String}},
                RunsOn::UiThread,
                [&vault](const nlohmann::json& args) {
                    return vault_answer(vault.get_project(args["id"].get<std::string>()));
                }});
    router.add({"get_area",
                {{"id", ArgType::String}},
                RunsOn::UiThread,
                [&vault](const nlohmann::json& args) {
                    return vault_answer(vault.get_area(args["id"].get<std::string>()));
                }});
    router.add({"get_entity_raw_content",
                {{"entityType", ArgType::String}, {"id", ArgType::String}},
                RunsOn::UiThread,
                [&vault](const nlohmann::json& args) -> CommandResult {
                    auto text = vault.get_entity_raw_content(args["entityType"].get<std::string>(),
                                                             args["id"].get<std::string>());
                    if (!text)
                        return std::unexpected(text.error().to_json());
                    // Wraps the raw text as one JSON string; it is not parsed, even if the content
                    // happens to look like JSON.
                    return nlohmann::ordered_json(*text);
                }});
}

}  // namespace pellix
