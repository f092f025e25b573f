// Stands in for a launch of the program: waits for "go" on standard input (so that several
// copies claim at the same moment), claims the single instance and prints its role. The first
// copy stays until another one hands its arguments over, then prints them and the activation
// tokens that came with them.

#include "log.h"
#include "single_instance.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Standard output carries the role only; log records go to standard error.
    pellix::log::set_sink(
        [](pellix::log::Level level, std::string_view target, std::string_view message) {
            std::fprintf(stderr, "[%s][%.*s] %.*s\n", pellix::log::level_name(level).data(),
                         int(target.size()), target.data(), int(message.size()), message.data());
        });
    std::string go;
    std::getline(std::cin, go);

    pellix::shell::SingleInstance instance(nullptr);
    if (!instance.claim(app.arguments().mid(1),
                        pellix::shell::ActivationToken::fromEnvironment())) {
        std::puts("handed-over");
        return 0;
    }
    std::puts("first");
    std::fflush(stdout);
    QObject::connect(&instance, &pellix::shell::SingleInstance::secondLaunch,
                     [](const QStringList& arguments, const pellix::shell::ActivationToken& token) {
                         std::printf("received %s", arguments.join(u' ').toUtf8().constData());
                         if (!token.isEmpty())
                             std::printf(" with tokens '%s' '%s'",
                                         token.wayland.toUtf8().constData(),
                                         token.x11.toUtf8().constData());
                         std::puts("");
                         QCoreApplication::quit();
                     });
    return app.exec();
}
