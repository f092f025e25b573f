/*
 * Registers the operations that concern the program as a whole: leaving and restarting it, its
 * identity, its menus, the saved window state and incoming links. The handlers keep no state of
 * their own; they pass the call to a hook or to menu_ and turn the outcome into a CommandResult.
 * Hooks are looked up when the operation runs. One that is not set is passed over and the page
 * still gets a successful null, so that answer does not prove that anything happened.
 */
#include "operations/platform_operations.h"

#include "app_identity.h"
#include "operations/operation_args.h"
#include "windows/app_menu.h"
#include "windows/menu_appearance.h"
#include "windows/shell_window.h"

namespace pellix::shell {

using namespace operation_args;

void PlatformOperations::addAppOperations() {
    // ArgType::Any is needed because optional() otherwise asks for a string. The handler therefore
    // checks the type itself.
    add("process|exit", {optional("code", ArgType::Any)},
        [this](ShellWindow&, const nlohmann::json& args) {
            const auto code = args.find("code");
            // Only an integer is used as the exit code: {"code": 3} gives 3, while "3", 2.5 or no
            // code at all gives 0.
            if (hooks_.exit)
                hooks_.exit(code != args.end() && code->is_number_integer() ? code->get<int>() : 0);
            return ok_null();
        });
    add("process|restart", {}, [this](ShellWindow&, const nlohmann::json&) {
        if (hooks_.restart)
            hooks_.restart();
        return ok_null();
    });
    add("process|reload_page", {}, [this](ShellWindow& caller, const nlohmann::json&) {
        if (hooks_.reloadPage)
            hooks_.reloadPage(caller);
        return ok_null();
    });
    add("app|name", {},
        [](ShellWindow&, const nlohmann::json&) { return CommandResult(kProductName); });
    add("app|version", {},
        [](ShellWindow&, const nlohmann::json&) { return CommandResult(kAppVersion); });
    add("app|identifier", {},
        [](ShellWindow&, const nlohmann::json&) { return CommandResult(kAppIdentifier); });
    // A missing menu reaches install as JSON null.
    add("menu|set_app_menu", {optional("menu", ArgType::Any)},
        [this](ShellWindow& caller, const nlohmann::json& args) {
            return done(menu_->install(caller, args.value("menu", nlohmann::json())));
        });
    add("menu|popup_app_menu",
        {optional("x", ArgType::Any), optional("y", ArgType::Any), optional("appearance")},
        [this](ShellWindow& caller, const nlohmann::json& args) {
            // The page gives CSS pixels; the page's zoom turns them into widget pixels.
            const double zoom = caller.zoomFactor();
            // The product is cut to a whole number: at zoom 1.5, x = 101 becomes 151.5 and then
            // 151. A coordinate that is missing or not a number becomes 0 and does not fail the
            // call.
            const auto coordinate = [&](const char* key) {
                const auto found = args.find(key);
                return found != args.end() && found->is_number()
                           ? static_cast<int>(found->get<double>() * zoom)
                           : 0;
            };
            return done(menu_->popupAppMenu(caller, QPoint(coordinate("x"), coordinate("y")),
                                            menuAppearanceFrom(args)));
        });
    add("menu|popup", {optional("items", ArgType::Any), optional("appearance")},
        [this](ShellWindow&, const nlohmann::json& args) {
            auto chosen =
                menu_->popup(args.value("items", nlohmann::json()), menuAppearanceFrom(args));
            if (!chosen)
                return string_error(chosen.error());
            // There are three outcomes: an error was answered above, an empty choice gives null,
            // and otherwise the page gets the chosen item.
            return *chosen ? CommandResult(**chosen) : ok_null();
        });
    add("window_state|save", {}, [this](ShellWindow&, const nlohmann::json&) {
        // A default-made std::expected<void, ...> holds success, so done() answers null when there
        // is no hook. A hook that fails has its text sent to the page.
        return done(hooks_.saveWindowState ? hooks_.saveWindowState()
                                           : std::expected<void, std::string>());
    });
    add("window_state|restore", {}, [this](ShellWindow&, const nlohmann::json&) {
        if (hooks_.restoreWindowState)
            hooks_.restoreWindowState();
        return ok_null();
    });
    add("deep_link|listening", {}, [this](ShellWindow& caller, const nlohmann::json&) {
        if (hooks_.linksListening)
            hooks_.linksListening(caller);
        return ok_null();
    });
    add("deep_link|get_current", {}, [this](ShellWindow&, const nlohmann::json&) {
        // Taking the links uses them up, so a later call can answer null although the first one
        // returned a list.
        const QStringList links = hooks_.takeLaunchLinks ? hooks_.takeLaunchLinks() : QStringList();
        // Without links the answer is null, not an empty array.
        if (links.isEmpty())
            return ok_null();
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const QString& link : links)
            list.push_back(link.toStdString());
        return CommandResult(std::move(list));
    });
}

}  // namespace pellix::shell
