#include "operations/platform_operations.h"

#include "app_identity.h"
#include "commands/command_result.h"
#include "log.h"
#include "pages/page_origin.h"
#include "platform.h"
#include "shortcuts/desktop_shortcuts.h"
#include "updates/updater.h"
#include "windows/app_menu.h"
#include "windows/shell_window.h"
#include "windows/window_registry.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QWindow>

#include <cmath>

namespace pellix::shell {
namespace {

constexpr std::string_view kWebviewTarget = "webview";

// A string argument; the table has checked its type, so only absence (or null) is left.
std::optional<std::string> stringArg(const nlohmann::json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::string text(const nlohmann::json& args, const char* key) {
    return args.at(key).get<std::string>();
}

ArgSpec required(std::string key, ArgType type = ArgType::String) {
    return {std::move(key), type, true};
}

ArgSpec optional(std::string key, ArgType type = ArgType::String) {
    return {std::move(key), type, false};
}

CommandResult done(const std::expected<void, std::string>& outcome) {
    return outcome ? ok_null() : string_error(outcome.error());
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

nlohmann::ordered_json sizeOf(const QSize& size, qreal ratio) {
    return {{"width", qRound(size.width() * ratio)}, {"height", qRound(size.height() * ratio)}};
}

// Shows the file in the desktop's file manager; falls back to opening its folder.
std::expected<void, std::string> revealInFileManager(Platform& platform, const std::string& path) {
    const QString absolute = QFileInfo(qs(path)).absoluteFilePath();
    if (!QFileInfo::exists(absolute))
        return std::unexpected("No such file or directory: " + path);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolute).toString()} << QString();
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
      menu_(std::make_unique<AppMenu>(windows, nullptr)) {
    addWindowOperations();
    addDialogOperations();
    addSystemOperations();
    addAppOperations();
    addShortcutOperations();
}

void PlatformOperations::addShortcutOperations() {
    // Each answers the binding's state afterwards: {"session": "x11"} where the program
    // grabs its own keys, the service's state where the desktop owns them.
    const auto state = [this] {
        return desktopShortcuts_ ? CommandResult(desktopShortcuts_->state())
                                 : CommandResult(nlohmann::json{{"session", "x11"}});
    };
    add("shortcuts|desktop_binding", {},
        [state](ShellWindow&, const nlohmann::json&) { return state(); });
    const auto action = [this, state](std::string op,
                                      std::function<std::expected<void, std::string>()> act) {
        add("shortcuts|" + std::move(op), {},
            [this, state, act = std::move(act)](ShellWindow&, const nlohmann::json&) {
                if (!desktopShortcuts_)
                    return string_error("The desktop does not own global shortcuts here");
                if (auto acted = act(); !acted)
                    return string_error(acted.error());
                return state();
            });
    };
    action("add_to_gnome", [this] { return desktopShortcuts_->addToGnome(); });
    action("remove_from_gnome", [this] { return desktopShortcuts_->removeFromGnome(); });
    action("bind_portal", [this] { return desktopShortcuts_->bindThroughPortal(); });
}

PlatformOperations::~PlatformOperations() = default;

CommandResult PlatformOperations::run(ShellWindow& caller, const std::string& name,
                                      const nlohmann::json& args) {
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

void PlatformOperations::add(std::string name, std::vector<ArgSpec> args, Operation operation) {
    table_.add({.name = "plugin:" + std::move(name),
                .args = std::move(args),
                .runs = RunsOn::UiThread,
                .handler = [this, operation = std::move(operation)](const nlohmann::json& a) {
                    return operation(*caller_, a);
                }});
}

void PlatformOperations::addWindowOperations() {
    // Operations that act on the calling window and answer nothing.
    const auto action = [this](std::string op, std::function<void(ShellWindow&)> act) {
        add("window|" + std::move(op), {},
            [act = std::move(act)](ShellWindow& w, const nlohmann::json&) {
                act(w);
                return ok_null();
            });
    };
    // Questions about the calling window.
    const auto query = [this](std::string op, std::function<CommandResult(ShellWindow&)> ask) {
        add("window|" + std::move(op), {},
            [ask = std::move(ask)](ShellWindow& w, const nlohmann::json&) { return ask(w); });
    };

    query("label", [](ShellWindow& w) { return CommandResult(w.label().toStdString()); });
    action("show", [](ShellWindow& w) { w.QWidget::show(); });
    action("hide", [](ShellWindow& w) { w.QWidget::hide(); });
    action("close", [](ShellWindow& w) {
        QMetaObject::invokeMethod(&w, &QWidget::close, Qt::QueuedConnection);
    });
    action("minimize", [](ShellWindow& w) { w.showMinimized(); });
    action("unminimize", [](ShellWindow& w) { (void)w.unminimize(); });
    action("maximize", [](ShellWindow& w) { w.showMaximized(); });
    action("unmaximize", [](ShellWindow& w) { w.showNormal(); });
    action("toggle_maximize",
           [](ShellWindow& w) { w.isMaximized() ? w.showNormal() : w.showMaximized(); });
    action("set_focus", [](ShellWindow& w) { (void)w.set_focus(); });
    query("start_dragging", [](ShellWindow& w) {
        if (!w.windowHandle() || !w.windowHandle()->startSystemMove())
            return string_error("Failed to start dragging the window");
        return ok_null();
    });
    add("window|set_fullscreen", {required("fullscreen", ArgType::Boolean)},
        [](ShellWindow& w, const nlohmann::json& args) {
            args.at("fullscreen").get<bool>() ? w.showFullScreen() : w.showNormal();
            return ok_null();
        });
    query("is_maximized", [](ShellWindow& w) { return CommandResult(w.isMaximized()); });
    query("is_minimized", [](ShellWindow& w) { return CommandResult(w.isMinimized()); });
    query("is_fullscreen", [](ShellWindow& w) { return CommandResult(w.isFullScreen()); });
    query("is_visible", [](ShellWindow& w) { return CommandResult(w.isVisible()); });
    query("is_focused", [](ShellWindow& w) { return CommandResult(w.isActiveWindow()); });
    query("inner_size",
          [](ShellWindow& w) { return CommandResult(sizeOf(w.size(), w.devicePixelRatioF())); });
    query("outer_size", [](ShellWindow& w) {
        return CommandResult(sizeOf(w.frameGeometry().size(), w.devicePixelRatioF()));
    });
    query("outer_position", [](ShellWindow& w) {
        const qreal ratio = w.devicePixelRatioF();
        return CommandResult(nlohmann::ordered_json{{"x", qRound(w.frameGeometry().x() * ratio)},
                                                    {"y", qRound(w.frameGeometry().y() * ratio)}});
    });
    query("scale_factor", [](ShellWindow& w) { return CommandResult(w.devicePixelRatioF()); });
    // A window that shows only a part of its frame is opaque and as tall as its content.
    query("shows_frame_part", [](ShellWindow& w) { return CommandResult(w.showsFramePart()); });
    add("window|set_content_height", {required("height", ArgType::Number)},
        [](ShellWindow& w, const nlohmann::json& args) {
            const double height = args.at("height").get<double>();
            if (!(height >= 0 && height <= 100000))
                return string_error("The content height must be between 0 and 100000");
            w.setContentHeight(static_cast<int>(std::ceil(height)));
            return ok_null();
        });
}

void PlatformOperations::addDialogOperations() {
    add("dialog|open_folder", {optional("title"), optional("defaultPath")},
        [](ShellWindow& caller, const nlohmann::json& args) {
            const QString folder = QFileDialog::getExistingDirectory(
                &caller, qs(stringArg(args, "title").value_or(kProductName)),
                qs(stringArg(args, "defaultPath").value_or("")));
            return folder.isEmpty() ? ok_null() : CommandResult(folder.toStdString());
        });
    add("dialog|message", {required("message"), optional("title"), optional("kind")},
        [](ShellWindow& caller, const nlohmann::json& args) {
            const std::string kind = stringArg(args, "kind").value_or("info");
            const auto icon = kind == "error"     ? QMessageBox::Critical
                              : kind == "warning" ? QMessageBox::Warning
                                                  : QMessageBox::Information;
            QMessageBox box(icon, qs(stringArg(args, "title").value_or(kProductName)),
                            qs(text(args, "message")), QMessageBox::Ok, &caller);
            box.setTextFormat(Qt::PlainText);  // the text comes from the page: never markup
            box.exec();
            return ok_null();
        });
    // "ask" answers Yes/No, "confirm" Ok/Cancel; both answer true for the first.
    for (const auto& [op, buttons] :
         {std::pair{"ask", QMessageBox::Yes | QMessageBox::No},
          std::pair{"confirm", QMessageBox::Ok | QMessageBox::Cancel}}) {
        add(std::string("dialog|") + op, {required("message"), optional("title")},
            [buttons](ShellWindow& caller, const nlohmann::json& args) {
                QMessageBox box(QMessageBox::Question,
                                qs(stringArg(args, "title").value_or(kProductName)),
                                qs(text(args, "message")), buttons, &caller);
                box.setTextFormat(Qt::PlainText);
                const int chosen = box.exec();
                return CommandResult(chosen == QMessageBox::Yes || chosen == QMessageBox::Ok);
            });
    }
}

void PlatformOperations::addSystemOperations() {
    add("event|emit", {required("event"), optional("payload", ArgType::Any), optional("target")},
        [this](ShellWindow&, const nlohmann::json& args) {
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
        return locale.isEmpty() ? CommandResult(nullptr) : CommandResult(locale.toStdString());
    });
    add("log|log", {required("message"), optional("level"), optional("context", ArgType::Any)},
        [](ShellWindow&, const nlohmann::json& args) {
            const std::string level = stringArg(args, "level").value_or("info");
            std::string line = text(args, "message");
            if (auto context = args.find("context"); context != args.end() && !context->is_null())
                line +=
                    " " + context->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            const log::Level mapped = level == "error"  ? log::Level::Error
                                      : level == "warn" ? log::Level::Warn
                                      : level == "info" ? log::Level::Info
                                                        : log::Level::Debug;
            if (log::enabled(mapped))
                log::write(mapped, kWebviewTarget, line);
            return ok_null();
        });
    add("notification|is_permission_granted", {},
        [](ShellWindow&, const nlohmann::json&) { return CommandResult(true); });
    add("notification|request_permission", {},
        [](ShellWindow&, const nlohmann::json&) { return CommandResult("granted"); });
    add("notification|notify", {required("title"), optional("body")},
        [this](ShellWindow&, const nlohmann::json& args) {
            return done(
                platform_.notify(text(args, "title"), stringArg(args, "body").value_or("")));
        });
}

void PlatformOperations::addAppOperations() {
    add("process|exit", {optional("code", ArgType::Any)},
        [this](ShellWindow&, const nlohmann::json& args) {
            const auto code = args.find("code");
            if (hooks_.exit)
                hooks_.exit(code != args.end() && code->is_number_integer() ? code->get<int>() : 0);
            return ok_null();
        });
    add("process|restart", {}, [this](ShellWindow&, const nlohmann::json&) {
        if (hooks_.restart)
            hooks_.restart();
        return ok_null();
    });
    add("process|reload_page", {}, [this](ShellWindow& caller, const nlohmann::json&) {
        if (hooks_.reloadPage)
            hooks_.reloadPage(caller);
        return ok_null();
    });
    add("app|name", {},
        [](ShellWindow&, const nlohmann::json&) { return CommandResult(kProductName); });
    add("app|version", {},
        [](ShellWindow&, const nlohmann::json&) { return CommandResult(kAppVersion); });
    add("app|identifier", {},
        [](ShellWindow&, const nlohmann::json&) { return CommandResult(kAppIdentifier); });
    add("menu|set_app_menu", {optional("menu", ArgType::Any)},
        [this](ShellWindow& caller, const nlohmann::json& args) {
            return done(menu_->install(caller, args.value("menu", nlohmann::json())));
        });
    add("menu|popup_app_menu",
        {optional("x", ArgType::Any), optional("y", ArgType::Any), optional("appearance")},
        [this](ShellWindow& caller, const nlohmann::json& args) {
            // The page gives CSS pixels; the page's zoom turns them into widget pixels.
            const double zoom = caller.zoomFactor();
            const auto coordinate = [&](const char* key) {
                const auto found = args.find(key);
                return found != args.end() && found->is_number()
                           ? static_cast<int>(found->get<double>() * zoom)
                           : 0;
            };
            return done(menu_->popupAppMenu(caller, QPoint(coordinate("x"), coordinate("y")),
                                            menuAppearanceFrom(args)));
        });
    add("menu|popup", {optional("items", ArgType::Any), optional("appearance")},
        [this](ShellWindow&, const nlohmann::json& args) {
            auto chosen =
                menu_->popup(args.value("items", nlohmann::json()), menuAppearanceFrom(args));
            if (!chosen)
                return string_error(chosen.error());
            return *chosen ? CommandResult(**chosen) : ok_null();
        });
    add("window_state|save", {}, [this](ShellWindow&, const nlohmann::json&) {
        return done(hooks_.saveWindowState ? hooks_.saveWindowState()
                                           : std::expected<void, std::string>());
    });
    add("window_state|restore", {}, [this](ShellWindow&, const nlohmann::json&) {
        if (hooks_.restoreWindowState)
            hooks_.restoreWindowState();
        return ok_null();
    });
    add("deep_link|listening", {}, [this](ShellWindow& caller, const nlohmann::json&) {
        if (hooks_.linksListening)
            hooks_.linksListening(caller);
        return ok_null();
    });
    add("deep_link|get_current", {}, [this](ShellWindow&, const nlohmann::json&) {
        const QStringList links = hooks_.takeLaunchLinks ? hooks_.takeLaunchLinks() : QStringList();
        if (links.isEmpty())
            return ok_null();
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const QString& link : links)
            list.push_back(link.toStdString());
        return CommandResult(std::move(list));
    });
}

bool PlatformOperations::runAsync(ShellWindow& caller, const std::string& name,
                                  const nlohmann::json&, std::function<void(CommandResult)> done) {
    if (!name.starts_with("plugin:updater|"))
        return false;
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

}  // namespace pellix::shell
