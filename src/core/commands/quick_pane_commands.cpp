/*
 * Connects command names to one QuickPane and turns its success or error text into a command
 * answer. The default shortcut is answered from a constant, without the pane. The other handlers
 * keep a reference to the pane, so it must outlive the router's use of them.
 */
#include "commands/quick_pane_commands.h"

#include "commands/command_result.h"

namespace pellix {
namespace {

CommandResult answer(const std::expected<void, std::string>& result) {
    if (!result)
        return string_error(result.error());
    return ok_null();
}

}  // namespace

void register_quick_pane_commands(CommandRouter& router, QuickPane& quick_pane) {
    router.add({"show_quick_pane", {}, RunsOn::UiThread, [&quick_pane](const nlohmann::json&) {
                    return answer(quick_pane.show());
                }});
    router.add({"dismiss_quick_pane", {}, RunsOn::UiThread, [&quick_pane](const nlohmann::json&) {
                    return answer(quick_pane.dismiss());
                }});
    router.add({"toggle_quick_pane", {}, RunsOn::UiThread, [&quick_pane](const nlohmann::json&) {
                    return answer(quick_pane.toggle());
                }});
    router.add({"get_default_quick_pane_shortcut", {}, RunsOn::UiThread, [](const nlohmann::json&) {
                    return CommandResult(nlohmann::ordered_json(kDefaultQuickPaneShortcut));
                }});
    router.add({"update_quick_pane_shortcut",
                {{"shortcut", ArgType::String, false}},
                RunsOn::UiThread,
                [&quick_pane](const nlohmann::json& args) {
                    std::optional<std::string> shortcut;
                    // Absent and null both leave the optional empty, and the pane receives it that
                    // way. The null test must come before the read, since get<std::string>()
                    // throws on null.
                    if (auto it = args.find("shortcut"); it != args.end() && !it->is_null())
                        shortcut = it->get<std::string>();
                    return answer(quick_pane.update_shortcut(std::move(shortcut)));
                }});
}

}  // namespace pellix
