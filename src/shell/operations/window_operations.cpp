/*
 * Registers the operations a page uses to control and query its own window. Two local helpers wrap
 * most of them, one for actions that answer null and one for questions whose result is returned as
 * it is; operations with arguments call add directly. Sizes and positions are answered in device
 * pixels, which are Qt's logical values times the window's scale factor.
 */
#include "operations/platform_operations.h"

#include "operations/operation_args.h"
#include "windows/shell_window.h"

#include <QWindow>

#include <cmath>

namespace pellix::shell {

using namespace operation_args;

namespace {

nlohmann::ordered_json sizeOf(const QSize& size, qreal ratio) {
    return {{"width", qRound(size.width() * ratio)}, {"height", qRound(size.height() * ratio)}};
}

}  // namespace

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
        // Queued, so the window closes from the event loop after this handler has returned, not
        // while the call is still using the window.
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
        // A widget has no handle until its native window exists, and the platform may decline a
        // system move; both are answered as errors.
        if (!w.windowHandle() || !w.windowHandle()->startSystemMove())
            return string_error("Failed to start dragging the window");
        return ok_null();
    });
    add("window|set_fullscreen", {required("fullscreen", ArgType::Boolean)},
        [](ShellWindow& w, const nlohmann::json& args) {
            // showNormal clears the fullscreen, maximized and minimized states together, so
            // leaving fullscreen does not bring back a maximized window.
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
    // frameGeometry includes the window manager's frame, where size() above covers the client area
    // only.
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
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too. The upper bound also keeps the cast to int in range.
            if (!(height >= 0 && height <= 100000))
                return string_error("The content height must be between 0 and 100000");
            // Rounded up so that a fractional height is not cut short: 240.2 becomes 241.
            w.setContentHeight(static_cast<int>(std::ceil(height)));
            return ok_null();
        });
}

}  // namespace pellix::shell
