/*
 * Puts service functions behind named commands: a handler takes its arguments out of the JSON,
 * calls the service and converts the result back. Errors leave in two shapes: preferences,
 * notification, directory and greeting errors are plain strings, while recovery file and CLI
 * config errors go out through their own to_json(). The handlers share one Platform by reference,
 * from the UI thread and from workers, so it must outlive the router's use of them.
 */
#include "commands/service_commands.h"

#include "commands/command_result.h"
#include "services/app_data_dir.h"
#include "services/cli_config.h"
#include "services/dev_vault.h"
#include "services/emergency_store.h"
#include "services/greeting.h"
#include "services/notification.h"
#include "services/preferences_store.h"

#include <fmt/format.h>

namespace pellix {
namespace {

// The key must be a required string in the command's schema. Indexing a const JSON object with a
// missing key is undefined and get throws on another type, so validation has to run before this.
std::string string_arg(const nlohmann::json& args, const char* key) {
    return args[key].get<std::string>();
}

// A plain-string answer of nothing or of an error text.
CommandResult string_answer(const std::expected<void, std::string>& result) {
    if (!result)
        return string_error(result.error());
    return ok_null();
}

// Both commands run on workers and exchange the whole preferences record; saving does no merge
// with the stored values here.
void register_preferences_commands(CommandRouter& router, Platform& platform) {
    router.add({"load_preferences", {}, RunsOn::Worker, [&platform](const nlohmann::json&) {
                    auto preferences = load_preferences(platform);
                    if (!preferences)
                        return string_error(preferences.error());
                    // The explicit CommandResult is needed: this lambda declares no return type,
                    // so its return statements must all have the same one.
                    return CommandResult(to_json(*preferences));
                }});
    router.add({"save_preferences",
                {{"preferences", ArgType::Object}},
                RunsOn::Worker,
                [&platform](const nlohmann::json& args) {
                    // A record with a mistyped field is a malformed argument, refused like any.
                    auto preferences = preferences_from_json(args["preferences"]);
                    if (!preferences)
                        return string_error(fmt::format(
                            "invalid args `preferences` for command `save_preferences`: {}",
                            preferences.error()));
                    // Reached only with a fully converted record, so a refused argument leaves the
                    // stored preferences as they were.
                    return string_answer(save_preferences(platform, *preferences));
                }});
}

// These handlers declare CommandResult as their return type, which lets an unexpected error and a
// bare JSON value both convert to it.
void register_recovery_commands(CommandRouter& router, Platform& platform) {
    router.add({"save_emergency_data",
                {{"filename", ArgType::String}, {"data", ArgType::Any, false}},
                RunsOn::Worker,
                [&platform](const nlohmann::json& args) -> CommandResult {
                    // JSON null is a document like any other.
                    const nlohmann::json data = args.value("data", nlohmann::json());
                    // An absent data argument is saved as null too, because the fallback above is
                    // a null document.
                    auto saved = save_emergency_data(platform, string_arg(args, "filename"), data);
                    if (!saved)
                        return std::unexpected(saved.error().to_json());
                    return ok_null();
                }});
    router.add({"load_emergency_data",
                {{"filename", ArgType::String}},
                RunsOn::Worker,
                [&platform](const nlohmann::json& args) -> CommandResult {
                    auto data = load_emergency_data(platform, string_arg(args, "filename"));
                    if (!data)
                        return std::unexpected(data.error().to_json());
                    // Moves the document out of the local result instead of copying it; data is
                    // not used afterwards.
                    return std::move(*data);
                }});
    router.add({"cleanup_old_recovery_files",
                {},
                RunsOn::Worker,
                [&platform](const nlohmann::json&) -> CommandResult {
                    auto removed = cleanup_old_recovery_files(platform);
                    if (!removed)
                        return std::unexpected(removed.error().to_json());
                    return nlohmann::ordered_json(*removed);
                }});
}

// The threads are mixed here: reading the CLI config and sending a notification run on workers,
// the other commands on the UI thread. Only greet works without the Platform.
void register_desktop_service_commands(CommandRouter& router, Platform& platform) {
    router.add({"read_cli_config",
                {},
                RunsOn::Worker,
                [&platform](const nlohmann::json&) -> CommandResult {
                    auto config = read_cli_config(platform);
                    if (!config)
                        return std::unexpected(config.error().to_json());
                    return to_json(*config);
                }});
    router.add({"send_native_notification",
                {{"title", ArgType::String}, {"body", ArgType::String}},
                RunsOn::Worker,
                [&platform](const nlohmann::json& args) {
                    // Title and body are both strings, so a swapped order would still compile; the
                    // title goes first.
                    return string_answer(send_native_notification(
                        platform, string_arg(args, "title"), string_arg(args, "body")));
                }});
    router.add({"get_app_data_dir", {}, RunsOn::UiThread, [&platform](const nlohmann::json&) {
                    auto dir = app_data_dir_text(platform);
                    if (!dir)
                        return string_error(dir.error());
                    return CommandResult(nlohmann::ordered_json(*dir));
                }});
    router.add({"open_app_data_dir", {}, RunsOn::UiThread, [&platform](const nlohmann::json&) {
                    return string_answer(open_app_data_dir(platform));
                }});
    router.add({"is_dev_mode", {}, RunsOn::UiThread, [&platform](const nlohmann::json&) {
                    return CommandResult(platform.is_dev_build());
                }});
    router.add({"get_dummy_vault_paths", {}, RunsOn::UiThread, [&platform](const nlohmann::json&) {
                    // The command is registered whatever the build; dummy_vault_paths gets the
                    // build flag and decides what to answer.
                    return CommandResult(to_json(dummy_vault_paths(platform.is_dev_build())));
                }});
    router.add(
        {"greet", {{"name", ArgType::String}}, RunsOn::UiThread, [](const nlohmann::json& args) {
             // The greeting can fail for a name, and its error text then becomes a string error.
             auto greeting = greet(string_arg(args, "name"));
             if (!greeting)
                 return string_error(greeting.error());
             return CommandResult(nlohmann::ordered_json(*greeting));
         }});
}

}  // namespace

// The order of these calls does not matter as long as the command names differ, because the router
// keys its table by name.
void register_service_commands(CommandRouter& router, Platform& platform) {
    register_preferences_commands(router, platform);
    register_recovery_commands(router, platform);
    register_desktop_service_commands(router, platform);
}

}  // namespace pellix
