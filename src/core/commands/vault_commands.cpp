#include "commands/vault_commands.h"

#include "commands/command_result.h"

namespace pellix {
namespace {

std::optional<std::vector<std::string>> optional_string_list(const nlohmann::json& args,
                                                             const char* key) {
    const auto it = args.find(key);
    if (it == args.end() || it->is_null())
        return std::nullopt;
    return it->get<std::vector<std::string>>();
}

}  // namespace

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
    router.add({"list_tasks", {}, RunsOn::UiThread, [&vault](const nlohmann::json&) {
                    return vault_answer(vault.list_tasks());
                }});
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
                    return nlohmann::ordered_json(*text);
                }});
}

}  // namespace pellix
