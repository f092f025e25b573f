#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include "windows/menu_appearance.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>

class QMenu;
class QWidget;

namespace pellix::shell {

class WindowRegistry;

// Menus described by the UI as JSON. The windows have no system frame, so the application
// menu has no bar: the page's title bar holds a menu button that pops the menu up here.
// Items show their chord as text only and never become window shortcuts: the page's keyboard
// handler alone acts on a chord, so keys typed into a text field stay with that field.
// A chosen item reaches the page as `menu-item-clicked`; standard edit items act on the page.
class AppMenu : public QObject {
    Q_OBJECT
  public:
    AppMenu(WindowRegistry& windows, QObject* parent);
    ~AppMenu() override;

    // Replaces the application menu of the window; the error names the faulty entry and the
    // previous menu stays.
    std::expected<void, std::string> install(QWidget& window, const nlohmann::json& menus);

    // Pops the application menu up at a point of the window (device-independent pixels).
    std::expected<void, std::string> popupAppMenu(QWidget& window, QPoint at,
                                                  MenuAppearance appearance);

    // Shows a context menu at the pointer; answers the chosen item's id, or none.
    std::expected<std::optional<std::string>, std::string> popup(const nlohmann::json& items,
                                                                 MenuAppearance appearance);

    // The installed menu as JSON (titles, items, chord texts, enabled states), for the log.
    nlohmann::json describe() const;

  private:
    WindowRegistry& windows_;
    QPointer<QMenu> installed_;
};

}  // namespace pellix::shell
