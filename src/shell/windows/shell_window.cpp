#include "windows/shell_window.h"

#include "windows/screen_pixels.h"
#include "windows/x11_activation.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace pellix::shell {

ShellWindow::ShellWindow(const WindowSpec& spec, QWebEnginePage* page)
    : label_(spec.label), resizable_(spec.resizable), frameSize_(spec.size) {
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
        QRect frame(QPoint(), part_ || !resizable_ ? frameSize_ : size());
        frame.moveCenter(screen->availableGeometry().center());
        frameOrigin_ = frame.topLeft();
        place();
    }
}

void ShellWindow::showFramePart(std::optional<QRect> part) {
    part_ = part;
    applySize();
    place();
}

void ShellWindow::setContentHeight(int height) {
    contentHeight_ = height;
    if (part_)
        applySize();
}

void ShellWindow::applySize() {
    if (!part_) {
        if (!resizable_)
            setFixedSize(frameSize_);
        return;
    }
    // Until the page says how tall its content is, the part keeps the height it was given.
    const int room = frameSize_.height() - part_->top();
    const int height = contentHeight_ > 0 ? std::clamp(contentHeight_, 1, room) : part_->height();
    setFixedSize(part_->width(), height);
}

void ShellWindow::place() {
    move(frameOrigin_ + (part_ ? part_->topLeft() : QPoint()));
}

void ShellWindow::closeEvent(QCloseEvent* event) {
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
    if (onShowing)
        onShowing();
    QWebEngineView::show();
    return {};
}

std::expected<void, std::string> ShellWindow::hide() {
    QWebEngineView::hide();
    return {};
}

std::expected<void, std::string> ShellWindow::set_focus() {
    if (!isVisible())
        return std::unexpected(std::string("the window is hidden"));
    const ActivationToken token = std::exchange(activationToken_, {});
    raise();
    // Qt's Wayland platform sends the token it finds in the environment with the activation
    // request; put there only for this request, it reaches no program started later.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (wayland && !token.wayland.isEmpty()) {
        qputenv("XDG_ACTIVATION_TOKEN", token.wayland.toUtf8());
        activateWindow();
        qunsetenv("XDG_ACTIVATION_TOKEN");
    } else {
        activateWindow();
    }
    // On X11 the launch's startup id names the user's action; a shortcut press names its own.
    std::uint32_t time = startupIdTime(token.x11);
    if (time == 0 && userActionTime)
        time = userActionTime();
    if (time != 0 || userActionTime)
        activateOnX11(*this, time);
    return {};
}

std::expected<void, std::string> ShellWindow::unminimize() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!isVisible())
        QWebEngineView::show();
    return {};
}

std::expected<void, std::string> ShellWindow::set_position(int x, int y) {
    // Positions arrive in physical pixels; Qt places windows in logical ones.
    frameOrigin_ = physicalToLogical(QPoint(x, y));
    place();
    return {};
}

}  // namespace pellix::shell
