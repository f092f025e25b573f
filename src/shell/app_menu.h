#pragma once

#include <QObject>

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>

class QMenu;
class QWidget;

namespace pellix::shell {

class WindowRegistry;

// Menus described by the UI as JSON. The application menu has no bar in our frameless
// windows, so its items live as window actions: their accelerators work and a choice reaches
// the page as `menu-item-clicked`. Context menus pop up at the pointer.
class AppMenu : public QObject {
    Q_OBJECT
  public:
    AppMenu(WindowRegistry& windows, QObject* parent);

    // Replaces the application menu on the window; the error names the faulty entry.
    std::expected<void, std::string> install(QWidget& window, const nlohmann::json& menus);

    // Shows a context menu at the pointer; answers the chosen item's id, or none.
    std::expected<std::optional<std::string>, std::string> popup(const nlohmann::json& items);

  private:
    WindowRegistry& windows_;
    QMenu* installed_ = nullptr;
};

}  // namespace pellix::shell
