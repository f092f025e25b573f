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
class DesktopShortcuts;
class ShellWindow;
class Updater;
class WindowRegistry;

// What the platform operations need from the rest of the shell.
struct ShellHooks {
    std::function<void(int code)> exit;
    std::function<void()> restart;
    std::function<std::expected<void, std::string>()> saveWindowState;
    std::function<void()> restoreWindowState;
    std::function<QStringList()> takeLaunchLinks;             // pellix:// links of the start, once
    std::function<void(ShellWindow& caller)> linksListening;  // the page takes links now
    std::function<void(ShellWindow& caller)> reloadPage;      // the caller's page afresh
    // The main page gives the reminder buttons' labels: reminders start.
    std::function<void(std::string open, std::string complete)> startReminders;
};

// The shell's own operations for the pages, named "plugin:<group>|<operation>": one table
// row each (name, argument schema, handler), checked by the same code and with the same
// rejection texts as the core's commands. All run on the UI thread; window operations act
// on the calling window. There is no generic file-system access.
class PlatformOperations : public QObject {
    Q_OBJECT
  public:
    PlatformOperations(WindowRegistry& windows, Platform& platform, ShellHooks hooks,
                       QObject* parent);
    ~PlatformOperations() override;

    // Runs one operation for the page in `caller`; unknown names are rejected.
    CommandResult run(ShellWindow& caller, const std::string& name, const nlohmann::json& args);

    // Starts an operation that answers later (the updater's); false when `name` is not one.
    bool runAsync(ShellWindow& caller, const std::string& name, const nlohmann::json& args,
                  std::function<void(CommandResult)> done);

    // The updater behind the `plugin:updater|` operations.
    void setUpdater(Updater* updater) { updater_ = updater; }

    // Where the desktop owns global shortcuts, the service behind the `plugin:shortcuts|`
    // operations; null on X11.
    void setDesktopShortcuts(DesktopShortcuts* shortcuts) { desktopShortcuts_ = shortcuts; }

  private:
    using Operation = std::function<CommandResult(ShellWindow& caller, const nlohmann::json& args)>;

    // Adds the row "plugin:<name>".
    void add(std::string name, std::vector<ArgSpec> args, Operation operation);
    void addWindowOperations();
    void addDialogOperations();
    void addSystemOperations();
    void addAppOperations();
    void addShortcutOperations();

    CommandRouter table_;
    ShellWindow* caller_ = nullptr;  // the window whose call is running

    WindowRegistry& windows_;
    Platform& platform_;
    ShellHooks hooks_;
    std::unique_ptr<AppMenu> menu_;
    Updater* updater_ = nullptr;
    DesktopShortcuts* desktopShortcuts_ = nullptr;
};

}  // namespace pellix::shell
