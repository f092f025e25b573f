/*
 * Turns a parsed accelerator into the X keysym of its key, and that keysym into its text name. The
 * accelerator's one numeric value is a character, a function key number, a digit or a NamedKey
 * depending on its kind, so the kind is examined first. Both functions look only at the key, not
 * at the modifiers, and need no display connection. NoSymbol tells keysymName() that there is
 * nothing to name.
 */
#include "shortcuts/key_symbols.h"

#include "shortcuts/accelerator.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace pellix::shell {

unsigned long keysymOf(const Accelerator& accelerator) {
    switch (accelerator.kind) {
        case KeyKind::Character: {
            // Printable ASCII keysyms equal their character; letters use the lower-case one.
            const int c = accelerator.value;
            // 'A' is 65, so 65 - 65 + 97 gives 97, which is both 'a' and XK_a; a period stays 46,
            // XK_period. Shift belongs to the modifiers and selects no other keysym here.
            return static_cast<KeySym>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        case KeyKind::Function:
            // The function keysyms are consecutive and the value counts from 1: 5 gives XK_F1 + 4,
            // which is XK_F5.
            return XK_F1 + static_cast<KeySym>(accelerator.value - 1);
        case KeyKind::Numpad:
            // The digits count from 0, so 7 gives XK_KP_7 with nothing subtracted.
            return XK_KP_0 + static_cast<KeySym>(accelerator.value);
        case KeyKind::Named:
            // There is no default case, so a compiler that checks enum switches can point out a
            // NamedKey without a mapping. A value outside the enum ends at the last NoSymbol.
            switch (static_cast<NamedKey>(accelerator.value)) {
                case NamedKey::Space:
                    return XK_space;
                case NamedKey::Enter:
                    return XK_Return;
                case NamedKey::Tab:
                    return XK_Tab;
                case NamedKey::Escape:
                    return XK_Escape;
                case NamedKey::Backspace:
                    return XK_BackSpace;
                case NamedKey::Delete:
                    return XK_Delete;
                case NamedKey::Insert:
                    return XK_Insert;
                case NamedKey::Home:
                    return XK_Home;
                case NamedKey::End:
                    return XK_End;
                case NamedKey::PageUp:
                    // X has two names for this value; XK_Page_Up is the same keysym.
                    return XK_Prior;
                case NamedKey::PageDown:
                    return XK_Next;
                case NamedKey::Up:
                    return XK_Up;
                case NamedKey::Down:
                    return XK_Down;
                case NamedKey::Left:
                    return XK_Left;
                case NamedKey::Right:
                    return XK_Right;
                case NamedKey::NumAdd:
                    return XK_KP_Add;
                case NamedKey::NumSubtract:
                    return XK_KP_Subtract;
                case NamedKey::NumMultiply:
                    return XK_KP_Multiply;
                case NamedKey::NumDivide:
                    return XK_KP_Divide;
                case NamedKey::NumDecimal:
                    return XK_KP_Decimal;
                case NamedKey::NumEnter:
                    return XK_KP_Enter;
                case NamedKey::NumEqual:
                    return XK_KP_Equal;
                case NamedKey::NumComma:
                    return XK_KP_Separator;
                case NamedKey::Pause:
                    return XK_Pause;
                case NamedKey::PrintScreen:
                    return XK_Print;
                case NamedKey::ScrollLock:
                    return XK_Scroll_Lock;
                case NamedKey::ContextMenu:
                    return XK_Menu;
                case NamedKey::IntlBackslash:
                case NamedKey::IntlRo:
                case NamedKey::IntlYen:
                case NamedKey::Convert:
                case NamedKey::NonConvert:
                case NamedKey::KanaMode:
                case NamedKey::Lang1:
                case NamedKey::Lang2:
                    return NoSymbol;  // placed by keycode on X11
            }
    }
    return NoSymbol;
}

std::optional<std::string> keysymName(const Accelerator& accelerator) {
    const unsigned long sym = keysymOf(accelerator);
    if (sym == NoSymbol)
        return std::nullopt;
    // Xlib owns the returned text, so it is copied and must not be freed. A keysym Xlib has no
    // name for gives null.
    const char* name = XKeysymToString(sym);
    if (!name)
        return std::nullopt;
    return std::string(name);
}

}  // namespace pellix::shell
