#include "desktop_app.h"

#include "vault/vault_watcher.h"

#include "app/startup.h"
#include "app_identity.h"
#include "log.h"
#include "memory_settle.h"
#include "operations/platform_operations.h"
#include "pages/app_page.h"
#include "pages/bridge.h"
#include "pages/bulk_answers.h"
#include "pages/page_scheme_handler.h"
#include "pages/remote_images.h"
#include "reminder_notifier.h"
#include "shortcuts/desktop_shortcuts.h"
#include "shortcuts/x11_shortcuts.h"
#include "single_instance.h"
#include "updates/test_build.h"
#include "updates/updater.h"
#include "windows/shell_window.h"
#include "windows/x11_activation.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace pellix::shell {
namespace {

constexpr std::string_view kTarget = "pellix::shell";

// The single place where the vault's watcher comes in: the factory that starts a directory
// watcher for a configuration, emitting `vault-changed` through the platform.
WatcherStarter vaultWatcherStarter(Platform& platform) {
    return make_vault_watcher_starter(platform);
}

QDir packagedPagesDir() {
    const QString fromEnvironment = qEnvironmentVariable("PELLIX_PAGES_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment);
    // Installed, the pages sit at a fixed place relative to the program.
    const QDir installed(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/" PELLIX_PAGES_FROM_BINARY));
    if (installed.exists(QStringLiteral("index.html")))
        return installed;
    return QDir(QStringLiteral(PELLIX_SOURCE_DIR "/ui/dist"));
}

// Qt's web channel client, limited to our own origin, plus a guard that keeps links with
// script or file addresses from doing anything when clicked.
QString pageBootstrap(const QString& origin) {
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    channel.open(QIODevice::ReadOnly);
    return QStringLiteral(
               "(function () {\n"
               "if (location.origin !== %1) return;\n"
               "%2\n"
               "window.QWebChannel = QWebChannel;\n"
               "document.addEventListener('click', function (event) {\n"
               "  var link = event.target && event.target.closest ? "
               "event.target.closest('a[href]') : null;\n"
               "  if (!link) return;\n"
               "  var scheme = link.protocol;\n"
               "  if (scheme === 'javascript:' || scheme === 'file:' || scheme === 'data:' ||\n"
               "      scheme === 'blob:' || scheme === 'vbscript:') {\n"
               "    event.preventDefault();\n"
               "    event.stopImmediatePropagation();\n"
               "    console.warn('Refused link with scheme ' + scheme);\n"
               "  }\n"
               "}, true);\n"
               "})();\n")
        .arg(QString::fromStdString(nlohmann::json(origin.toStdString()).dump()),
             QString::fromUtf8(channel.readAll()));
}

// Where the quick entry card sits in its window: 620 pixels wide, centred, 40 below the top.
// Without a compositor the window shrinks to that rectangle and stays where the card was.
constexpr int kCardWidth = 620;
constexpr int kCardTop = 40;
constexpr int kCardStartHeight = 160;

// How long the quick entry page waits for the main page's first view at most.
constexpr int kQuickPaneLoadFallbackMs = 3000;

// Quiet after large work before the program gives memory back: long enough that both pages'
// start-up reads of the kept list are over.
constexpr std::chrono::seconds kQuietBeforeSettling{10};

}  // namespace

QStringList deepLinks(const QStringList& arguments) {
    QStringList links;
    for (const QString& argument : arguments)
        if (argument.startsWith(QLatin1String("pellix://"), Qt::CaseInsensitive))
            links.append(argument);
    return links;
}

DesktopApp::DesktopApp(SingleInstance& instance, QStringList arguments, ActivationToken launchToken)
    : instance_(instance),
      quickEntryLaunch_(arguments.contains(kQuickEntryOption)),
      launchToken_(std::move(launchToken)),
      links_(deepLinks(arguments),
             [this](const QStringList& links) {
                 nlohmann::json list = nlohmann::json::array();
                 for (const QString& link : links)
                     list.push_back(link.toStdString());
                 windows_.sendEvent(QStringLiteral("deep-link://new-url"), list,
                                    QStringLiteral("main"));
             }),
      platform_(windows_),
      vault_(std::make_unique<VaultManager>(vaultWatcherStarter(platform_))),
      context_(new AppContext{platform_, *vault_}),
      origin_(platform_.is_dev_build()),
      windowState_(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)) {
    register_app_commands(router_, *context_);
    settle_ = new MemorySettle([this] { router_.forget_kept_texts(); }, kQuietBeforeSettling, this);

    // A named profile keeps each page's local storage between runs. Pages are local files,
    // so the HTTP cache stays in memory.
    profile_ = new QWebEngineProfile(QStringLiteral("pellix"), this);
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    if (!platform_.is_dev_build()) {
        const QDir pages = packagedPagesDir();
        if (!pages.exists(QStringLiteral("index.html")))
            log::error(kTarget, "No packaged pages in {}", pages.absolutePath().toStdString());
        answers_ = new BulkAnswers(this);
        connect(answers_, &BulkAnswers::kept, settle_, &MemorySettle::settleSoon);
        auto* images = new RemoteImages(isTestBuild(), this);
        profile_->installUrlSchemeHandler(kPageScheme,
                                          new PageSchemeHandler(pages, answers_, images, this));
    }

    createReminders();
    operations_ = new PlatformOperations(
        windows_, platform_,
        ShellHooks{
            .exit = [](int code) { QCoreApplication::exit(code); },
            .restart =
                [this] {
                    instance_.release();
                    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
                    QCoreApplication::exit(0);
                },
            .saveWindowState = [this] { return windowState_.save(windows_.windows()); },
            .restoreWindowState =
                [this] {
                    for (ShellWindow* window : windows_.windows())
                        windowState_.restore(*window);
                },
            .takeLaunchLinks = [this] { return links_.takeLaunchLinks(); },
            .linksListening =
                [this](ShellWindow& caller) {
                    if (&caller != main_)
                        return;
                    links_.pageListening();
                    // The main page listens once its first view is drawn.
                    loadQuickPane();
                },
            .reloadPage =
                [this](ShellWindow& caller) {
                    // Not while the old page's call is still on the stack.
                    QPointer<ShellWindow> window(&caller);
                    QMetaObject::invokeMethod(
                        this,
                        [this, window] {
                            if (window)
                                reloadPage(*window);
                        },
                        Qt::QueuedConnection);
                },
            .startReminders =
                [this](std::string open, std::string complete) {
                    reminders_->start({std::move(open), std::move(complete)});
                },
        },
        this);
    updater_ = new Updater(buildUpdateSettings(),
                           QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                               QStringLiteral("/updates"),
                           this);
    operations_->setUpdater(updater_);

    connect(&instance_, &SingleInstance::secondLaunch, this, &DesktopApp::onSecondLaunch);
    log::set_mirror([this](log::Level level, std::string_view target, std::string_view message) {
        mirrorLogToPages(
            fmt::format("[core] [{}][{}] {}", log::level_name(level), target, message));
    });
}

void DesktopApp::createReminders() {
    reminders_ = new ReminderNotifier(
        platform_, *vault_,
        [this](const DueReminder& reminder) {
            // Open shows the main window and the task, as a link to the task's file would.
            if (main_) {
                main_->QWidget::show();
                (void)main_->unminimize();
                (void)main_->set_focus();
            }
            const QString path = QString::fromStdString(reminder.path);
            links_.receive({QStringLiteral("pellix://open?path=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(path))});
        },
        [this](const DueReminder& reminder) {
            // The page completes it as its own controls do (a repeating task moves on).
            windows_.sendEvent(QStringLiteral("reminder-complete"), {{"taskId", reminder.task_id}},
                               QStringLiteral("main"));
        },
        this);
}

DesktopApp::~DesktopApp() {
    log::set_mirror({});
    // Worker commands still running use the router and the core state.
    QThreadPool::globalInstance()->waitForDone();
    // Windows go before the profile their pages belong to.
    delete quickPane_;
    delete main_;
}

AppPage* DesktopApp::createPage(QObject* parent) {
    auto* appPage = new AppPage(
        origin_,
        [](const QUrl& url) {
            log::info(kTarget, "Opening {} with the system handler",
                      url.toDisplayString().toStdString());
            QDesktopServices::openUrl(url);
        },
        profile_);
    appPage->setParent(parent);
    QWebEngineScript bootstrap;
    bootstrap.setName(QStringLiteral("pellix-bridge"));
    bootstrap.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bootstrap.setWorldId(QWebEngineScript::MainWorld);
    bootstrap.setRunsOnSubFrames(false);
    bootstrap.setSourceCode(pageBootstrap(origin_.origin()));
    appPage->scripts().insert(bootstrap);
    return appPage;
}

void DesktopApp::attachChannel(AppPage& page, Bridge& bridge) {
    // Each page gets its own channel: a channel carries the state of one page's transport.
    auto* channel = new QWebChannel(&page);
    channel->registerObject(QStringLiteral("bridge"), &bridge);
    page.setWebChannel(channel);
}

ShellWindow* DesktopApp::createWindow(const WindowSpec& spec, const QString& page, bool load) {
    AppPage* appPage = createPage(nullptr);
    auto* window = new ShellWindow(spec, appPage);
    appPage->setParent(window);
    auto* bridge =
        new Bridge(router_, *operations_, windows_, *window, answers_, &startupScan_, window);
    attachChannel(*appPage, *bridge);
    windows_.add(window, bridge);
    if (load)
        appPage->setUrl(origin_.page(page));
    return window;
}

// The page starts afresh in a new page object rather than by reloading the old one: a second
// load of a page whose web channel is still being set up can leave its renderer hanging.
void DesktopApp::reloadPage(ShellWindow& window) {
    auto* bridge = window.findChild<Bridge*>(QString(), Qt::FindDirectChildrenOnly);
    QWebEnginePage* old = window.page();
    if (!bridge || !old)
        return;
    if (&window == quickPane_ && !quickPanePage_.isEmpty()) {
        loadQuickPane();  // never loaded yet: its first load is fresh
        return;
    }
    log::info(kTarget, "Loading the {} page afresh", window.label().toStdString());
    AppPage* fresh = createPage(&window);
    fresh->setBackgroundColor(old->backgroundColor());
    attachChannel(*fresh, *bridge);
    const QUrl url = old->url().isEmpty() ? old->requestedUrl() : old->url();
    window.setPage(fresh);
    if (&window == main_) {
        links_.pageGone();
        watchMainPage();
    }
    fresh->setUrl(url);
    old->deleteLater();
}

void DesktopApp::watchMainPage() {
    // A page that loads another document listens only once it says so. A refused navigation
    // also starts and fails a load, but the document and its listener stay: only a
    // navigation that is let through holds the links back.
    if (auto* page = qobject_cast<AppPage*>(main_->page()))
        page->onLeavingDocument = [this] { links_.pageGone(); };
    connect(main_->page(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok) {
            log::error(kTarget, "Main page failed to load");
            loadQuickPane();
            return;
        }
        log::info(kTarget, "Main page loaded");
        // The quick entry page loads once the main page has drawn its first view (it says so
        // by listening for links), so that the two do not share the processors while the
        // main page starts; a main page that never says so does not keep it waiting long.
        QTimer::singleShot(kQuickPaneLoadFallbackMs, this, [this] { loadQuickPane(); });
    });
}

void DesktopApp::loadQuickPane() {
    if (quickPanePage_.isEmpty() || !quickPane_)
        return;
    log::debug(kTarget, "Loading the quick entry page");
    quickPane_->page()->setUrl(std::exchange(quickPanePage_, {}));
}

std::expected<void, std::string> DesktopApp::createQuickPane() {
    quickPane_ = createWindow(
        {.label = QString::fromUtf8(kQuickPaneLabel.data(), qsizetype(kQuickPaneLabel.size())),
         .title = QStringLiteral("Quick Entry"),
         .size = QSize(kQuickPaneWidth, kQuickPaneHeight),
         .minimumSize = QSize(),
         .resizable = false,
         .transparent = true,
         .alwaysOnTop = true},
        QStringLiteral("quick-pane.html"), /*load=*/quickEntryLaunch_);
    if (!quickPane_)
        return std::unexpected(std::string("Failed to create quick pane window: no window"));
    if (!quickEntryLaunch_)
        quickPanePage_ = origin_.page(QStringLiteral("quick-pane.html"));
    // A compositing manager may start or stop while we run: the form is chosen at each show.
    quickPane_->onShowing = [this] {
        loadQuickPane();
        fitQuickPaneToCompositing();
    };
    fitQuickPaneToCompositing();
    quickPane_->centreOnPrimaryScreen();
    // Shown by the shortcut, the window asks for the focus by the time of that press.
    quickPane_->userActionTime = [this] { return shortcuts_ ? shortcuts_->lastPressTime() : 0u; };
    // The window lives as long as the process: a close request only hides it.
    quickPane_->onCloseRequested = [this] {
        quickPane_->QWidget::hide();
        return false;
    };
    return {};
}

void DesktopApp::installDesktopShortcuts() {
    const QString command =
        shellWord(QCoreApplication::applicationFilePath()) + u' ' + QString(kQuickEntryOption);
    desktopShortcuts_ = std::make_unique<DesktopShortcuts>(command, nullptr);
    desktopShortcuts_->onActivationToken = [this](const QString& token) {
        if (quickPane_)
            quickPane_->setActivationToken({token, {}});
    };
    connect(desktopShortcuts_.get(), &DesktopShortcuts::stateChanged, this, [this] {
        windows_.sendEvent(QStringLiteral("desktop-shortcut-changed"), desktopShortcuts_->state(),
                           QStringLiteral("main"));
    });
    platform_.setGlobalShortcuts(desktopShortcuts_.get());
    operations_->setDesktopShortcuts(desktopShortcuts_.get());
}

void DesktopApp::fitQuickPaneToCompositing() {
    // Without a compositor a window's transparent pixels show black: the window becomes the
    // opaque card alone. The page learns it from the event and from `shows_frame_part`.
    const bool opaque = !x11Compositing();
    if (opaque == quickPane_->showsFramePart())
        return;
    log::info(kTarget, "Quick pane drawn {}",
              opaque ? "as an opaque card (no compositing manager)" : "translucent");
    quickPane_->showFramePart(opaque ? std::optional(QRect((kQuickPaneWidth - kCardWidth) / 2,
                                                           kCardTop, kCardWidth, kCardStartHeight))
                                     : std::nullopt);
    windows_.sendEvent(QStringLiteral("window-frame"), {{"opaque", opaque}}, quickPane_->label());
}

std::expected<void, std::string> DesktopApp::start() {
    log::info(kTarget, "Windows on Qt's {} platform",
              QGuiApplication::platformName().toStdString());
    auto started = run_startup(
        *context_,
        StartupHooks{
            .install_shortcuts = [this]() -> std::expected<void, std::string> {
                if (waylandSession()) {
                    installDesktopShortcuts();
                    return {};
                }
                // Without X11 no global shortcut can exist; the program still works, only
                // the quick entry window cannot be summoned from other programs.
                auto created = X11Shortcuts::create();
                if (!created) {
                    log::error(kTarget, "Global shortcuts unavailable: {}", created.error());
                    return {};
                }
                shortcuts_ = std::move(*created);
                platform_.setGlobalShortcuts(shortcuts_.get());
                return {};
            },
            .create_quick_pane = [this] { return createQuickPane(); },
            // The windows open while the vault is read. On a large vault the page's
            // longest wait is then the task list's text: the same thread writes it next,
            // so that the page's first call finds it ready.
            .run_vault_scan =
                [this](std::function<void()> scan) {
                    const CommandSpec* list = router_.find("list_tasks");
                    startupScan_.start(std::move(scan), [list] {
                        if (list && list->text_handler)
                            (void)CommandRouter::run_text(*list, nlohmann::json::object());
                    });
                },
        });
    if (!started)
        return started;
    startupScan_.whenScanned([this] { settle_->settleSoon(); });
    main_ = createWindow({.label = QStringLiteral("main"),
                          .title = QString::fromUtf8(kProductName),
                          .size = QSize(1000, 700),
                          .minimumSize = QSize(1000, 700)},
                         QStringLiteral("index.html"));
    main_->onCloseRequested = [this] { return closeMainWindow(); };
    watchMainPage();
    if (!windowState_.restore(*main_))
        main_->centreOnPrimaryScreen();
    if (quickEntryLaunch_) {
        // The main window's page loads hidden; a plain launch later shows it at once.
        log::info(kTarget, "Started by the quick entry command: the main window stays hidden");
        toggleQuickPaneForLaunch(std::exchange(launchToken_, {}));
        return {};
    }
    main_->QWidget::show();
    main_->activateWindow();
    return {};
}

bool DesktopApp::closeMainWindow() {
    log::info(kTarget, "Main window close requested - performing cleanup");
    if (auto saved = windowState_.save(windows_.windows()); !saved)
        log::warn(kTarget, "Failed to save window state: {}", saved.error());
    else
        log::info(kTarget, "Window state saved successfully");
    if (GlobalShortcuts* shortcuts = platform_.global_shortcuts()) {
        if (auto released = shortcuts->unregister_all(); !released)
            log::warn(kTarget, "Failed to unregister global shortcuts: {}", released.error());
        else
            log::debug(kTarget, "Global shortcuts unregistered");
    }
    log::info(kTarget, "Cleanup complete, allowing close to proceed");
    closing_ = true;  // pages go away now: stop mirroring log records into them
    // The hidden quick entry window cannot be summoned any more: end with the main window.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}

void DesktopApp::closeMainWindowOrQuit() {
    if (main_ && main_->isVisible())
        main_->close();
    else
        QCoreApplication::quit();
}

void DesktopApp::toggleQuickPaneForLaunch(const ActivationToken& token) {
    if (!quickPane_) {
        log::error(kTarget, "Failed to toggle quick pane: no quick entry window");
        return;
    }
    quickPane_->setActivationToken(token);
    if (auto toggled = context_->quick_pane.toggle(); !toggled)
        log::error(kTarget, "Failed to toggle quick pane: {}", toggled.error());
    // A toggle that hid the window leaves the token unused: it must not focus a later show.
    quickPane_->setActivationToken({});
}

void DesktopApp::onSecondLaunch(const QStringList& arguments, const ActivationToken& token) {
    if (arguments.contains(kQuickEntryOption)) {
        toggleQuickPaneForLaunch(token);
        return;
    }
    if (main_) {
        main_->setActivationToken(token);
        (void)main_->set_focus();
        (void)main_->unminimize();
        (void)main_->set_focus();
        main_->setActivationToken({});
    }
    // Links are kept even before the main page listens; the relay hands them over in order.
    const QStringList links = deepLinks(arguments);
    if (links.isEmpty())
        return;
    log::info(kTarget, "{} {} link(s) from a second launch: {}",
              links_.listening() ? "Delivering" : "Queueing", links.size(),
              links.join(QLatin1Char(' ')).toStdString());
    links_.receive(links);
}

void DesktopApp::mirrorLogToPages(const std::string& line) {
    const QString script = QStringLiteral("console.log(%1)")
                               .arg(QString::fromStdString(nlohmann::json(line).dump(
                                   -1, ' ', false, nlohmann::json::error_handler_t::replace)));
    QMetaObject::invokeMethod(
        this,
        [this, script] {
            if (closing_)
                return;
            for (ShellWindow* window : windows_.windows())
                window->page()->runJavaScript(script);
        },
        Qt::QueuedConnection);
}

}  // namespace pellix::shell
