#pragma once

#include "app/app_commands.h"
#include "desktop_platform.h"
#include "pages/deep_link_relay.h"
#include "pages/page_origin.h"
#include "startup_scan.h"
#include "windows/activation_token.h"
#include "windows/window_registry.h"
#include "windows/window_state.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>

class QWebEngineProfile;

namespace pellix::shell {

class AppPage;
class Bridge;
class BulkAnswers;
class MemorySettle;
class DesktopShortcuts;
class PlatformOperations;
class ReminderNotifier;
class ShellWindow;
class Updater;
class SingleInstance;
class X11Shortcuts;
struct WindowSpec;

// The running application: core state, both windows with their pages and bridges, and the
// operating-system services, built in start-up order.
class DesktopApp : public QObject {
    Q_OBJECT
  public:
    // `launchToken` is what the desktop gave this launch to focus a window with.
    DesktopApp(SingleInstance& instance, QStringList arguments, ActivationToken launchToken);
    ~DesktopApp() override;

    // Runs the set-up step and shows the main window; the error ends the process.
    std::expected<void, std::string> start();

    // Asks the main window to close (cleanup included); quits when there is none.
    void closeMainWindowOrQuit();

  private:
    // `load` false leaves the page to be loaded later, by `loadQuickPane`.
    ShellWindow* createWindow(const WindowSpec& spec, const QString& page, bool load = true);
    AppPage* createPage(QObject* parent);
    void attachChannel(AppPage& page, Bridge& bridge);
    void reloadPage(ShellWindow& window);
    void watchMainPage();
    std::expected<void, std::string> createQuickPane();
    void fitQuickPaneToCompositing();
    void loadQuickPane();
    void installDesktopShortcuts();
    bool closeMainWindow();
    void onSecondLaunch(const QStringList& arguments, const ActivationToken& token);
    void toggleQuickPaneForLaunch(const ActivationToken& token);
    void mirrorLogToPages(const std::string& line);
    void createReminders();

    SingleInstance& instance_;
    // Started by the quick entry command: only the quick entry window shows at first.
    bool quickEntryLaunch_;
    ActivationToken launchToken_;
    DeepLinkRelay links_;
    WindowRegistry windows_;
    DesktopPlatform platform_;
    std::unique_ptr<VaultManager> vault_;
    std::unique_ptr<AppContext> context_;
    // After the vault: a scan still running ends before the vault goes.
    StartupScan startupScan_;
    CommandRouter router_;
    PageOrigin origin_;
    WindowStateStore windowState_;
    QWebEngineProfile* profile_ = nullptr;
    // Only where the pages come from the page scheme, which serves the answers.
    BulkAnswers* answers_ = nullptr;
    MemorySettle* settle_ = nullptr;
    PlatformOperations* operations_ = nullptr;
    Updater* updater_ = nullptr;
    ReminderNotifier* reminders_ = nullptr;
    std::unique_ptr<X11Shortcuts> shortcuts_;
    std::unique_ptr<DesktopShortcuts> desktopShortcuts_;
    ShellWindow* main_ = nullptr;
    ShellWindow* quickPane_ = nullptr;
    // The quick entry page, until it is loaded: after the main page, so that both renderers
    // do not start at once, or as soon as the window shows.
    QUrl quickPanePage_;
    bool closing_ = false;
};

// The pellix:// links among command-line arguments.
QStringList deepLinks(const QStringList& arguments);

// The option that shows the running program's quick entry window, or hides it when shown.
inline constexpr QLatin1String kQuickEntryOption("--quick-entry");

}  // namespace pellix::shell
