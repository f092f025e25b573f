/*
 * Carries out the operations that pages ask for by names of the form "plugin:group|operation" and
 * turns each outcome into a CommandResult. run() splits the name, passes the window and dialog
 * groups to runWindow() and runDialog(), and handles the other groups itself; a name that no
 * branch takes ends in the unknown-command error. runAsync() takes the updater group, whose
 * answers come through a callback. Effects on the program as a whole go through hooks_, whose
 * entries may be empty and are tested before they are called.
 */
#include "platform_operations.h"

#include "app_identity.h"
#include "app_menu.h"
#include "commands/command_result.h"
#include "log.h"
#include "page_origin.h"
#include "platform.h"
#include "shell_window.h"
#include "updater.h"
#include "window_registry.h"

#include <QPointer>

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QUrl>
#include <QWindow>

namespace pellix::shell {
namespace {

constexpr std::string_view kWebviewTarget = "webview";

// Gives nullopt both for an absent key and for a value that is not a string, so {"text": 5} is
// treated like {}. Callers either turn that into missing() or substitute a default with
// value_or().
std::optional<std::string> stringArg(const nlohmann::json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// The error for a required argument that stringArg() did not find; a value of the wrong type gets
// the same text.
CommandResult missing(std::string_view name, const char* key) {
    return string_error(
        fmt::format("invalid args for command {}: missing required key '{}'", name, key));
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

nlohmann::ordered_json sizeOf(const QSize& size, qreal ratio) {
    return {{"width", qRound(size.width() * ratio)}, {"height", qRound(size.height() * ratio)}};
}

// Shows the file in the desktop's file manager; falls back to opening its folder.
std::expected<void, std::string> revealInFileManager(Platform& platform, const std::string& path) {
    // The file manager runs in another process with its own working directory, so a relative path
    // has to be made absolute before it is sent.
    const QString absolute = QFileInfo(qs(path)).absoluteFilePath();
    if (!QFileInfo::exists(absolute))
        return std::unexpected("No such file or directory: " + path);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id; the id is left empty.
    call << QStringList{QUrl::fromLocalFile(absolute).toString()} << QString();
    // Blocks the calling thread for at most 3000 ms. A missing service, an error reply and a
    // timeout all come back as something other than ReplyMessage, and lead to the fallback below.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {};
    return platform.open_path(QFileInfo(absolute).absolutePath().toStdString());
}

}  // namespace

PlatformOperations::PlatformOperations(WindowRegistry& windows, Platform& platform,
                                       ShellHooks hooks, QObject* parent)
    : QObject(parent),
      windows_(windows),
      platform_(platform),
      hooks_(std::move(hooks)),
      menu_(std::make_unique<AppMenu>(windows, nullptr)) {}

// Defined here because the header only forward-declares AppMenu, and unique_ptr needs the complete
// type to delete it.
PlatformOperations::~PlatformOperations() = default;

CommandResult PlatformOperations::run(ShellWindow& caller, const std::string& name,
                                      const nlohmann::json& args) {
    const std::string_view full = name;
    // For "plugin:window|show" the bar is at index 13, so the group is the 13 - 7 = 6 characters
    // "window" and the operation is "show". Both are views into name and are valid only as long as
    // it is.
    const auto bar = full.find('|');
    if (bar == std::string_view::npos)
        return string_error(unknown_command_text(name));
    const std::string_view group = full.substr(7, bar - 7);  // after "plugin:"
    const std::string_view op = full.substr(bar + 1);

    if (group == "window")
        return runWindow(caller, op, args);
    if (group == "dialog")
        return runDialog(caller, op, args);

    if (group == "event" && op == "emit") {
        auto event = stringArg(args, "event");
        if (!event)
            return missing(name, "event");
        // An absent payload is sent as JSON null and an absent target as an empty string.
        windows_.sendEvent(qs(*event), args.value("payload", nlohmann::json()),
                           qs(stringArg(args, "target").value_or("")));
        return ok_null();
    }
    if (group == "clipboard" && op == "write_text") {
        auto text = stringArg(args, "text");
        if (!text)
            return missing(name, "text");
        QGuiApplication::clipboard()->setText(qs(*text));
        return ok_null();
    }
    if (group == "opener") {
        if (op == "open_url") {
            auto url = stringArg(args, "url");
            if (!url)
                return missing(name, "url");
            // Strict parsing leaves a malformed address invalid instead of repairing it, so the
            // check below judges what the page really sent. That check must stay ahead of
            // openUrl(), which hands the address to whatever program the desktop has for its
            // scheme.
            const QUrl target(qs(*url), QUrl::StrictMode);
            if (!isExternallyOpenable(target))
                return string_error("Not allowed to open URL: " + *url);
            if (!QDesktopServices::openUrl(target))
                return string_error("Failed to open URL: " + *url);
            return ok_null();
        }
        // The remaining opener operations share this argument, so it is read before the operation
        // is known: an unknown opener operation without a path reports the missing path, and one
        // with a path falls through to the unknown-command error.
        auto path = stringArg(args, "path");
        if (!path)
            return missing(name, "path");
        if (op == "open_path") {
            auto opened = platform_.open_path(*path);
            return opened ? ok_null() : string_error(opened.error());
        }
        if (op == "reveal_item_in_dir") {
            auto shown = revealInFileManager(platform_, *path);
            return shown ? ok_null() : string_error(shown.error());
        }
    }
    if (group == "os") {
        if (op == "platform")
            return CommandResult("linux");
        if (op == "locale") {
            // A language tag with hyphens, such as "de-DE" rather than "de_DE"; an empty one is
            // answered with null.
            const QString locale = QLocale::system().bcp47Name();
            return locale.isEmpty() ? CommandResult(nullptr) : CommandResult(locale.toStdString());
        }
    }
    if (group == "process") {
        if (op == "exit") {
            const int code = args.value("code", nlohmann::json(0)).is_number_integer()
                                 ? args["code"].get<int>()
                                 : 0;
            // Without a hook the request does nothing and still succeeds; restart and reload_page
            // behave the same way.
            if (hooks_.exit)
                hooks_.exit(code);
            return ok_null();
        }
        if (op == "restart") {
            if (hooks_.restart)
                hooks_.restart();
            return ok_null();
        }
        if (op == "reload_page") {
            if (hooks_.reloadPage)
                hooks_.reloadPage(caller);
            return ok_null();
        }
    }
    if (group == "app") {
        if (op == "name")
            return CommandResult(kProductName);
        if (op == "version")
            return CommandResult(kAppVersion);
        if (op == "identifier")
            return CommandResult(kAppIdentifier);
    }
    if (group == "menu") {
        if (op == "set_app_menu") {
            auto installed = menu_->install(caller, args.value("menu", nlohmann::json()));
            return installed ? ok_null() : string_error(installed.error());
        }
        if (op == "popup") {
            // There are three outcomes: an error, a chosen entry returned as its string, or null
            // when the popup ended without a choice.
            auto chosen = menu_->popup(args.value("items", nlohmann::json()));
            if (!chosen)
                return string_error(chosen.error());
            return *chosen ? CommandResult(**chosen) : ok_null();
        }
    }
    if (group == "log" && op == "log") {
        auto message = stringArg(args, "message");
        if (!message)
            return missing(name, "message");
        const std::string level = stringArg(args, "level").value_or("info");
        std::string text = *message;
        // The context is appended as compact JSON on the same line. The replace handler matters
        // because dump() otherwise throws on invalid UTF-8, and a log call should not fail over
        // its text.
        if (auto context = args.find("context"); context != args.end() && !context->is_null())
            text += " " + context->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // A missing level has already become "info" above, while a level name not listed here is
        // logged as Debug.
        const log::Level mapped = level == "error"  ? log::Level::Error
                                  : level == "warn" ? log::Level::Warn
                                  : level == "info" ? log::Level::Info
                                                    : log::Level::Debug;
        if (log::enabled(mapped))
            log::write(mapped, kWebviewTarget, text);
        return ok_null();
    }
    if (group == "notification") {
        // Both permission questions get a fixed yes, so a page learns of a notification problem
        // only from the result of notify.
        if (op == "is_permission_granted")
            return CommandResult(true);
        if (op == "request_permission")
            return CommandResult("granted");
        if (op == "notify") {
            auto title = stringArg(args, "title");
            if (!title)
                return missing(name, "title");
            auto shown = platform_.notify(*title, stringArg(args, "body").value_or(""));
            return shown ? ok_null() : string_error(shown.error());
        }
    }
    if (group == "window_state") {
        if (op == "save") {
            // A default-constructed expected holds success, so saving without a hook is answered
            // with null and not with an error.
            auto saved = hooks_.saveWindowState ? hooks_.saveWindowState()
                                                : std::expected<void, std::string>();
            return saved ? ok_null() : string_error(saved.error());
        }
        if (op == "restore") {
            if (hooks_.restoreWindowState)
                hooks_.restoreWindowState();
            return ok_null();
        }
    }
    if (group == "deep_link" && op == "listening") {
        if (hooks_.linksListening)
            hooks_.linksListening(caller);
        return ok_null();
    }
    if (group == "deep_link" && op == "get_current") {
        const QStringList links = hooks_.takeLaunchLinks ? hooks_.takeLaunchLinks() : QStringList();
        // No links is answered with null rather than an empty array, so the page has to accept
        // either null or a list of strings.
        if (links.isEmpty())
            return ok_null();
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const QString& link : links)
            list.push_back(link.toStdString());
        return list;
    }
    return string_error(unknown_command_text(name));
}

// Returning false means the name is not an updater operation and done was not used, so the caller
// still has to answer. Returning true means done has been called or handed to the updater, and the
// caller must not answer again. For a missing updater or an unknown operation done runs before
// this returns, so callers cannot count on a later callback.
bool PlatformOperations::runAsync(ShellWindow& caller, const std::string& name,
                                  const nlohmann::json&, std::function<void(CommandResult)> done) {
    if (!name.starts_with("plugin:updater|"))
        return false;
    // "plugin:updater|" has 15 characters, so "plugin:updater|check" leaves "check".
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
        // Copied now because the progress callback runs later, when caller may be gone; the label
        // addresses each event to the window that started the download.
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
    done(string_error(unknown_command_text(name)));
    return true;
}

CommandResult PlatformOperations::runWindow(ShellWindow& w, std::string_view op,
                                            const nlohmann::json& args) {
    // Qt measures widgets in logical pixels while the pages are given physical ones, so the sizes
    // and the position below are multiplied by this ratio.
    const qreal ratio = w.devicePixelRatioF();
    if (op == "label")
        return CommandResult(w.label().toStdString());
    // Branches of this chain that change the window fall out to ok_null() at the end, while
    // queries return their value directly. The qualified show and hide calls pick the plain widget
    // functions, which ShellWindow hides with versions returning expected. close is queued, so it
    // runs from the event loop after this call has returned and the window is not closed while it
    // is still in use here.
    if (op == "show")
        w.QWidget::show();
    else if (op == "hide")
        w.QWidget::hide();
    else if (op == "close")
        QMetaObject::invokeMethod(&w, &QWidget::close, Qt::QueuedConnection);
    else if (op == "minimize")
        w.showMinimized();
    else if (op == "unminimize")
        (void)w.unminimize();
    else if (op == "maximize")
        w.showMaximized();
    else if (op == "unmaximize")
        w.showNormal();
    else if (op == "toggle_maximize")
        w.isMaximized() ? w.showNormal() : w.showMaximized();
    else if (op == "start_dragging") {
        // windowHandle() is null until the native window exists, and startSystemMove() returns
        // false where the platform cannot start a move; the page gets the same error for both.
        if (!w.windowHandle() || !w.windowHandle()->startSystemMove())
            return string_error("Failed to start dragging the window");
    } else if (op == "set_focus")
        (void)w.set_focus();
    else if (op == "set_fullscreen") {
        auto it = args.find("fullscreen");
        // A value that is not a boolean, such as 1 or "true", is refused like a missing one and is
        // not converted.
        if (it == args.end() || !it->is_boolean())
            return string_error(
                "invalid args for command plugin:window|set_fullscreen: missing required key "
                "'fullscreen'");
        it->get<bool>() ? w.showFullScreen() : w.showNormal();
    } else if (op == "is_maximized")
        return CommandResult(w.isMaximized());
    else if (op == "is_minimized")
        return CommandResult(w.isMinimized());
    else if (op == "is_fullscreen")
        return CommandResult(w.isFullScreen());
    else if (op == "is_visible")
        return CommandResult(w.isVisible());
    else if (op == "is_focused")
        return CommandResult(w.isActiveWindow());
    else if (op == "inner_size")
        return sizeOf(w.size(), ratio);
    else if (op == "outer_size")
        return sizeOf(w.frameGeometry().size(), ratio);
    else if (op == "outer_position")
        return nlohmann::ordered_json{{"x", qRound(w.frameGeometry().x() * ratio)},
                                      {"y", qRound(w.frameGeometry().y() * ratio)}};
    else if (op == "scale_factor")
        return CommandResult(ratio);
    else
        return string_error(unknown_command_text("plugin:window|" + std::string(op)));
    return ok_null();
}

CommandResult PlatformOperations::runDialog(ShellWindow& caller, std::string_view op,
                                            const nlohmann::json& args) {
    const QString title = qs(stringArg(args, "title").value_or(kProductName));
    if (op == "open_folder") {
        // The dialog runs its own event loop until the user is done, so other events are handled
        // before this returns. Cancelling gives an empty string, which the page receives as null.
        const QString folder = QFileDialog::getExistingDirectory(
            &caller, title, qs(stringArg(args, "defaultPath").value_or("")));
        return folder.isEmpty() ? ok_null() : CommandResult(folder.toStdString());
    }
    // Every operation below needs a message, so it is checked before the operation name: an
    // unknown dialog operation without one reports the missing key.
    auto message = stringArg(args, "message");
    if (!message)
        return missing("plugin:dialog|" + std::string(op), "message");
    if (op == "message") {
        const std::string kind = stringArg(args, "kind").value_or("info");
        // A kind other than "error" or "warning" gets the information icon.
        const auto icon = kind == "error"     ? QMessageBox::Critical
                          : kind == "warning" ? QMessageBox::Warning
                                              : QMessageBox::Information;
        QMessageBox box(icon, title, qs(*message), QMessageBox::Ok, &caller);
        box.setTextFormat(Qt::PlainText);  // the text comes from the page: never markup
        box.exec();
        return ok_null();
    }
    if (op == "ask" || op == "confirm") {
        const auto buttons = op == "ask" ? QMessageBox::Yes | QMessageBox::No
                                         : QMessageBox::Ok | QMessageBox::Cancel;
        QMessageBox box(QMessageBox::Question, title, qs(*message), buttons, &caller);
        box.setTextFormat(Qt::PlainText);
        const int chosen = box.exec();
        // One expression serves both button sets because each box shows only one of the two
        // accepting buttons. No and Cancel give false, as does dismissing the box with Escape.
        return CommandResult(chosen == QMessageBox::Yes || chosen == QMessageBox::Ok);
    }
    return string_error(unknown_command_text("plugin:dialog|" + std::string(op)));
}

}  // namespace pellix::shell
