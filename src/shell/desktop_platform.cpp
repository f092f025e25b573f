/*
 * Answers the core's requests with Qt and the window registry: opening files, notifications,
 * window lookup, pointer and monitors. Failures go back as text in the `expected`. Events run the
 * other way, from the core's emitter through a queued call to the registry. Pointer and monitors
 * both use physical pixels, so a cursor position can be matched to a monitor.
 */
#include "desktop_platform.h"

#include "windows/screen_pixels.h"
#include "windows/shell_window.h"
#include "windows/window_registry.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace pellix::shell {
namespace {

MonitorInfo monitorOf(const QScreen& screen) {
    const QRect geometry = physicalGeometry(screen);
    return {geometry.x(), geometry.y(), geometry.width(), geometry.height(),
            screen.devicePixelRatio()};
}

}  // namespace

// The lambda captures the parameter, not `windows_`, because the base is built before that member.
// The registry must outlive this object; `DesktopApp` declares it earlier, so it is destroyed
// later.
DesktopPlatform::DesktopPlatform(WindowRegistry& windows)
    : CorePlatform([&windows](std::string_view name, const nlohmann::json& payload) {
          // The watcher emits from its own threads; pages are reached from the main thread.
          QMetaObject::invokeMethod(
              QCoreApplication::instance(),
              [&windows, name = QString::fromUtf8(name.data(), qsizetype(name.size())), payload] {
                  // Name and payload are copies, since the emitter's view may be gone by the time
                  // the main thread gets here.
                  windows.sendEvent(name, payload);
              },
              Qt::QueuedConnection);
      }),
      windows_(windows) {}

std::expected<void, std::string> DesktopPlatform::open_path(const std::filesystem::path& path) {
    const QString file = QString::fromStdString(path.string());
    // Checked first so that a missing file gets its own message, not the one about applications.
    if (!QFileInfo::exists(file))
        return std::unexpected("No such file or directory: " + path.string());
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return std::unexpected("no application opens " + path.string());
    return {};
}

std::expected<void, std::string> DesktopPlatform::notify(std::string_view title,
                                                         std::string_view body) {
    // Without actions no handler is stored, so the main-thread rule for handlers does not apply.
    return notify_with_actions(title, body, {}, {});
}

std::expected<void, std::string> DesktopPlatform::notify_with_actions(
    std::string_view title, std::string_view body, const std::vector<NotificationAction>& actions,
    NotificationActionHandler on_action) {
    return notificationActions_.notify(QString::fromUtf8(title.data(), qsizetype(title.size())),
                                       QString::fromUtf8(body.data(), qsizetype(body.size())),
                                       actions, std::move(on_action));
}

WindowHandle* DesktopPlatform::window(std::string_view label) {
    return windows_.window(QString::fromUtf8(label.data(), qsizetype(label.size())));
}

std::expected<ScreenPoint, std::string> DesktopPlatform::cursor_position() {
    if (!QGuiApplication::primaryScreen())
        return std::unexpected(std::string("no screen"));
    const QPointF pos = logicalToPhysical(QCursor::pos());
    return ScreenPoint{pos.x(), pos.y()};
}

std::expected<std::optional<MonitorInfo>, std::string> DesktopPlatform::monitor_from_point(int x,
                                                                                           int y) {
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return std::unexpected(std::string("no screens"));
    // A point on no screen, such as a gap beside a shorter monitor, succeeds with an empty
    // optional; only having no screens at all is an error.
    if (const QScreen* screen = screenAtPhysical(QPoint(x, y)))
        return monitorOf(*screen);
    return std::optional<MonitorInfo>();
}

std::optional<MonitorInfo> DesktopPlatform::primary_monitor() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return monitorOf(*screen);
    return std::nullopt;
}

}  // namespace pellix::shell
