/*
 * Runs the operations that pages call by name. The constructor fills table_ once, and run() checks
 * a call against it and answers at once. runAsync() bypasses the table: it takes the updater's
 * names and answers through a callback. Handlers receive their window through caller_, which run()
 * sets around each call.
 */
#include "operations/platform_operations.h"

#include "commands/command_result.h"
#include "updates/updater.h"
#include "windows/app_menu.h"
#include "windows/shell_window.h"
#include "windows/window_registry.h"

#include <QPointer>

namespace pellix::shell {

PlatformOperations::PlatformOperations(WindowRegistry& windows, Platform& platform,
                                       ShellHooks hooks, QObject* parent)
    : QObject(parent),
      windows_(windows),
      platform_(platform),
      hooks_(std::move(hooks)),
      menu_(std::make_unique<AppMenu>(windows, nullptr)) {
    addWindowOperations();
    addDialogOperations();
    addSystemOperations();
    addAppOperations();
    addShortcutOperations();
}

// Defined here, where AppMenu is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
PlatformOperations::~PlatformOperations() = default;

CommandResult PlatformOperations::run(ShellWindow& caller, const std::string& name,
                                      const nlohmann::json& args) {
    // A refused call returns before caller_ is touched.
    auto prepared = table_.prepare(name, args);
    if (!prepared)
        return std::unexpected(std::move(prepared.error()));
    // Every operation runs on the UI thread. A dialog's nested event loop may run another
    // page's call meanwhile, so the caller is put back afterwards.
    ShellWindow* const outer = caller_;
    caller_ = &caller;
    CommandResult result = CommandRouter::run(**prepared, args);
    caller_ = outer;
    return result;
}

// "app|name" is stored as "plugin:app|name", the name a page must use.
void PlatformOperations::add(std::string name, std::vector<ArgSpec> args, Operation operation) {
    table_.add({.name = "plugin:" + std::move(name),
                .args = std::move(args),
                .runs = RunsOn::UiThread,
                .handler = [this, operation = std::move(operation)](const nlohmann::json& a) {
                    // caller_ is null outside run(), so a row's handler may be started only from
                    // there.
                    return operation(*caller_, a);
                }});
}

bool PlatformOperations::runAsync(ShellWindow& caller, const std::string& name,
                                  const nlohmann::json&, std::function<void(CommandResult)> done) {
    if (!name.starts_with("plugin:updater|"))
        return false;
    // "plugin:updater|" has 15 characters, so "plugin:updater|check" leaves "check". The view
    // points into `name` and is used only during this call.
    const std::string_view op = std::string_view(name).substr(15);
    if (!updater_) {
        done(string_error("Updates are not available"));
        return true;
    }
    if (op == "check") {
        updater_->check(std::move(done));
        return true;
    }
    if (op == "download_and_install") {
        // Progress goes to the page that asked, as long as it exists.
        QPointer<ShellWindow> window(&caller);
        // The label is copied now because the window may be gone when progress arrives; the
        // QPointer turns null in that case and the event is dropped.
        const QString label = caller.label();
        updater_->downloadAndInstall(
            [this, window, label](qint64 received, qint64 total) {
                if (window)
                    windows_.sendEvent(QStringLiteral("updater://progress"),
                                       {{"downloaded", received}, {"total", total}}, label);
            },
            std::move(done));
        return true;
    }
    // An unknown updater operation is still answered here. Returning true tells the caller that
    // `done` has been taken care of.
    done(string_error(unknown_command_text(name)));
    return true;
}

}  // namespace pellix::shell
