#pragma once

#include "commands/command_router.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace pellix {
class Platform;
}

namespace pellix::shell {

class AppMenu;
class ShellWindow;
class WindowRegistry;

// What the platform operations need from the rest of the shell.
struct ShellHooks {
    std::function<void(int code)> exit;
    std::function<void()> restart;
    std::function<std::expected<void, std::string>()> saveWindowState;
    std::function<void()> restoreWindowState;
    std::function<QStringList()> launchLinks;  // pellix:// links the program was started with
};

// The shell's own operations for the pages, named "plugin:<group>|<operation>". Window
// operations act on the calling window. There is no generic file-system access.
class PlatformOperations : public QObject {
    Q_OBJECT
  public:
    PlatformOperations(WindowRegistry& windows, Platform& platform, ShellHooks hooks,
                       QObject* parent);
    ~PlatformOperations() override;

    // Runs one operation for the page in `caller`; unknown names are rejected.
    CommandResult run(ShellWindow& caller, const std::string& name, const nlohmann::json& args);

  private:
    CommandResult runWindow(ShellWindow& caller, std::string_view op, const nlohmann::json& args);
    CommandResult runDialog(ShellWindow& caller, std::string_view op, const nlohmann::json& args);

    WindowRegistry& windows_;
    Platform& platform_;
    ShellHooks hooks_;
    std::unique_ptr<AppMenu> menu_;
};

}  // namespace pellix::shell
