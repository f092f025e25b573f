/*
 * Builds QMenu trees from JSON, with fill() doing the recursion for the application menu and for
 * context menus alike. An item carries either an id, kept in the action's data, or a role, kept in
 * its "role" property; that split decides what a click does and how describeMenu() writes the item
 * back. install() connects the application menu's actions once, and popupAppMenu() then only
 * recolours and shows that menu. popup() builds a menu for a single use, connects nothing and
 * returns the chosen id to its caller.
 */
#include "windows/app_menu.h"

#include "log.h"
#include "windows/window_registry.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QStringList>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

namespace pellix::shell {
namespace {

constexpr std::string_view kTarget = "pellix::menu";

// Standard items the shell performs itself; the page never hears of them.
std::optional<QWebEnginePage::WebAction> editAction(const std::string& role) {
    if (role == "undo")
        return QWebEnginePage::Undo;
    if (role == "redo")
        return QWebEnginePage::Redo;
    if (role == "cut")
        return QWebEnginePage::Cut;
    if (role == "copy")
        return QWebEnginePage::Copy;
    if (role == "paste")
        return QWebEnginePage::Paste;
    if (role == "selectAll")
        return QWebEnginePage::SelectAll;
    return std::nullopt;
}

// Hiding the application and its siblings only has a meaning on macOS.
bool roleShownHere(const std::string& role) {
#ifdef Q_OS_MACOS
    (void)role;
    return true;
#else
    // fill() leaves out the items refused here without an error, so one menu description can serve
    // each platform.
    return role != "hide" && role != "hideOthers" && role != "showAll";
#endif
}

// The chord as the platform writes it. "CmdOrCtrl" is the control key off macOS, so
// "Ctrl+CmdOrCtrl+F" reads Ctrl+F.
QString chordText(const std::string& accelerator) {
    // Every spelling of the control key collapses into one flag and comes back once at the front,
    // so "Shift+CmdOrCtrl+P" becomes "Ctrl+Shift+P". The other parts keep their order.
    QStringList parts;
    bool ctrl = false;
    for (const QString& part : QString::fromStdString(accelerator).split(QLatin1Char('+'))) {
        const QString lower = part.toLower();
        if (lower == "cmdorctrl" || lower == "commandorcontrol" || lower == "cmd" ||
            lower == "command" || lower == "ctrl" || lower == "control") {
            ctrl = true;
            continue;
        }
        parts << (lower == "option" ? QStringLiteral("Alt") : part);
    }
    if (ctrl)
        parts.prepend(QStringLiteral("Ctrl"));
    const QString portable = parts.join(QLatin1Char('+'));
    const QKeySequence sequence(portable, QKeySequence::PortableText);
    // Text that yields no key sequence is shown as joined above instead of vanishing from the
    // item.
    return sequence.isEmpty() ? portable : sequence.toString(QKeySequence::NativeText);
}

// Labels may hold user text (area and project titles): a lone "&" must not become a mnemonic.
QString menuText(const std::string& label) {
    // Qt draws "&&" as one ampersand, so "R&D" is stored as "R&&D". describeMenu() turns it back.
    return QString::fromStdString(label).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Adds the items to a menu; returns the reason when an item is malformed.
std::optional<std::string> fill(QMenu& menu, const nlohmann::json& items) {
    // An error leaves the items added so far in the menu, so a caller must discard the whole menu:
    // install() deletes its root, and popup()'s menu is a local that dies on return.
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
        // A submenu needs a label but neither id nor role, so it is handled before those are
        // checked. An error from any depth is passed up unchanged.
        if (item.contains("items")) {
            QMenu* sub = menu.addMenu(menuText(label->get<std::string>()));
            if (auto error = fill(*sub, item["items"]))
                return error;
            continue;
        }
        const auto role = item.find("role");
        const auto id = item.find("id");
        // A role wins over an id: when an item has both, the id is not stored and the item never
        // reports a click to the page.
        const bool hasRole = role != item.end() && role->is_string();
        if (!hasRole && (id == item.end() || !id->is_string()))
            return "a menu item needs an 'id' or a 'role'";
        if (hasRole && !roleShownHere(role->get<std::string>()))
            continue;
        QString text = menuText(label->get<std::string>());
        // The chord is shown after a tab and registers no shortcut.
        if (auto accel = item.find("accelerator"); accel != item.end() && accel->is_string())
            text += QLatin1Char('\t') + chordText(accel->get<std::string>());
        QAction* action = menu.addAction(text);
        // A role must not go into data(): install(), popup() and describeMenu() all take a
        // non-null data() to mean that the item has an id.
        if (hasRole)
            action->setProperty("role", QString::fromStdString(role->get<std::string>()));
        else
            action->setData(QString::fromStdString(id->get<std::string>()));
        action->setEnabled(item.value("enabled", true));
        // The mere presence of a boolean makes the item checkable, so "checked": false gives an
        // unticked item that can show a tick, unlike an item without the key.
        if (auto checked = item.find("checked"); checked != item.end() && checked->is_boolean()) {
            action->setCheckable(true);
            action->setChecked(checked->get<bool>());
        }
    }
    return std::nullopt;
}

// Reverses fill() for the log, reading the live actions rather than the JSON they came from. Items
// that fill() left out are therefore absent, and ticks are not reported.
nlohmann::json describeMenu(const QMenu& menu) {
    auto items = nlohmann::json::array();
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            items.push_back({{"separator", true}});
            continue;
        }
        // fill() put the chord behind a tab, so the first part is the label and the second, if
        // there is one, the chord text.
        QStringList text = action->text().split(QLatin1Char('\t'));
        nlohmann::json item = {
            {"label", text.first().replace(QLatin1String("&&"), QLatin1String("&")).toStdString()},
            {"enabled", action->isEnabled()}};
        if (text.size() > 1)
            item["accelerator"] = text.at(1).toStdString();
        // The submenu test comes first because a submenu's action has neither id nor role and
        // would otherwise be written with an empty role.
        if (action->menu())
            item["items"] = describeMenu(*action->menu());
        else if (!action->data().isNull())
            item["id"] = action->data().toString().toStdString();
        else
            item["role"] = action->property("role").toString().toStdString();
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

AppMenu::AppMenu(WindowRegistry& windows, QObject* parent) : QObject(parent), windows_(windows) {}

AppMenu::~AppMenu() {
    // The menu is a child of its window, which may have been destroyed first. The QPointer is then
    // null and the delete does nothing.
    delete installed_.data();
}

std::expected<void, std::string> AppMenu::install(QWidget& window, const nlohmann::json& menus) {
    if (!menus.is_array())
        return std::unexpected(std::string("'menu' must be a list"));
    // The new tree is completed before installed_ is touched, so each error return below has only
    // this root to delete and the old menu keeps working.
    auto* root = new QMenu(&window);
    for (const auto& top : menus) {
        if (!top.is_object() || !top.contains("label") || !top["label"].is_string()) {
            delete root;
            return std::unexpected(std::string("a menu needs a 'label'"));
        }
        QMenu* sub = root->addMenu(menuText(top["label"].get<std::string>()));
        if (auto error = fill(*sub, top.value("items", nlohmann::json::array()))) {
            delete root;
            return std::unexpected(*error);
        }
    }
    // Deleting the old root also deletes its actions and with them their connections, so a click
    // cannot be handled twice.
    delete installed_.data();
    installed_ = root;
    // Null when the window is not a web view; the edit roles then stay unconnected.
    auto* view = qobject_cast<QWebEngineView*>(&window);
    // The search is recursive, so items in nested submenus are connected too. Separators and
    // submenu titles have neither id nor role, match no branch and stay unconnected, as does an
    // item with a role not handled here.
    for (QAction* action : root->findChildren<QAction*>()) {
        if (!action->data().isNull()) {
            connect(action, &QAction::triggered, this, [this, action] {
                windows_.sendEvent(QStringLiteral("menu-item-clicked"),
                                   {{"id", action->data().toString().toStdString()}},
                                   QStringLiteral("main"));
            });
        } else if (auto web = editAction(action->property("role").toString().toStdString());
                   web && view) {
            // The view is the context object, so the connection ends with it and the captured
            // pointer cannot be used after the view is gone.
            connect(action, &QAction::triggered, view, [view, web = *web] {
                view->setFocus();
                view->page()->triggerAction(web);
            });
        } else if (action->property("role").toString() == QLatin1String("quit")) {
            // Queued, so the application quits only after the menu has finished handling the
            // click. Closing the window is queued likewise, because the menu belongs to that
            // window.
            connect(action, &QAction::triggered, qApp, &QCoreApplication::quit,
                    Qt::QueuedConnection);
        } else if (action->property("role").toString() == QLatin1String("closeWindow")) {
            connect(action, &QAction::triggered, &window, &QWidget::close, Qt::QueuedConnection);
        } else if (action->property("role").toString() == QLatin1String("minimize")) {
            connect(action, &QAction::triggered, &window, &QWidget::showMinimized);
        }
    }
    // Asking for the level first spares building the JSON text when debug logging is off.
    if (log::enabled(log::Level::Debug))
        log::debug(kTarget, "Application menu installed: {}", describe().dump());
    return {};
}

std::expected<void, std::string> AppMenu::popupAppMenu(QWidget& window, QPoint at,
                                                       MenuAppearance appearance) {
    // Also null once the window that owned the menu has been destroyed.
    if (!installed_)
        return std::unexpected(std::string("no application menu is installed"));
    // The colours are set on each call because the same menu is reused and the page may have
    // changed its theme since. popup() returns at once; the choice arrives later through the
    // connections made in install().
    applyMenuAppearance(*installed_, appearance);
    installed_->popup(window.mapToGlobal(at));
    return {};
}

std::expected<std::optional<std::string>, std::string> AppMenu::popup(const nlohmann::json& items,
                                                                      MenuAppearance appearance) {
    QMenu menu;
    if (auto error = fill(menu, items))
        return std::unexpected(*error);
    applyMenuAppearance(menu, appearance);
    if (log::enabled(log::Level::Debug))
        log::debug(kTarget, "Context menu shown: {}", describeMenu(menu).dump());
    // exec() runs its own event loop until the menu closes, so other events are handled before
    // this call returns.
    QAction* chosen = menu.exec(QCursor::pos());
    // Closing the menu without a choice and choosing an item that has only a role both answer
    // none, which is a normal result and not an error.
    if (!chosen || chosen->data().isNull())
        return std::optional<std::string>();
    return std::optional<std::string>(chosen->data().toString().toStdString());
}

nlohmann::json AppMenu::describe() const {
    return installed_ ? describeMenu(*installed_) : nlohmann::json::array();
}

}  // namespace pellix::shell
