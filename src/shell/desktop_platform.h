#pragma once

#include "core_platform.h"
#include "notification_actions.h"

namespace pellix::shell {

class WindowRegistry;

// The full desktop platform: the window-less part plus windows, pointer and monitors, global
// shortcuts, the opener and notifications. Events may be emitted from any thread; they are
// queued onto the main thread before they reach the pages.
class DesktopPlatform : public CorePlatform {
  public:
    explicit DesktopPlatform(WindowRegistry& windows);

    // Installs the shortcut service once the application can offer one.
    void setGlobalShortcuts(GlobalShortcuts* shortcuts) { shortcuts_ = shortcuts; }

    std::expected<void, std::string> open_path(const std::filesystem::path& path) override;
    std::expected<void, std::string> notify(std::string_view title, std::string_view body) override;
    // Call from the main thread when there are actions: their handlers are kept there.
    std::expected<void, std::string> notify_with_actions(
        std::string_view title, std::string_view body,
        const std::vector<NotificationAction>& actions,
        NotificationActionHandler on_action) override;
    WindowHandle* window(std::string_view label) override;
    std::expected<ScreenPoint, std::string> cursor_position() override;
    std::expected<std::optional<MonitorInfo>, std::string> monitor_from_point(int x,
                                                                              int y) override;
    std::optional<MonitorInfo> primary_monitor() override;
    GlobalShortcuts* global_shortcuts() override { return shortcuts_; }

  private:
    WindowRegistry& windows_;
    GlobalShortcuts* shortcuts_ = nullptr;
    NotificationActions notificationActions_;
};

}  // namespace pellix::shell
