// pellix-desktop: one process per user showing the main window and the hidden quick entry
// window, both pages talking to the core through the bridge.

#include "app_identity.h"
#include "desktop_app.h"
#include "info_options.h"
#include "log.h"
#include "memory_settle.h"
#include "pages/page_scheme_handler.h"
#include "quit_signals.h"
#include "shortcuts/desktop_shortcuts.h"
#include "single_instance.h"
#include "software_rendering.h"
#include "windows/activation_token.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// A Wayland session gets Qt's Wayland platform. The program cannot hear keys pressed in
// other programs on either platform there (XWayland shows an X11 client only the keys meant
// for its own windows), so the desktop owns the quick entry shortcut and starts
// `pellix-desktop --quick-entry` with an xdg-activation token, which a Wayland window can use
// to take the focus. X11 remains the fallback where the Wayland platform is not installed. A
// platform the user chose wins. Returns whether the choice was made here.
bool preferWaylandOnWayland() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return false;
    if (!pellix::shell::waylandSession())
        return false;
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    pellix::shell::mapLargeBlocksApart();
    if (const auto answered = pellix::shell::answer_info_options(argc, argv))
        return *answered;
    // The page scheme must be known before the web engine starts.
    pellix::shell::PageSchemeHandler::registerScheme();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const bool chosePlatform = preferWaylandOnWayland();
    const bool softwareRendering = pellix::shell::chooseSoftwareRenderingWithoutGpu();
    // Before the application exists: Qt's X11 platform takes the startup id away.
    const pellix::shell::ActivationToken launchToken =
        pellix::shell::ActivationToken::fromEnvironment();
    QApplication app(argc, argv);
    // Programs started from here (the opener's) choose their own platform.
    if (chosePlatform)
        qunsetenv("QT_QPA_PLATFORM");
    if (softwareRendering)
        pellix::shell::leaveRenderingChoiceToChildren();
    pellix::apply_app_identity();
    QGuiApplication::setDesktopFileName(QStringLiteral("app.pellix.desktop"));
    QApplication::setQuitOnLastWindowClosed(false);

    if (const char* env = std::getenv("PELLIX_LOG")) {
        pellix::log::Level level;
        if (pellix::log::parse_level(env, level))
            pellix::log::set_level(level);
    }
    if (softwareRendering)
        pellix::log::info("pellix::shell",
                          "The display offers no direct rendering: drawing in software");

    const QStringList arguments = app.arguments().mid(1);
    pellix::shell::SingleInstance instance(nullptr);
    if (!instance.claim(arguments, launchToken))
        return 0;

    pellix::shell::DesktopApp desktop(instance, arguments, launchToken);
    pellix::shell::QuitSignals quitSignals(nullptr);
    QObject::connect(&quitSignals, &pellix::shell::QuitSignals::received, &desktop,
                     &pellix::shell::DesktopApp::closeMainWindowOrQuit);
    if (auto started = desktop.start(); !started) {
        std::fprintf(stderr, "Pellix Desktop cannot start: %s\n", started.error().c_str());
        return 1;
    }
    return app.exec();
}
