/*
 * Moves the keyboard focus on an X server with raw xcb requests sent over the connection Qt
 * already holds, and tells whether a compositor runs. Both public functions start from
 * x11Connection(), which is null off the xcb platform, and rely on ownedSelection(), because a
 * window manager and a compositor each announce themselves by owning a selection named after the
 * screen number. Atoms and owners are asked from the server on each call and not cached, so a
 * manager that starts or stops later is noticed.
 */
#include "windows/x11_activation.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace pellix::shell {
namespace {

// Only the xcb platform's windows live on the X server (the offscreen platform may hold a
// display of its own for drawing).
QNativeInterface::QX11Application* x11Application() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
}

xcb_connection_t* x11Connection() {
    auto* x11 = x11Application();
    return x11 && x11->display() ? x11->connection() : nullptr;
}

// The 0 lets the server create a name it has not seen, so XCB_ATOM_NONE comes back only when the
// request itself fails. Each call waits for a round trip, and the reply is the caller's to free.
xcb_atom_t atom(xcb_connection_t* connection, const std::string& name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t value = reply->atom;
    std::free(reply);
    return value;
}

// The application's X screen: its number and its description.
int screenNumber() {
    auto* x11 = x11Application();
    return x11 && x11->display() ? DefaultScreen(x11->display()) : 0;
}

// Steps through the server's screens; a number past the last one leaves nothing remaining and
// gives null.
xcb_screen_t* screenOf(xcb_connection_t* connection, int number) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem && i < number; ++i)
        xcb_screen_next(&it);
    return it.rem ? it.data : nullptr;
}

bool ownedSelection(xcb_connection_t* connection, const std::string& name) {
    const xcb_atom_t selection = atom(connection, name);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

}  // namespace

void activateOnX11(QWidget& window, std::uint32_t userTime) {
    xcb_connection_t* connection = x11Connection();
    const int number = screenNumber();
    xcb_screen_t* screen = connection ? screenOf(connection, number) : nullptr;
    if (!screen)
        return;
    // winId() creates the native window if the widget has none yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t userTimeAtom = atom(connection, "_NET_WM_USER_TIME");
    // Set before the focus request, so that the manager finds the new time when it handles that
    // request. A 0 is not written: in this property it would ask for no focus on mapping, not for
    // "now".
    if (userTime != 0 && userTimeAtom != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, userTimeAtom, XCB_ATOM_CARDINAL,
                            32, 1, &userTime);

    if (!ownedSelection(connection, "WM_S" + std::to_string(number))) {
        // No window manager: nobody else would move the focus.
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, id,
                            userTime != 0 ? userTime : XCB_CURRENT_TIME);
        xcb_flush(connection);
        return;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atom(connection, "_NET_ACTIVE_WINDOW");
    // Source 2: a request made on the user's direct action (the shortcut press), which
    // window managers honour as they honour a click on a task bar.
    message.data.data32[0] = 2;
    message.data.data32[1] = userTime != 0 ? userTime : XCB_CURRENT_TIME;
    message.data.data32[2] = XCB_WINDOW_NONE;
    // The message goes to the root window with the two substructure masks because that is where a
    // window manager listens for such requests.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // xcb buffers requests; without the flush this one could wait until something else is sent.
    xcb_flush(connection);
}

bool x11Compositing() {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return true;
    return ownedSelection(connection, "_NET_WM_CM_S" + std::to_string(screenNumber()));
}

}  // namespace pellix::shell
