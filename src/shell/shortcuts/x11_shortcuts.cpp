/*
 * Grabs key chords on the root window of an X11 display and runs a handler when one is pressed or
 * released. chordFor() reduces an accelerator to a keycode and a modifier mask, the key under
 * which handlers_ stores it, and register_shortcut() grabs that chord under each lock combination.
 * nativeEventFilter() reduces an incoming event to the same form with the locks stripped, so both
 * sides must keep the same modifier bits. Handlers run later, from the event loop.
 */
#include "shortcuts/x11_shortcuts.h"

#include "shortcuts/accelerator.h"
#include "shortcuts/key_symbols.h"

#include <QGuiApplication>
#include <QMetaObject>

#include <fmt/format.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace pellix::shell {
namespace {

// Caps Lock, Num Lock (Mod2) and Scroll Lock (Mod5 on common layouts) change the event's
// state but not the user's intent, so every chord is grabbed with each of their combinations.
constexpr unsigned kLockMasks[] = {
    0,
    XCB_MOD_MASK_LOCK,
    XCB_MOD_MASK_2,
    XCB_MOD_MASK_5,
    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2,
    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_5,
    XCB_MOD_MASK_2 | XCB_MOD_MASK_5,
    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_MOD_MASK_5,
};
constexpr unsigned kAllLocks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_MOD_MASK_5;

// Alt is taken as Mod1 and Super as Mod4, the usual X assignment. Control with Shift gives 0x04 |
// 0x01 = 0x05.
unsigned x11Modifiers(std::uint8_t modifiers) {
    unsigned mask = 0;
    if (modifiers & kModShift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kModControl)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kModAlt)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & kModSuper)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// The international keys are named by their place on the keyboard, and what they type
// depends on the layout (a US layout gives most of them no symbol at all), so they are
// grabbed by their evdev keycode, which every X server with the evdev rules shares.
KeyCode physicalKeycode(const Accelerator& accelerator) {
    // 0 is not a valid X keycode, so it can mean "not an international key", and chordFor() then
    // tries the keysym.
    if (accelerator.kind != KeyKind::Named)
        return 0;
    switch (static_cast<NamedKey>(accelerator.value)) {
        case NamedKey::IntlBackslash:
            return 94;  // LSGT
        case NamedKey::IntlRo:
            return 97;  // AB11
        case NamedKey::IntlYen:
            return 132;  // AE13
        case NamedKey::Convert:
            return 100;  // HENK
        case NamedKey::NonConvert:
            return 102;  // MUHE
        case NamedKey::KanaMode:
            return 101;  // HKTG
        case NamedKey::Lang1:
            return 130;  // HNGL
        case NamedKey::Lang2:
            return 131;  // HJCV
        default:
            return 0;
    }
}

}  // namespace

std::expected<std::unique_ptr<X11Shortcuts>, std::string> X11Shortcuts::create() {
    // Null without an application object or when Qt runs on another platform plugin, such as
    // Wayland's.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display() || !x11->connection())
        return std::unexpected(std::string("global shortcuts need an X11 display"));
    Display* display = x11->display();
    std::unique_ptr<X11Shortcuts> shortcuts(
        new X11Shortcuts(display, x11->connection(), DefaultRootWindow(display)));
    // Qt keeps a plain pointer to the filter. The object is on the heap, so handing the unique_ptr
    // to the caller does not move it.
    qGuiApp->installNativeEventFilter(shortcuts.get());
    return shortcuts;
}

X11Shortcuts::X11Shortcuts(Display* display, xcb_connection_t* connection, unsigned root)
    : display_(display), connection_(connection), root_(root) {}

X11Shortcuts::~X11Shortcuts() {
    // The filter goes first, so that no event is looked up while the grabs are being released.
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
    unregister_all();
}

std::expected<X11Shortcuts::Chord, std::string> X11Shortcuts::chordFor(
    std::string_view accelerator) const {
    auto parsed = parse_accelerator(accelerator);
    if (!parsed)
        return std::unexpected(parsed.error());
    const KeySym sym = keysymOf(*parsed);
    KeyCode keycode = physicalKeycode(*parsed);
    // XKeysymToKeycode gives 0 when the current keyboard mapping has no key for the symbol, which
    // ends in the error below.
    if (keycode == 0 && sym != NoSymbol)
        keycode = XKeysymToKeycode(display_, sym);
    if (keycode == 0)
        return std::unexpected(fmt::format("the keyboard has no key for '{}'", accelerator));
    return Chord{keycode, x11Modifiers(parsed->modifiers)};
}

