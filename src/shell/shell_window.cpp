/*
 * Builds a frameless web view from a WindowSpec and implements the WindowHandle calls on top of
 * Qt's own. Those calls report through expected, and only focusing can fail here.
 */
#include "shell_window.h"

#include "screen_pixels.h"
#include "x11_activation.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace pellix::shell {

ShellWindow::ShellWindow(const WindowSpec& spec, QWebEnginePage* page) : label_(spec.label) {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (spec.alwaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(spec.title);
    setPage(page);
    if (spec.transparent) {
        setAttribute(Qt::WA_TranslucentBackground);
        page->setBackgroundColor(Qt::transparent);
    }
    if (spec.resizable) {
        resize(spec.size);
        setMinimumSize(spec.minimumSize.isValid() ? spec.minimumSize : QSize());
    } else {
        setFixedSize(spec.size);
    }
}

void ShellWindow::centreOnPrimaryScreen() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        // On a 1920 by 1080 area at the origin, an 800 by 600 window lands at (560, 240).
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void ShellWindow::closeEvent(QCloseEvent* event) {
    // Without a callback the window closes; a refusal must return before the base class handles
    // the event.
    if (onCloseRequested && !onCloseRequested()) {
        event->ignore();
        return;
    }
    QWebEngineView::closeEvent(event);
}

std::expected<bool, std::string> ShellWindow::is_visible() {
    return isVisible();
}

std::expected<void, std::string> ShellWindow::show() {
    QWebEngineView::show();
    return {};
}

std::expected<void, std::string> ShellWindow::hide() {
    QWebEngineView::hide();
    return {};
}

std::expected<void, std::string> ShellWindow::set_focus() {
    // Focusing does not show a hidden window, so callers show it first.
    if (!isVisible())
        return std::unexpected(std::string("the window is hidden"));
    raise();
    activateWindow();
    // The plain Qt request goes out first; the X11 one follows only if a time source is set.
    if (userActionTime)
        activateOnX11(*this, userActionTime());
    return {};
}

std::expected<void, std::string> ShellWindow::unminimize() {
    // Clears just this one flag, so a window that was maximized before comes back maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!isVisible())
        QWebEngineView::show();
    return {};
}

std::expected<void, std::string> ShellWindow::set_position(int x, int y) {
    // Positions arrive in physical pixels; Qt places windows in logical ones.
    move(physicalToLogical(QPoint(x, y)));
    return {};
}

}  // namespace pellix::shell
