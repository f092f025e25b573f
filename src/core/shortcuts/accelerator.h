#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace pellix {

// Modifier keys of an accelerator, as bits.
enum Modifier : std::uint8_t {
    kModShift = 1,
    kModControl = 2,
    kModAlt = 4,
    kModSuper = 8,
};

// What kind of key an accelerator ends with.
enum class KeyKind : std::uint8_t {
    Character,  // a printable ASCII character; letters are upper case ('A', '7', '.')
    Function,   // F1 to F24, value 1 to 24
    Numpad,     // the number pad's digits, value 0 to 9
    Named,      // one of NamedKey
};

// Keys that have a name but no character.
enum class NamedKey : std::uint8_t {
    Space,
    Enter,
    Tab,
    Escape,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Up,
    Down,
    Left,
    Right,
    // The number pad's operators and its own Enter.
    NumAdd,
    NumSubtract,
    NumMultiply,
    NumDivide,
    NumDecimal,
    NumEnter,
    NumEqual,
    NumComma,
    Pause,
    PrintScreen,
    ScrollLock,
    ContextMenu,
    // Keys of international keyboards, named by their place on the keyboard.
    IntlBackslash,
    IntlRo,
    IntlYen,
    Convert,
    NonConvert,
    KanaMode,
    Lang1,
    Lang2,
};

// One parsed accelerator: modifier bits and one key.
struct Accelerator {
    std::uint8_t modifiers = 0;
    KeyKind kind = KeyKind::Character;
    int value = 0;  // the character, the function or numpad number, or the NamedKey

    friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

// Parses an accelerator text such as "CommandOrControl+Shift+." (names are case-insensitive).
// CommandOrControl and CmdOrCtrl mean Control here; Command, Cmd, Super and Meta mean the
// Super key. The error says what is wrong with the text.
std::expected<Accelerator, std::string> parse_accelerator(std::string_view text);

// A canonical text for an accelerator ("Control+Shift+."), equal for equal accelerators.
std::string to_string(const Accelerator& accelerator);

}  // namespace pellix
