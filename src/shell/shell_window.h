#pragma once

#include "platform.h"

#include <QWebEngineView>

#include <cstdint>
#include <functional>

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

    // Centres the window on the primary screen.
    void centreOnPrimaryScreen();

    std::expected<bool, std::string> is_visible() override;
    std::expected<void, std::string> show() override;
    std::expected<void, std::string> hide() override;
    std::expected<void, std::string> set_focus() override;
    std::expected<void, std::string> unminimize() override;
    std::expected<void, std::string> set_position(int x, int y) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QString label_;
};

}  // namespace pellix::shell
