#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pellix {

// A point on the virtual desktop in physical pixels.
struct ScreenPoint {
    double x = 0;
    double y = 0;
};

// One monitor: position and size in physical pixels, and its scale factor.
struct MonitorInfo {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double scale = 1.0;
};

// A top-level window of the desktop shell, found by label ("main", "quick-pane").
class WindowHandle {
  public:
    virtual ~WindowHandle() = default;
    // Returns whether the window is shown.
    virtual std::expected<bool, std::string> is_visible() = 0;
    // Shows the window.
    virtual std::expected<void, std::string> show() = 0;
    // Hides the window.
    virtual std::expected<void, std::string> hide() = 0;
    // Gives the window the keyboard focus and raises it.
    virtual std::expected<void, std::string> set_focus() = 0;
    // Restores a minimised window.
    virtual std::expected<void, std::string> unminimize() = 0;
    // Moves the window's top-left corner to a physical position.
    virtual std::expected<void, std::string> set_position(int x, int y) = 0;
};

// Where the recycle bin put a file: on the freedesktop trash, the file under `files/` and its
// record under `info/`. Both are empty where the platform cannot say (the Windows recycle
// bin), and then the file cannot be brought back by the program.
struct TrashedFile {
    std::filesystem::path file;
    std::filesystem::path info;
};

// Called for every state change of a registered global shortcut.
using ShortcutHandler = std::function<void(bool pressed)>;

// System-wide keyboard shortcuts written as accelerator texts ("CommandOrControl+Shift+.").
class GlobalShortcuts {
  public:
    virtual ~GlobalShortcuts() = default;
    // Checks that an accelerator text parses; the error is the reason it does not.
    virtual std::expected<void, std::string> parse(std::string_view accelerator) = 0;
    // Registers an accelerator; the error says why it could not be registered.
    virtual std::expected<void, std::string> register_shortcut(std::string_view accelerator,
                                                               ShortcutHandler handler) = 0;
    // Releases one registered accelerator.
    virtual std::expected<void, std::string> unregister_shortcut(std::string_view accelerator) = 0;
    // Releases every accelerator this application registered.
    virtual std::expected<void, std::string> unregister_all() = 0;
};

// What the core needs from the desktop. The Qt shell implements it; tests use fakes.
// Every method may be called from any thread unless it says otherwise.
class Platform {
  public:
    virtual ~Platform() = default;

    // Sends an event to every window (the headless driver prints it as a line).
    virtual void emit_event(std::string_view name, const nlohmann::json& payload) = 0;

    // The per-user application data directory (may not exist yet).
    virtual std::expected<std::filesystem::path, std::string> app_data_dir() = 0;

    // The user's home directory, when it can be determined.
    virtual std::optional<std::filesystem::path> home_dir() = 0;

    // Moves a file to the desktop's recycle bin and says where it went.
    virtual std::expected<TrashedFile, std::string> move_to_trash(
        const std::filesystem::path& path) = 0;

    // Opens a folder or file with the system's default handler.
    virtual std::expected<void, std::string> open_path(const std::filesystem::path& path) = 0;

    // Shows a system notification.
    virtual std::expected<void, std::string> notify(std::string_view title,
                                                    std::string_view body) = 0;

    // Whether this is a development build (it serves the pages from the dev server).
    virtual bool is_dev_build() const = 0;

    // The window with this label, or null when it does not exist. UI thread only.
    virtual WindowHandle* window(std::string_view label) = 0;

    // The pointer position in physical pixels. UI thread only.
    virtual std::expected<ScreenPoint, std::string> cursor_position() = 0;

    // The monitor containing a physical point, or nothing when none does. UI thread only.
    virtual std::expected<std::optional<MonitorInfo>, std::string> monitor_from_point(int x,
                                                                                      int y) = 0;

    // The primary monitor, if there is one. UI thread only.
    virtual std::optional<MonitorInfo> primary_monitor() = 0;

    // The global-shortcut service, or null where there is none (headless). UI thread only.
    virtual GlobalShortcuts* global_shortcuts() = 0;
};

}  // namespace pellix
