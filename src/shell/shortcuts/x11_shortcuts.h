#pragma once

#include "platform.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

typedef struct _XDisplay Display;
struct xcb_connection_t;

namespace pellix::shell {

// Global shortcuts on X11: each chord is grabbed on the root window once per combination of
// the lock keys (Caps, Num, Scroll), and key events arrive through Qt's native event filter.
class X11Shortcuts : public QObject, public QAbstractNativeEventFilter, public GlobalShortcuts {
    Q_OBJECT
  public:
    // Fails when the application does not run on an X11 display.
    static std::expected<std::unique_ptr<X11Shortcuts>, std::string> create();
    ~X11Shortcuts() override;

    std::expected<void, std::string> parse(std::string_view accelerator) override;
    std::expected<void, std::string> register_shortcut(std::string_view accelerator,
                                                       ShortcutHandler handler) override;
    std::expected<void, std::string> unregister_shortcut(std::string_view accelerator) override;
    std::expected<void, std::string> unregister_all() override;

    // The X server time of the last press of a registered chord; 0 before the first.
    std::uint32_t lastPressTime() const { return lastPressTime_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    struct Chord {
        unsigned keycode;
        unsigned modifiers;
        auto operator<=>(const Chord&) const = default;
    };

    X11Shortcuts(Display* display, xcb_connection_t* connection, unsigned root);
    std::expected<Chord, std::string> chordFor(std::string_view accelerator) const;
    void ungrab(const Chord& chord);

    Display* display_;
    xcb_connection_t* connection_;
    unsigned root_;
    std::map<Chord, ShortcutHandler> handlers_;
    std::uint32_t lastPressTime_ = 0;
};

}  // namespace pellix::shell
