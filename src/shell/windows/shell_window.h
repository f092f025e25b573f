#pragma once

#include "platform.h"
#include "windows/activation_token.h"

#include <QWebEngineView>

#include <cstdint>
#include <functional>
#include <optional>

namespace pellix::shell {

// How a top-level window is built.
struct WindowSpec {
    QString label;
    QString title;
    QSize size;
    QSize minimumSize;
    bool resizable = true;
    bool transparent = false;
    bool alwaysOnTop = false;
};

// A frameless top-level window holding one of our pages, found by label.
class ShellWindow : public QWebEngineView, public WindowHandle {
    Q_OBJECT
  public:
    ShellWindow(const WindowSpec& spec, QWebEnginePage* page);

    const QString& label() const { return label_; }

    // Called when the window is asked to close; returning false keeps it open.
    std::function<bool()> onCloseRequested;

    // The X server time of the user's action that asks for this window, or 0. With it,
    // set_focus() also asks the window manager by that time (focus-stealing prevention).
    std::function<std::uint32_t()> userActionTime;

    // The token of the launch that asks for this window; the next set_focus() hands it to
    // the desktop, which then lets the window take the focus from the program in front.
    void setActivationToken(ActivationToken token) { activationToken_ = std::move(token); }

    // Called each time show() is about to show the window.
    std::function<void()> onShowing;

    // Centres the window's frame on the primary screen.
    void centreOnPrimaryScreen();

    // Shows only a part of the frame (a rectangle in logical pixels), opaque, at the place
    // that part has in the frame; nothing shows the whole frame as it was built. Positions
    // keep naming the frame's corner, so the part stays where it would be in the frame.
    void showFramePart(std::optional<QRect> part);
    bool showsFramePart() const { return part_.has_value(); }

    // The height the page's content needs; a shown part takes it, within the frame.
    void setContentHeight(int height);

    std::expected<bool, std::string> is_visible() override;
    std::expected<void, std::string> show() override;
    std::expected<void, std::string> hide() override;
    std::expected<void, std::string> set_focus() override;
    std::expected<void, std::string> unminimize() override;
    std::expected<void, std::string> set_position(int x, int y) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Puts the window at the frame's place, or at its part's.
    void place();
    void applySize();

    QString label_;
    bool resizable_;
    QSize frameSize_;
    QPoint frameOrigin_;  // logical, where the frame's top-left corner is
    std::optional<QRect> part_;
    int contentHeight_ = 0;
    ActivationToken activationToken_;
};

}  // namespace pellix::shell
