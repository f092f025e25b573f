#pragma once

#include <QString>

#include <cstdint>

namespace pellix::shell {

// What a desktop hands a program it starts so that the program's window may take the
// keyboard focus: the xdg-activation token on Wayland (XDG_ACTIVATION_TOKEN) and the startup
// notification id on X11 (DESKTOP_STARTUP_ID). A launch that only hands over to the running
// process passes them on, since the window to focus is the running process's.
struct ActivationToken {
    QString wayland;
    QString x11;

    // The tokens of this process's environment. Read it before the QApplication exists: Qt's
    // X11 platform takes the startup id out of the environment.
    static ActivationToken fromEnvironment();

    bool isEmpty() const { return wayland.isEmpty() && x11.isEmpty(); }
};

// The X server time a startup notification id carries ("..._TIME<time>"), or 0 when it has
// none. Window managers compare it with the user's last action before they move the focus.
std::uint32_t startupIdTime(const QString& startupId);

}  // namespace pellix::shell
