/*
 * Lets a page read and change the desktop's binding for the shortcut. desktopShortcuts_ is read on
 * each call, not at registration, because it is set after the constructor has added these rows. An
 * operation that changes the binding answers with the fresh state, so the page need not ask again.
 */
#include "operations/platform_operations.h"

#include "operations/operation_args.h"
#include "shortcuts/desktop_shortcuts.h"

namespace pellix::shell {

using namespace operation_args;

void PlatformOperations::addShortcutOperations() {
    // Each answers the binding's state afterwards: {"session": "x11"} where the program
    // grabs its own keys, the service's state where the desktop owns them.
    const auto state = [this] {
        return desktopShortcuts_ ? CommandResult(desktopShortcuts_->state())
                                 : CommandResult(nlohmann::json{{"session", "x11"}});
    };
    add("shortcuts|desktop_binding", {},
        [state](ShellWindow&, const nlohmann::json&) { return state(); });
    // Wraps a change in what the three operations share: check for the service, act, then report
    // the error or the new state.
    const auto action = [this, state](std::string op,
                                      std::function<std::expected<void, std::string>()> act) {
        add("shortcuts|" + std::move(op), {},
            [this, state, act = std::move(act)](ShellWindow&, const nlohmann::json&) {
                // This test must come before act(), since the actions below use the pointer
                // without checking it.
                if (!desktopShortcuts_)
                    return string_error("The desktop does not own global shortcuts here");
                if (auto acted = act(); !acted)
                    return string_error(acted.error());
                return state();
            });
    };
    action("add_to_gnome", [this] { return desktopShortcuts_->addToGnome(); });
    action("remove_from_gnome", [this] { return desktopShortcuts_->removeFromGnome(); });
    action("bind_portal", [this] { return desktopShortcuts_->bindThroughPortal(); });
}

}  // namespace pellix::shell
