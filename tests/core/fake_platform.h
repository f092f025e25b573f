/*
 * Lets code that talks to the desktop run without one: a test fills in public fields, passes the
 * fake where a Platform is expected and reads the same fields afterwards. FakePlatform hands out
 * pointers to the windows and shortcuts it owns, so what the code does through the interfaces
 * lands directly in the test's data. Failures are set up as data too, mostly as an error text that
 * makes the matching call fail while it isn't empty. LogCapture stands apart from the platform and
 * takes over the global log sink and level for as long as it lives.
 */
#pragma once

// A Platform for tests: windows, pointer, monitors and shortcuts are plain data that a test
// sets up and inspects; the data directory is a real temporary folder.

#include "log.h"
#include "platform.h"

#include <map>
#include <string>
#include <vector>

namespace pellix::testing {

class FakeWindow : public WindowHandle {
  public:
    bool visible = false;
    bool focused = false;
    // Empty until set_position is called, so a test can tell a window that was never moved from
    // one moved to 0, 0.
    std::optional<std::pair<int, int>> position;
    // A text here makes its call return that text as the error and leave the window's state
    // unchanged.
    std::string fail_show, fail_hide, fail_focus;

    std::expected<bool, std::string> is_visible() override { return visible; }
    std::expected<void, std::string> show() override {
        if (!fail_show.empty())
            return std::unexpected(fail_show);
        visible = true;
        return {};
    }
    std::expected<void, std::string> hide() override {
        if (!fail_hide.empty())
            return std::unexpected(fail_hide);
        visible = false;
        // Hiding takes the focus away, but show() doesn't give it back; that takes a set_focus()
        // call.
        focused = false;
        return {};
    }
    std::expected<void, std::string> set_focus() override {
        if (!fail_focus.empty())
            return std::unexpected(fail_focus);
        focused = true;
        return {};
    }
    // Succeeds without leaving a trace, so a test can't tell whether it was called.
    std::expected<void, std::string> unminimize() override { return {}; }
    std::expected<void, std::string> set_position(int x, int y) override {
        position = {x, y};
        return {};
    }
};

// Shortcuts accepted when they are in `valid`; `taken` ones are refused as held elsewhere.
class FakeShortcuts : public GlobalShortcuts {
  public:
    // std::less<> lets find() take a string_view without building a string first.
    std::map<std::string, ShortcutHandler, std::less<>> registered;
    std::vector<std::string> valid{"CommandOrControl+Shift+.", "Control+Shift+.",
                                   "CmdOrCtrl+Shift+K", "Alt+Q"};
    std::vector<std::string> taken;

    // Compares the text exactly: "Alt+Q" is accepted, "alt+q" is not.
    std::expected<void, std::string> parse(std::string_view text) override {
        for (const auto& v : valid)
            if (v == text)
                return {};
        return std::unexpected(std::string("unknown key"));
    }
    std::expected<void, std::string> register_shortcut(std::string_view text,
                                                       ShortcutHandler handler) override {
        // Only `taken` is checked here, not `valid`, so a caller that skips parse() can register a
        // text parse() would refuse.
        for (const auto& t : taken)
            if (t == text)
                return std::unexpected(std::string("held by another program"));
        // Registering the same text again replaces its handler and still succeeds.
        registered[std::string(text)] = std::move(handler);
        return {};
    }
    std::expected<void, std::string> unregister_shortcut(std::string_view text) override {
        auto it = registered.find(text);
        if (it == registered.end())
            return std::unexpected(std::string("not registered"));
        registered.erase(it);
        return {};
    }
    std::expected<void, std::string> unregister_all() override {
        registered.clear();
        return {};
    }
    // Simulates the system delivering a key event for a registered shortcut.
    void press(const std::string& text, bool pressed = true) {
        // The handler runs before press() returns, and a text that isn't registered is ignored.
        // Pass false to deliver the release of the key.
        auto it = registered.find(text);
        if (it != registered.end())
            it->second(pressed);
    }
};

class FakePlatform : public Platform {
  public:
    std::filesystem::path data_dir;
    std::map<std::string, FakeWindow, std::less<>> windows;
    // Assign a std::unexpected to make cursor_position() fail.
    std::expected<ScreenPoint, std::string> cursor = ScreenPoint{10, 10};
    // Order counts: the first entry is the primary monitor, and an empty list means there is none.
    std::vector<MonitorInfo> monitors{{0, 0, 1920, 1080, 1.0}};
    std::string monitor_query_error;
    FakeShortcuts shortcuts;
    // When false, global_shortcuts() returns null, as on a system that offers none.
    bool has_shortcuts = true;
    std::vector<std::pair<std::string, nlohmann::json>> events;

    void emit_event(std::string_view name, const nlohmann::json& payload) override {
        events.emplace_back(std::string(name), payload);
    }
    std::expected<std::filesystem::path, std::string> app_data_dir() override { return data_dir; }
    std::optional<std::filesystem::path> home_dir() override { return std::nullopt; }
    // Reports success with a default TrashedFile, but the file stays where it is.
    std::expected<TrashedFile, std::string> move_to_trash(const std::filesystem::path&) override {
        return {};
    }
    std::expected<void, std::string> open_path(const std::filesystem::path&) override { return {}; }
    std::expected<void, std::string> notify(std::string_view, std::string_view) override {
        return {};
    }
    bool is_dev_build() const override { return false; }
    // The pointer leads into the map, whose entries don't move when others are added, so it holds
    // until that entry is erased.
    WindowHandle* window(std::string_view label) override {
        auto it = windows.find(label);
        return it == windows.end() ? nullptr : &it->second;
    }
    std::expected<ScreenPoint, std::string> cursor_position() override { return cursor; }
    std::expected<std::optional<MonitorInfo>, std::string> monitor_from_point(int x,
                                                                              int y) override {
        if (!monitor_query_error.empty())
            return std::unexpected(monitor_query_error);
        // The right and bottom edges are exclusive: on the default monitor x = 1919 is inside and
        // x = 1920 is not, so a point on the border of two adjacent monitors belongs to just one.
        for (const auto& m : monitors)
            if (x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height)
                return m;
        // A point outside the monitors is no error: the call succeeds with an empty optional.
        return std::optional<MonitorInfo>();
    }
    std::optional<MonitorInfo> primary_monitor() override {
        if (monitors.empty())
            return std::nullopt;
        return monitors.front();
    }
    GlobalShortcuts* global_shortcuts() override { return has_shortcuts ? &shortcuts : nullptr; }
};

// Collects log records while alive (every level), then restores standard output.
class LogCapture {
  public:
    LogCapture() : previous_(log::level()) {
        log::set_level(log::Level::Debug);
        // The message is copied, since a string_view needn't outlive the call. The sink holds
        // `this`, so the object must stay in place while it is set.
        log::set_sink([this](log::Level level, std::string_view, std::string_view message) {
            records.emplace_back(level, std::string(message));
        });
    }
    ~LogCapture() {
        // Sets an empty sink, not the one in use before, so captures can't be nested: the end of
        // an inner one would also stop the outer.
        log::set_sink({});
        log::set_level(previous_);
    }
    // True only for a record with exactly this level and this whole message; part of a message
    // doesn't match.
    bool has(log::Level level, std::string_view text) const {
        for (const auto& [l, m] : records)
            if (l == level && m == text)
                return true;
        return false;
    }
    std::vector<std::pair<log::Level, std::string>> records;

  private:
    log::Level previous_;
};

}  // namespace pellix::testing
