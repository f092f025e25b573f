/*
 * Builds Qt menus from JSON descriptions, either as a window's lasting menu, whose clicks are sent
 * out as events, or as a popup that returns the chosen id. Both use the same recursive filler,
 * which stores an item's id as the action's data. Separators and submenu headings carry no data,
 * and that is how they are told apart from real choices.
 */
#include "app_menu.h"

#include "window_registry.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QWidget>

namespace pellix::shell {
namespace {

// Adds the items to a menu; returns the reason when an item is malformed.
std::optional<std::string> fill(QMenu& menu, const nlohmann::json& items) {
    // Filling stops at the first malformed item and leaves those before it in the menu, so callers
    // must discard the menu on an error.
    if (!items.is_array())
        return "'items' must be a list";
    for (const auto& item : items) {
        if (!item.is_object())
            return "a menu item must be an object";
        if (item.value("separator", false)) {
            menu.addSeparator();
            continue;
        }
        const auto label = item.find("label");
        if (label == item.end() || !label->is_string())
            return "a menu item needs a 'label'";
        // A submenu needs a label but no id; its own items are checked by the same rules.
        if (item.contains("items")) {
            QMenu* sub = menu.addMenu(QString::fromStdString(label->get<std::string>()));
            if (auto error = fill(*sub, item["items"]))
                return error;
            continue;
        }
        const auto id = item.find("id");
        if (id == item.end() || !id->is_string())
            return "a menu item needs an 'id'";
        QAction* action = menu.addAction(QString::fromStdString(label->get<std::string>()));
        action->setData(QString::fromStdString(id->get<std::string>()));
        action->setEnabled(item.value("enabled", true));
        // A 'checked' of false still makes the item checkable; leaving it out gives a plain item.
        if (auto checked = item.find("checked"); checked != item.end() && checked->is_boolean()) {
            action->setCheckable(true);
            action->setChecked(checked->get<bool>());
        }
        if (auto accel = item.find("accelerator"); accel != item.end() && accel->is_string()) {
            QString text = QString::fromStdString(accel->get<std::string>());
            // "CmdOrCtrl+Shift+N" becomes "Ctrl+Shift+N", a form that QKeySequence can parse.
            text.replace(QLatin1String("CommandOrControl"), QLatin1String("Ctrl"))
                .replace(QLatin1String("CmdOrCtrl"), QLatin1String("Ctrl"));
            action->setShortcut(QKeySequence(text));
        }
    }
    return std::nullopt;
}

}  // namespace

AppMenu::AppMenu(WindowRegistry& windows, QObject* parent) : QObject(parent), windows_(windows) {}

std::expected<void, std::string> AppMenu::install(QWidget& window, const nlohmann::json& menus) {
    if (!menus.is_array())
        return std::unexpected(std::string("'menu' must be a list"));
    // The new menu is built in full before the old one is touched, so a malformed description
    // leaves the installed menu in place.
    auto* root = new QMenu(&window);
    for (const auto& top : menus) {
        if (!top.is_object() || !top.contains("label") || !top["label"].is_string()) {
            delete root;
            return std::unexpected(std::string("a menu needs a 'label'"));
        }
        QMenu* sub = root->addMenu(QString::fromStdString(top["label"].get<std::string>()));
        if (auto error = fill(*sub, top.value("items", nlohmann::json::array()))) {
            delete root;
            return std::unexpected(*error);
        }
    }
    if (installed_) {
        for (QAction* action : installed_->findChildren<QAction*>())
            window.removeAction(action);
        delete installed_;
    }
    installed_ = root;
    // The search is recursive, so items inside submenus are found too.
    for (QAction* action : root->findChildren<QAction*>()) {
        if (action->data().isNull())
            continue;
        // Adding the action to the window makes its shortcut work without the menu being open.
        window.addAction(action);
        connect(action, &QAction::triggered, this, [this, action] {
            windows_.sendEvent(QStringLiteral("menu-item-clicked"),
                               {{"id", action->data().toString().toStdString()}},
                               QStringLiteral("main"));
        });
    }
    return {};
}

std::expected<std::optional<std::string>, std::string> AppMenu::popup(const nlohmann::json& items) {
    QMenu menu;
    if (auto error = fill(menu, items))
        return std::unexpected(*error);
    // The call blocks until the menu closes and returns null when nothing was chosen, which gives
    // an empty success, not an error. The action belongs to the local menu, so its id is copied
    // out before that menu is destroyed.
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen || chosen->data().isNull())
        return std::optional<std::string>();
    return std::optional<std::string>(chosen->data().toString().toStdString());
}

}  // namespace pellix::shell
