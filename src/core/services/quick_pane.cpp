/*
 * Shows, hides and toggles the quick entry window and manages the global shortcut that triggers
 * it. A press travels from the registered handler through on_shortcut to toggle, which picks show
 * or dismiss by asking the window for its visibility; no visibility flag is kept here, so the
 * window itself is the only source. The window is looked up by label on each call and may be
 * missing. Registration state is the text in shortcut_, guarded by shortcut_lock_, and it changes
 * only as chords are taken or released.
 */
#include "services/quick_pane.h"

#include "log.h"
#include "shortcuts/accelerator.h"

#include <cmath>
#include <limits>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::quick_pane";
constexpr const char* kWindowMissing =
    "Quick pane window not found - was init_quick_pane called at startup?";

// A logical length in physical pixels, truncated and kept within the 32-bit range.
int scaled(int logical, double scale) {
    // With a width of 800 and a scale of 1.25 this gives 1000; a fractional result such as 933.1
    // becomes 933.
    const double value = std::trunc(logical * scale);
    // NaN is the only value unequal to itself. It and the out-of-range values must be caught
    // before the cast below, because converting them to int is undefined behaviour.
    if (!(value == value))  // NaN
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The centre along one axis; computed in 64 bits so that huge sizes cannot overflow.
int centred(int origin, int available, int size) {
    // A 1920-pixel monitor at origin 1920 with an 800-pixel window gives 1920 + 560 = 2480. A
    // window larger than the monitor gives a negative offset, so it sticks out equally on both
    // sides: 640 available gives -80.
    const long long value = origin + (static_cast<long long>(available) - size) / 2;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

QuickPane::QuickPane(Platform& platform) : platform_(platform) {}

// Placement is best effort: each failure is logged or passed over and the function returns
// nothing, so show() goes on with the window wherever it was.
void QuickPane::move_under_pointer(WindowHandle* window) {
    auto cursor = platform_.cursor_position();
    if (!cursor) {
        log::warn(kTarget, "Failed to get cursor position: {}", cursor.error());
        return;
    }
    log::debug(kTarget, "Cursor position: ({}, {})", cursor->x, cursor->y);

    std::optional<MonitorInfo> monitor;
    // Three outcomes are possible: an error, a successful lookup with no monitor there, or a
    // monitor. The first two leave `monitor` empty and fall through to the primary one.
    auto found = platform_.monitor_from_point(static_cast<int>(std::trunc(cursor->x)),
                                              static_cast<int>(std::trunc(cursor->y)));
    if (!found) {
        log::warn(kTarget, "Failed to get monitor from point: {}", found.error());
    } else if (!*found) {
        log::warn(kTarget, "No monitor found at cursor position, trying primary monitor");
    } else {
        monitor = **found;
    }
    if (!monitor)
        monitor = platform_.primary_monitor();
    if (!monitor)
        return;

    log::debug(kTarget, "Monitor: pos=({}, {}), size={}x{}, scale={}", monitor->x, monitor->y,
               monitor->width, monitor->height, monitor->scale);
    // The logical size is scaled first because it is combined with the monitor's origin and size,
    // which are used unscaled.
    const int x = centred(monitor->x, monitor->width, scaled(kQuickPaneWidth, monitor->scale));
    const int y = centred(monitor->y, monitor->height, scaled(kQuickPaneHeight, monitor->scale));
    log::debug(kTarget, "Calculated position: ({}, {})", x, y);

    // show() calls this before its own check for a missing window, so a null pointer is expected
    // here.
    if (window) {
        if (auto moved = window->set_position(x, y); !moved)
            log::warn(kTarget, "Failed to set window position: {}", moved.error());
    }
}

std::expected<void, std::string> QuickPane::show() {
    log::info(kTarget, "Showing quick pane window");
    WindowHandle* window = platform_.window(kQuickPaneLabel);
    move_under_pointer(window);
    if (!window)
        return std::unexpected(std::string(kWindowMissing));
    if (auto shown = window->show(); !shown)
        return std::unexpected("Failed to show window: " + shown.error());
    // A focus failure is reported as an error although the window has already been shown.
    if (auto focused = window->set_focus(); !focused)
        return std::unexpected("Failed to focus window: " + focused.error());
    log::debug(kTarget, "Quick pane window shown");
    return {};
}

std::expected<void, std::string> QuickPane::dismiss() {
    WindowHandle* window = platform_.window(kQuickPaneLabel);
    if (!window)
        return {};
    // A failed visibility query is treated like a hidden window: nothing is done and the call
    // succeeds.
    auto visible = window->is_visible();
    if (!visible || !*visible) {
        log::debug(kTarget, "Quick pane already hidden, skipping");
        return {};
    }
    log::info(kTarget, "Dismissing quick pane window");
    if (auto hidden = window->hide(); !hidden)
        return std::unexpected("Failed to hide window: " + hidden.error());
    log::debug(kTarget, "Quick pane window hidden");
    return {};
}

std::expected<void, std::string> QuickPane::toggle() {
    log::info(kTarget, "Toggling quick pane window");
    if (WindowHandle* window = platform_.window(kQuickPaneLabel)) {
        // A failed query counts as not visible, so toggling then tries to show the window.
        if (auto visible = window->is_visible(); visible && *visible)
            return dismiss();
    }
    return show();
}

void QuickPane::on_shortcut(bool pressed) {
    if (!pressed)
        return;
    log::info(kTarget, "Quick pane shortcut triggered");
    // The shortcut callback has no caller to return an error to, so the failure ends in the log.
    if (auto toggled = toggle(); !toggled)
        log::error(kTarget, "Failed to toggle quick pane: {}", toggled.error());
}

std::expected<void, std::string> QuickPane::register_shortcut(std::string_view accelerator) {
    // Held for the whole exchange, so two registrations cannot interleave between releasing one
    // chord and recording the other. The handler path through on_shortcut never takes this lock.
    std::lock_guard guard(shortcut_lock_);
    GlobalShortcuts* shortcuts = platform_.global_shortcuts();
    const auto failure = [&](const std::string& reason) {
        return std::unexpected(
            std::string(fmt::format("Failed to register shortcut '{}': {}", accelerator, reason)));
    };
    if (!shortcuts)
        return failure("global shortcuts are not available");
    // Checked before anything is released, so text the platform cannot parse leaves the current
    // shortcut untouched.
    if (auto parsed = shortcuts->parse(accelerator); !parsed)
        return failure(parsed.error());

    // A copy is needed: shortcut_ is cleared below while the old text is still used to restore the
    // registration.
    const std::string old = shortcut_;
    const auto handler = [this](bool pressed) { on_shortcut(pressed); };
    // Failures here are only warnings, so a chord that could not be released does not stop the
    // registration.
    const auto release_old = [&] {
        log::debug(kTarget, "Unregistering old quick pane shortcut: {}", old);
        if (auto parsed = shortcuts->parse(old); !parsed)
            log::warn(kTarget, "Failed to parse old shortcut '{}': {}", old, parsed.error());
        else if (auto released = shortcuts->unregister_shortcut(old); !released)
            log::warn(kTarget, "Failed to unregister old shortcut '{}': {}", old, released.error());
    };

    // The same keys (perhaps spelt differently) cannot be held twice: release, then take
    // them again, and put the old text back when that fails.
    const auto old_keys = parse_accelerator(old);
    const auto new_keys = parse_accelerator(accelerator);
    // Compares parsed chords rather than text, so "Ctrl+K" and "Control+K" count as the same keys.
    // If either text fails to parse here, the two are handled as different chords.
    if (!old.empty() && old_keys && new_keys && *old_keys == *new_keys) {
        release_old();
        // From here no chord is recorded as held. It stays that way if both the new registration
        // and the attempt to restore the old one fail.
        shortcut_.clear();
        if (auto registered = shortcuts->register_shortcut(accelerator, handler); !registered) {
            if (shortcuts->register_shortcut(old, handler))
                shortcut_ = old;
            // The reason is the one from the new text, whether or not the old shortcut was
            // restored.
            return failure(registered.error());
        }
    } else {
        // The old chord stays registered until the new one is: a refused chord leaves the
        // user with the shortcut they had rather than with none.
        if (auto registered = shortcuts->register_shortcut(accelerator, handler); !registered)
            return failure(registered.error());
        // Empty on the first registration, when there is nothing to release.
        if (!old.empty())
            release_old();
    }

    shortcut_ = std::string(accelerator);
    log::debug(kTarget, "Registered quick pane shortcut: {}", accelerator);
    return {};
}

std::expected<void, std::string> QuickPane::update_shortcut(
    std::optional<std::string> accelerator) {
    // Only an absent value selects the default; an empty string is passed on as it is.
    const std::string text = accelerator.value_or(std::string(kDefaultQuickPaneShortcut));
    log::info(kTarget, "Updating quick pane shortcut to: {}", text);
    auto registered = register_shortcut(text);
    if (registered)
        log::info(kTarget, "Quick pane shortcut updated successfully");
    return registered;
}

std::string QuickPane::registered_shortcut() const {
    // The copy is made under the lock because registration may be running on another thread.
    std::lock_guard guard(shortcut_lock_);
    return shortcut_;
}

}  // namespace pellix
