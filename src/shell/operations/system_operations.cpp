/*
 * Fills the operation table with the rows that reach the system: events, clipboard, opener,
 * locale, logging and notifications. Each handler reads its JSON arguments, calls Qt, the platform
 * or a shell hook, and shapes the outcome into a `CommandResult`. The argument lists matter to the
 * handlers: `text` throws on a missing key, so it is used for required arguments, while optional
 * strings go through `stringArg`.
 */
#include "operations/platform_operations.h"

#include "log.h"
#include "operations/operation_args.h"
#include "pages/page_origin.h"
#include "platform.h"
#include "windows/window_registry.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QUrl>

namespace pellix::shell {

using namespace operation_args;

namespace {

constexpr std::string_view kWebviewTarget = "webview";

// Shows the file in the desktop's file manager; falls back to opening its folder.
std::expected<void, std::string> revealInFileManager(Platform& platform, const std::string& path) {
    // The file manager has its own working directory, so a relative path would mean nothing to it.
    const QString absolute = QFileInfo(qs(path)).absoluteFilePath();
    if (!QFileInfo::exists(absolute))
        return std::unexpected("No such file or directory: " + path);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolute).toString()} << QString();
    // Blocks the calling thread for up to three seconds while the file manager answers.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {};
    // Reached on an error reply or a timeout alike. For /tmp/a/b.txt this opens /tmp/a, without
    // selecting the file.
    return platform.open_path(QFileInfo(absolute).absolutePath().toStdString());
}

}  // namespace

void PlatformOperations::addSystemOperations() {
    add("event|emit", {required("event"), optional("payload", ArgType::Any), optional("target")},
        [this](ShellWindow&, const nlohmann::json& args) {
            // A missing payload is sent as JSON null; a missing or null target becomes empty text.
            windows_.sendEvent(qs(text(args, "event")), args.value("payload", nlohmann::json()),
                               qs(stringArg(args, "target").value_or("")));
            return ok_null();
        });
    add("clipboard|write_text", {required("text")}, [](ShellWindow&, const nlohmann::json& args) {
        QGuiApplication::clipboard()->setText(qs(text(args, "text")));
        return ok_null();
    });
    add("opener|open_url", {required("url")}, [](ShellWindow&, const nlohmann::json& args) {
        const std::string url = text(args, "url");
        // Strict parsing keeps Qt from repairing a malformed address, such as one with a stray
        // percent sign, so the check below judges what the page wrote.
        const QUrl target(qs(url), QUrl::StrictMode);
        if (!isExternallyOpenable(target))
            return string_error("Not allowed to open URL: " + url);
        if (!QDesktopServices::openUrl(forExternalOpening(target)))
            return string_error("Failed to open URL: " + url);
        return ok_null();
    });
    add("opener|open_path", {required("path")}, [this](ShellWindow&, const nlohmann::json& args) {
        return done(platform_.open_path(text(args, "path")));
    });
    add("opener|reveal_item_in_dir", {required("path")},
        [this](ShellWindow&, const nlohmann::json& args) {
            return done(revealInFileManager(platform_, text(args, "path")));
        });
    add("os|platform", {},
        [](ShellWindow&, const nlohmann::json&) { return CommandResult("linux"); });
    add("os|locale", {}, [](ShellWindow&, const nlohmann::json&) {
        const QString locale = QLocale::system().bcp47Name();
        // Null tells the page that the system names no locale, which an empty string would leave
        // unclear.
        return locale.isEmpty() ? CommandResult(nullptr) : CommandResult(locale.toStdString());
    });
    add("log|log", {required("message"), optional("level"), optional("context", ArgType::Any)},
        [](ShellWindow&, const nlohmann::json& args) {
            const std::string level = stringArg(args, "level").value_or("info");
            std::string line = text(args, "message");
            // The context follows the message as compact JSON: "saved" with {"n":3} gives saved
            // {"n":3}. Invalid UTF-8 is replaced, because the default handling would throw and
            // lose the line.
            if (auto context = args.find("context"); context != args.end() && !context->is_null())
                line +=
                    " " + context->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            // Any other name falls to Debug, including "warning", which is not "warn". A missing
            // level has already become "info" above.
            const log::Level mapped = level == "error"  ? log::Level::Error
                                      : level == "warn" ? log::Level::Warn
                                      : level == "info" ? log::Level::Info
                                                        : log::Level::Debug;
            if (log::enabled(mapped))
                log::write(mapped, kWebviewTarget, line);
            return ok_null();
        });
    // The desktop notification service has no permission step, so this row and the next give fixed
    // answers and ask the user nothing.
    add("notification|is_permission_granted", {},
        [](ShellWindow&, const nlohmann::json&) { return CommandResult(true); });
    add("notification|request_permission", {},
        [](ShellWindow&, const nlohmann::json&) { return CommandResult("granted"); });
    // This route carries no buttons, so no choice comes back to the page; a missing body is sent
    // as empty text.
    add("notification|notify", {required("title"), optional("body")},
        [this](ShellWindow&, const nlohmann::json& args) {
            return done(
                platform_.notify(text(args, "title"), stringArg(args, "body").value_or("")));
        });
    add("notification|start_reminders", {required("open"), required("complete")},
        [this](ShellWindow&, const nlohmann::json& args) {
            // Calling an empty `std::function` would throw, so an unset hook is skipped and the
            // page still gets null.
            if (hooks_.startReminders)
                hooks_.startReminders(text(args, "open"), text(args, "complete"));
            return ok_null();
        });
}

}  // namespace pellix::shell
