#pragma once

#include "platform.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace pellix {

// The window-less part of the desktop platform, on QtCore: standard directories, the home
// directory and the recycle bin. Window, shortcut, opener and notification operations are
// absent here; the desktop shell derives from this class and adds them.
class CorePlatform : public Platform {
  public:
    using EventSink = std::function<void(std::string_view name, const nlohmann::json& payload)>;

    // `data_dir_override` replaces the standard data directory (headless --data-dir).
    explicit CorePlatform(EventSink events,
                          std::optional<std::filesystem::path> data_dir_override = {});

    void emit_event(std::string_view name, const nlohmann::json& payload) override;
    std::expected<std::filesystem::path, std::string> app_data_dir() override;
    std::optional<std::filesystem::path> home_dir() override;
    std::expected<TrashedFile, std::string> move_to_trash(
        const std::filesystem::path& path) override;
    std::expected<void, std::string> open_path(const std::filesystem::path& path) override;
    std::expected<void, std::string> notify(std::string_view title, std::string_view body) override;
    bool is_dev_build() const override;
    WindowHandle* window(std::string_view label) override;
    std::expected<ScreenPoint, std::string> cursor_position() override;
    std::expected<std::optional<MonitorInfo>, std::string> monitor_from_point(int x,
                                                                              int y) override;
    std::optional<MonitorInfo> primary_monitor() override;
    GlobalShortcuts* global_shortcuts() override;

  private:
    EventSink events_;
    std::optional<std::filesystem::path> data_dir_override_;
};

}  // namespace pellix
