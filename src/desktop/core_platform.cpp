/*
 * Carries out the platform operations that work without a window and gives the rest fixed
 * refusals. Events go to the sink given at construction, the directories come from Qt or the
 * override, and trashing is handed to the freedesktop code. Window, shortcut, opener and
 * notification calls answer with an error, a null pointer or an empty optional, so callers must
 * check the result before use.
 */
#include "core_platform.h"

#include "freedesktop_trash.h"

#include <QDir>
#include <QStandardPaths>

namespace pellix {
namespace {
constexpr const char* kNoDesktop = "not available without the desktop shell";
}

CorePlatform::CorePlatform(EventSink events, std::optional<std::filesystem::path> data_dir_override)
    : events_(std::move(events)), data_dir_override_(std::move(data_dir_override)) {}

void CorePlatform::emit_event(std::string_view name, const nlohmann::json& payload) {
    // An empty sink is allowed and drops the event; calling an empty std::function would throw.
    if (events_)
        events_(name, payload);
}

std::expected<std::filesystem::path, std::string> CorePlatform::app_data_dir() {
    // A relative override is resolved against the working directory at each call, so changing that
    // directory later changes the answer.
    if (data_dir_override_)
        return std::filesystem::absolute(*data_dir_override_);
    // Qt builds this path from the application name, which therefore has to be set before the
    // first call.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        return std::unexpected(std::string("unknown application data directory"));
    return std::filesystem::path(dir.toStdString());
}

std::optional<std::filesystem::path> CorePlatform::home_dir() {
#ifndef Q_OS_WIN
    // QDir::homePath() falls back to the root directory when HOME is unset or empty; that is
    // no home directory, and a file read from "/" would not be the user's.
    if (qEnvironmentVariableIsEmpty("HOME"))
        return std::nullopt;
#endif
    const QString home = QDir::homePath();
    if (home.isEmpty())
        return std::nullopt;
    return std::filesystem::path(home.toStdString());
}

std::expected<TrashedFile, std::string> CorePlatform::move_to_trash(
    const std::filesystem::path& path) {
    return move_to_freedesktop_trash(path);
}

std::expected<void, std::string> CorePlatform::open_path(const std::filesystem::path&) {
    return std::unexpected(std::string(kNoDesktop));
}

std::expected<void, std::string> CorePlatform::notify(std::string_view, std::string_view) {
    return std::unexpected(std::string(kNoDesktop));
}

bool CorePlatform::is_dev_build() const {
#ifdef PELLIX_DEV_BUILD
    return true;
#else
    return false;
#endif
}

WindowHandle* CorePlatform::window(std::string_view) {
    return nullptr;
}

std::expected<ScreenPoint, std::string> CorePlatform::cursor_position() {
    return std::unexpected(std::string(kNoDesktop));
}

std::expected<std::optional<MonitorInfo>, std::string> CorePlatform::monitor_from_point(int, int) {
    return std::unexpected(std::string(kNoDesktop));
}

std::optional<MonitorInfo> CorePlatform::primary_monitor() {
    return std::nullopt;
}

GlobalShortcuts* CorePlatform::global_shortcuts() {
    return nullptr;
}

}  // namespace pellix
