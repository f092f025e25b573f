/*
 * Holds the Qt core application for a process without windows and sets its identity once that
 * object exists.
 */
#include "console_application.h"

#include "app_identity.h"

#include <QCoreApplication>

namespace pellix {

struct ConsoleApplication::State {
    QCoreApplication app;
    State(int& argc, char** argv) : app(argc, argv) {}
};

ConsoleApplication::ConsoleApplication(int& argc, char**& argv)
    : state_(std::make_unique<State>(argc, argv)) {
    apply_app_identity();
}

ConsoleApplication::~ConsoleApplication() = default;

}  // namespace pellix
