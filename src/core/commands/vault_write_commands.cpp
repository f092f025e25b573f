#include "commands/vault_write_commands.h"

#include "commands/command_result.h"
#include "vault/entity_writer.h"

#include <fmt/format.h>

#include <memory>

namespace pellix {
namespace {

// Reads a record argument; a malformed one is rejected with a string naming the bad key.
template <typename Record>
std::expected<Record, std::string> read_record(const nlohmann::json& args, const char* arg,
                                               std::string_view command) {
    Record record;
    if (auto bad_key = from_json(args[arg], record))
        return std::unexpected(fmt::format("invalid args `{}` for command `{}`: invalid key {}",
                                           arg, command, *bad_key));
    return record;
}

// Runs a writer operation on a record argument and converts its answer.
template <typename Record, typename Operation>
CommandHandler record_handler(const char* arg, std::string_view command, Operation operation) {
    return [arg, command, operation](const nlohmann::json& args) -> CommandResult {
        auto record = read_record<Record>(args, arg, command);
        if (!record)
            return string_error(record.error());
        return vault_answer(operation(*record));
    };
}

}  // namespace

void register_vault_write_commands(CommandRouter& router, VaultManager& vault, Platform& platform) {
    auto writer = std::make_shared<EntityWriter>(vault, platform);
    router.add({"create_task",
                {{"options", ArgType::Object}},
                RunsOn::UiThread,
                record_handler<CreateTaskOptions>(
                    "options", "create_task",
                    [writer](const CreateTaskOptions& o) { return writer->create_task(o); })});
    router.add({"create_project",
                {{"options", ArgType::Object}},
                RunsOn::UiThread,
                record_handler<CreateProjectOptions>("options", "create_project",
                                                     [writer](const CreateProjectOptions& o) {
                                                         return writer->create_project(o);
                                                     })});
    router.add({"update_task",
                {{"update", ArgType::Object}},
                RunsOn::UiThread,
                record_handler<TaskUpdate>("update", "update_task", [writer](const TaskUpdate& u) {
                    return writer->update_task(u);
                })});
    router.add({"update_project",
                {{"update", ArgType::Object}},
                RunsOn::UiThread,
                record_handler<ProjectUpdate>(
                    "update", "update_project",
                    [writer](const ProjectUpdate& u) { return writer->update_project(u); })});
    router.add(
        {"resolve_task_conflict",
         {{"id", ArgType::String}, {"copyId", ArgType::String}, {"take", ArgType::StringList}},
         RunsOn::UiThread,
         [writer](const nlohmann::json& args) {
             return vault_answer(writer->resolve_task_conflict(
                 args["id"].get<std::string>(), args["copyId"].get<std::string>(),
                 args["take"].get<std::vector<std::string>>()));
         }});
    router.add({"delete_task",
                {{"id", ArgType::String}, {"permanent", ArgType::Boolean}},
                RunsOn::UiThread,
                [writer](const nlohmann::json& args) {
                    return vault_answer(writer->delete_task(args["id"].get<std::string>(),
                                                            args["permanent"].get<bool>()));
                }});
}

}  // namespace pellix
