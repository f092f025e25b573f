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

int main(int argc, char** argv) {
    if (const auto answered = pellix::shell::answer_info_options(argc, argv))
        return *answered;
    // The page scheme must be known before the web engine starts.
    pellix::shell::PageSchemeHandler::registerScheme();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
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
    if (instance.handOver(arguments))
        return 0;
    instance.listen();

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
