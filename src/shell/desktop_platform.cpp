#include "desktop_platform.h"

#include "shell_window.h"
#include "window_registry.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace pellix::shell {
namespace {

MonitorInfo physical(const QScreen& screen) {
    // Qt places screens at their native origin and sizes them in logical pixels.
    const qreal ratio = screen.devicePixelRatio();
    const QRect geometry = screen.geometry();
    return {geometry.x(), geometry.y(), qRound(geometry.width() * ratio),
            qRound(geometry.height() * ratio), ratio};
}

}  // namespace

DesktopPlatform::DesktopPlatform(WindowRegistry& windows)
    : CorePlatform([&windows](std::string_view name, const nlohmann::json& payload) {
          // The watcher emits from its own threads; pages are reached from the main thread.
          QMetaObject::invokeMethod(
              QCoreApplication::instance(),
              [&windows, name = QString::fromUtf8(name.data(), qsizetype(name.size())), payload] {
                  windows.sendEvent(name, payload);
              },
              Qt::QueuedConnection);
      }),
      windows_(windows) {}

std::expected<void, std::string> DesktopPlatform::open_path(const std::filesystem::path& path) {
    const QString file = QString::fromStdString(path.string());
    if (!QFileInfo::exists(file))
        return std::unexpected("No such file or directory: " + path.string());
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return std::unexpected("no application opens " + path.string());
    return {};
}

std::expected<void, std::string> DesktopPlatform::notify(std::string_view title,
                                                         std::string_view body) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("Pellix Desktop") << 0u << QString()
         << QString::fromUtf8(title.data(), qsizetype(title.size()))
         << QString::fromUtf8(body.data(), qsizetype(body.size())) << QStringList() << QVariantMap()
         << -1;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::unexpected(reply.errorMessage().isEmpty()
                                   ? std::string("the notification service did not answer")
                                   : reply.errorMessage().toStdString());
    return {};
}

WindowHandle* DesktopPlatform::window(std::string_view label) {
    return windows_.window(QString::fromUtf8(label.data(), qsizetype(label.size())));
}

std::expected<ScreenPoint, std::string> DesktopPlatform::cursor_position() {
    const QPoint pos = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::unexpected(std::string("no screen"));
    const qreal ratio = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    return ScreenPoint{origin.x() + (pos.x() - origin.x()) * ratio,
                       origin.y() + (pos.y() - origin.y()) * ratio};
}

std::expected<std::optional<MonitorInfo>, std::string> DesktopPlatform::monitor_from_point(int x,
                                                                                           int y) {
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return std::unexpected(std::string("no screens"));
    for (const QScreen* screen : screens) {
        const MonitorInfo m = physical(*screen);
        if (x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height)
            return m;
    }
    return std::optional<MonitorInfo>();
}

std::optional<MonitorInfo> DesktopPlatform::primary_monitor() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return physical(*screen);
    return std::nullopt;
}

}  // namespace pellix::shell
