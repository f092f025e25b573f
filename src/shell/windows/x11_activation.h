#pragma once

#include <cstdint>

class QWidget;

namespace pellix::shell {

// Asks the window manager to give a shown top-level window the keyboard focus, naming the
// user's key press by its X server time. A manager that prevents focus stealing compares
// that time with the user's last action in the focused window; Qt would send its own last
// event time, which is older than a global shortcut's press (the shortcut's events never
// reach Qt's windows), and the request would be refused. Without a window manager the
// focus is set directly. Does nothing off X11. A time of 0 means "now".
void activateOnX11(QWidget& window, std::uint32_t userTime);

// Whether a compositing manager runs on the X11 screen (it owns _NET_WM_CM_S<screen>).
// True off X11, where every platform composes windows itself.
bool x11Compositing();

}  // namespace pellix::shell