std::expected<void, std::string> X11Shortcuts::parse(std::string_view accelerator) {
    auto parsed = parse_accelerator(accelerator);
    if (!parsed)
        return std::unexpected(parsed.error());
    return {};
}

std::expected<void, std::string> X11Shortcuts::register_shortcut(std::string_view accelerator,
                                                                 ShortcutHandler handler) {
    auto chord = chordFor(accelerator);
    if (!chord)
        return std::unexpected(chord.error());
    // Compared as keycode and modifiers, not as text, so two spellings of the same chord count as
    // a duplicate.
    if (handlers_.contains(*chord))
        return std::unexpected(fmt::format("'{}' is already registered", accelerator));

    // The chord gets all of its grabs or none. Each checked request waits for the server's
    // verdict, and when one fails the earlier ones are released: a refusal at i = 3 undoes grabs 0
    // to 2. Otherwise the chord would work in some lock states only. The handler is stored after
    // the last grab has succeeded.
    for (std::size_t i = 0; i < std::size(kLockMasks); ++i) {
        const auto cookie =
            xcb_grab_key_checked(connection_, 1, root_, chord->modifiers | kLockMasks[i],
                                 chord->keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            const bool taken = error->error_code == 10;  // BadAccess: another client grabbed it
            std::free(error);
            for (std::size_t j = 0; j < i; ++j)
                xcb_ungrab_key(connection_, chord->keycode, root_,
                               chord->modifiers | kLockMasks[j]);
            xcb_flush(connection_);
            return std::unexpected(std::string(taken ? "the shortcut is held by another program"
                                                     : "the X server refused the key grab"));
        }
    }
    handlers_.emplace(*chord, std::move(handler));
    return {};
}

void X11Shortcuts::ungrab(const Chord& chord) {
    // Has to release the same combinations that were grabbed, or the key would stay withheld from
    // other programs in some lock state. The flush sends the requests, which xcb otherwise keeps
    // in its buffer.
    for (unsigned locks : kLockMasks)
        xcb_ungrab_key(connection_, chord.keycode, root_, chord.modifiers | locks);
    xcb_flush(connection_);
}

std::expected<void, std::string> X11Shortcuts::unregister_shortcut(std::string_view accelerator) {
    auto chord = chordFor(accelerator);
    if (!chord)
        return std::unexpected(chord.error());
    auto it = handlers_.find(*chord);
    if (it == handlers_.end())
        return std::unexpected(fmt::format("'{}' is not registered", accelerator));
    // ungrab() gets a reference into the map entry, so the entry is erased only afterwards.
    ungrab(it->first);
    handlers_.erase(it);
    return {};
}

std::expected<void, std::string> X11Shortcuts::unregister_all() {
    for (const auto& [chord, handler] : handlers_)
        ungrab(chord);
    handlers_.clear();
    return {};
}

bool X11Shortcuts::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks an event made by SendEvent; the other seven hold the type.
    const auto type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (key->event != root_)
        return false;
    // The low eight bits of the state are the modifiers; higher ones hold mouse buttons and the
    // keyboard group. Control and Shift with Num Lock on arrive as 0x15, and removing the lock
    // bits 0x92 leaves 0x05, the mask stored at registration.
    const Chord chord{key->detail, key->state & ~kAllLocks & 0xff};
    auto it = handlers_.find(chord);
    if (it == handlers_.end())
        return false;
    // Run the handler after the event is done: it may show windows and change grabs.
    const bool pressed = type == XCB_KEY_PRESS;
    // Stored now and not in the queued call, so the time is already set when the handler runs.
    if (pressed)
        lastPressTime_ = key->time;
    QMetaObject::invokeMethod(
        this,
        [this, chord, pressed] {
            // Looked up again because the chord may have been unregistered while the call was
            // queued. Qt drops the call if this object is destroyed first.
            if (auto found = handlers_.find(chord); found != handlers_.end()) {
                ShortcutHandler handler = found->second;  // it may unregister itself
                handler(pressed);
            }
        },
        Qt::QueuedConnection);
    // Tells Qt that the event is dealt with, so it goes no further.
    return true;
}

}  // namespace pellix::shell
