/*
 * Keeps windows and bridges in the order they were added. Entries are never removed: a destroyed
 * window leaves a null QPointer, which each lookup skips.
 */
#include "windows/window_registry.h"

#include "pages/bridge.h"
#include "windows/shell_window.h"

namespace pellix::shell {

void WindowRegistry::add(ShellWindow* window, Bridge* bridge) {
    entries_.push_back({window, bridge});
}

ShellWindow* WindowRegistry::window(const QString& label) const {
    // If two windows share a label, the first one added is found.
    for (const Entry& entry : entries_)
        if (entry.window && entry.window->label() == label)
            return entry.window;
    return nullptr;
}

std::vector<ShellWindow*> WindowRegistry::windows() const {
    std::vector<ShellWindow*> out;
    for (const Entry& entry : entries_)
        if (entry.window)
            out.push_back(entry.window);
    return out;
}

void WindowRegistry::sendEvent(const QString& name, const nlohmann::json& payload,
                               const QString& targetLabel) const {
    // Serialised once for all receivers. Invalid UTF-8 is replaced, since dump() would otherwise
    // throw.
    const QString text = QString::fromStdString(
        payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    for (const Entry& entry : entries_) {
        // Window and bridge can be destroyed separately, so both are checked.
        if (!entry.window || !entry.bridge)
            continue;
        if (targetLabel.isEmpty() || entry.window->label() == targetLabel)
            emit entry.bridge->event(name, text);
    }
}

}  // namespace pellix::shell
