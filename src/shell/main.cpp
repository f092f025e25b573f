// pellix-desktop: one process per user showing the main window and the hidden quick entry
// window, both pages talking to the core through the bridge.

#include "app_identity.h"
#include "desktop_app.h"
#include "info_options.h"
#include "log.h"
#include "page_scheme_handler.h"
#include "quit_signals.h"
#include "single_instance.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Global shortcuts exist only on X11. A Wayland session runs X11 programs through XWayland,
// so there the program asks for Qt's X11 platform first and falls back to Wayland when the
// session has no X server (or the X11 platform is not installed). A platform the user chose
// wins. Returns whether the choice was made here.
bool preferX11OnWayland() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return false;
    const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
                         qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (!wayland)
        return false;
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = pellix::shell::answer_info_options(argc, argv))
        return *answered;
    // The page scheme must be known before the web engine starts.
    pellix::shell::PageSchemeHandler::registerScheme();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const bool choseX11 = preferX11OnWayland();
    QApplication app(argc, argv);
    // Programs started from here (the opener's) choose their own platform.
    if (choseX11)
        qunsetenv("QT_QPA_PLATFORM");
    pellix::apply_app_identity();
    QGuiApplication::setDesktopFileName(QStringLiteral("app.pellix.desktop"));
    QApplication::setQuitOnLastWindowClosed(false);

    if (const char* env = std::getenv("PELLIX_LOG")) {
        pellix::log::Level level;
        if (pellix::log::parse_level(env, level))
            pellix::log::set_level(level);
    }

    const QStringList arguments = app.arguments().mid(1);
    pellix::shell::SingleInstance instance(nullptr);
    if (!instance.claim(arguments))
        return 0;

    pellix::shell::DesktopApp desktop(instance, arguments);
    pellix::shell::QuitSignals quitSignals(nullptr);
    QObject::connect(&quitSignals, &pellix::shell::QuitSignals::received, &desktop,
                     &pellix::shell::DesktopApp::closeMainWindowOrQuit);
    if (auto started = desktop.start(); !started) {
        std::fprintf(stderr, "Pellix Desktop cannot start: %s\n", started.error().c_str());
        return 1;
    }
    return app.exec();
}
