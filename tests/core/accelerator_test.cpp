/*
 * Checks parse_accelerator() and to_string() from three sides: accepted texts with the exact chord
 * they give, refused texts with a reason, and different spellings that must compare equal and
 * print alike. The first two tests walk tables, so a new spelling needs just a new row.
 */
#include "shortcuts/accelerator.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

// One accepted text and the chord it must give. What value holds depends on kind: for
// "control+option+7" it is the character code of '7', for "Alt+Num9" the plain number 9, for "F24"
// the number 24, and for a named key the NamedKey cast to int.
struct Case {
    const char* text;
    std::uint8_t modifiers;
    KeyKind kind;
    int value;
};

TEST(Accelerator, ParsesEveryTextTheRecorderProduces) {
    // The rows also fix the less obvious rules. Letters come out in upper case, so "Ctrl+Alt+a"
    // gives 'A'. In "Ctrl++" the second plus is the key and not a separator. Spaces around the
    // parts are dropped, so " Ctrl + K " equals "Ctrl+K". "F24" shows that a key needs no
    // modifier, and "Ctrl+KeyQ" and "Ctrl+Digit3" that the long key names give the same values as
    // the bare characters.
    const Case cases[] = {
        {"CommandOrControl+Shift+.", kModControl | kModShift, KeyKind::Character, '.'},
        {"CmdOrCtrl+Shift+K", kModControl | kModShift, KeyKind::Character, 'K'},
        {"Ctrl+Alt+a", kModControl | kModAlt, KeyKind::Character, 'A'},
        {"control+option+7", kModControl | kModAlt, KeyKind::Character, '7'},
        {"Super+Space", kModSuper, KeyKind::Named, int(NamedKey::Space)},
        {"Shift+F1", kModShift, KeyKind::Function, 1},
        {"F24", 0, KeyKind::Function, 24},
        {"Alt+Num0", kModAlt, KeyKind::Numpad, 0},
        {"Alt+Num9", kModAlt, KeyKind::Numpad, 9},
        {"Ctrl+Period", kModControl, KeyKind::Character, '.'},
        {"Ctrl+Comma", kModControl, KeyKind::Character, ','},
        {"Ctrl+Slash", kModControl, KeyKind::Character, '/'},
        {"Ctrl+Backslash", kModControl, KeyKind::Character, '\\'},
        {"Ctrl+Semicolon", kModControl, KeyKind::Character, ';'},
        {"Ctrl+Quote", kModControl, KeyKind::Character, '\''},
        {"Ctrl+Backquote", kModControl, KeyKind::Character, '`'},
        {"Ctrl+BracketLeft", kModControl, KeyKind::Character, '['},
        {"Ctrl+BracketRight", kModControl, KeyKind::Character, ']'},
        {"Ctrl+Minus", kModControl, KeyKind::Character, '-'},
        {"Ctrl+Equal", kModControl, KeyKind::Character, '='},
        {"Ctrl+Enter", kModControl, KeyKind::Named, int(NamedKey::Enter)},
        {"Ctrl+Tab", kModControl, KeyKind::Named, int(NamedKey::Tab)},
        {"Ctrl+Escape", kModControl, KeyKind::Named, int(NamedKey::Escape)},
        {"Ctrl+Backspace", kModControl, KeyKind::Named, int(NamedKey::Backspace)},
        {"Ctrl+Delete", kModControl, KeyKind::Named, int(NamedKey::Delete)},
        {"Ctrl+Up", kModControl, KeyKind::Named, int(NamedKey::Up)},
        {"Ctrl+ArrowDown", kModControl, KeyKind::Named, int(NamedKey::Down)},
        {"Ctrl+Left", kModControl, KeyKind::Named, int(NamedKey::Left)},
        {"Ctrl+Right", kModControl, KeyKind::Named, int(NamedKey::Right)},
        {"Ctrl+KeyQ", kModControl, KeyKind::Character, 'Q'},
        {"Ctrl+Digit3", kModControl, KeyKind::Character, '3'},
        {"Ctrl++", kModControl, KeyKind::Character, '+'},
        {"Ctrl+Shift+/", kModControl | kModShift, KeyKind::Character, '/'},
        {" Ctrl + K ", kModControl, KeyKind::Character, 'K'},
        {"Ctrl+Alt+Space", kModControl | kModAlt, KeyKind::Named, int(NamedKey::Space)},
        {"Ctrl+NumAdd", kModControl, KeyKind::Named, int(NamedKey::NumAdd)},
        {"Ctrl+NumSubtract", kModControl, KeyKind::Named, int(NamedKey::NumSubtract)},
        {"Ctrl+NumMultiply", kModControl, KeyKind::Named, int(NamedKey::NumMultiply)},
        {"Ctrl+NumDivide", kModControl, KeyKind::Named, int(NamedKey::NumDivide)},
        {"Ctrl+NumDecimal", kModControl, KeyKind::Named, int(NamedKey::NumDecimal)},
        {"Ctrl+NumEnter", kModControl, KeyKind::Named, int(NamedKey::NumEnter)},
        {"Ctrl+NumEqual", kModControl, KeyKind::Named, int(NamedKey::NumEqual)},
        {"Ctrl+NumComma", kModControl, KeyKind::Named, int(NamedKey::NumComma)},
        {"Ctrl+Pause", kModControl, KeyKind::Named, int(NamedKey::Pause)},
        {"Ctrl+PrintScreen", kModControl, KeyKind::Named, int(NamedKey::PrintScreen)},
        {"Ctrl+ScrollLock", kModControl, KeyKind::Named, int(NamedKey::ScrollLock)},
        {"Ctrl+ContextMenu", kModControl, KeyKind::Named, int(NamedKey::ContextMenu)},
        {"Ctrl+IntlBackslash", kModControl, KeyKind::Named, int(NamedKey::IntlBackslash)},
        {"Ctrl+IntlRo", kModControl, KeyKind::Named, int(NamedKey::IntlRo)},
        {"Ctrl+IntlYen", kModControl, KeyKind::Named, int(NamedKey::IntlYen)},
        {"Ctrl+Convert", kModControl, KeyKind::Named, int(NamedKey::Convert)},
        {"Ctrl+NonConvert", kModControl, KeyKind::Named, int(NamedKey::NonConvert)},
        {"Ctrl+KanaMode", kModControl, KeyKind::Named, int(NamedKey::KanaMode)},
        {"Ctrl+Lang1", kModControl, KeyKind::Named, int(NamedKey::Lang1)},
        {"Ctrl+Lang2", kModControl, KeyKind::Named, int(NamedKey::Lang2)},
    };
    for (const Case& c : cases) {
        // Adds the text to a failure message, since the line number is the same for every row.
        SCOPED_TRACE(c.text);
        auto parsed = parse_accelerator(c.text);
        // Must stop the test here: the checks below read through parsed, which holds no chord
        // after a failure. The rows that follow are then not tried.
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
        EXPECT_EQ(parsed->modifiers, c.modifiers);
        EXPECT_EQ(parsed->kind, c.kind);
        EXPECT_EQ(parsed->value, c.value);
    }
}

TEST(Accelerator, RejectsMalformedTextsWithAReason) {
    // The ways to fail: no text, modifiers without a key ("Ctrl+Shift"), an unknown name
    // ("Ctrl+Foo"), two keys ("Ctrl+A+B"), a modifier after the key ("A+Ctrl"), numbers just
    // outside the range (F0, F25, Num10), nothing but a space where the key belongs, and a key
    // that is a two-byte UTF-8 character rather than ASCII.
    const char* bad[] = {"",      "Ctrl+", "Ctrl+Shift",  "Ctrl+Foo", "Ctrl+A+B", "F25",
                         "Num10", "F0",    "Ctrl++Shift", "A+Ctrl",   "Ctrl+ ",   "Ctrl+\xC3\xA9"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        auto parsed = parse_accelerator(text);
        // Asserted before error() is read, which is valid only when there is no value.
        ASSERT_FALSE(parsed.has_value());
        EXPECT_FALSE(parsed.error().empty());
    }
}

// The two texts differ in modifier order, letter case, modifier name and key name, yet must end as
// one chord.
TEST(Accelerator, SpellingsOfTheSameChordHaveOneCanonicalText) {
    auto a = parse_accelerator("CommandOrControl+Shift+.");
    auto b = parse_accelerator("shift+ctrl+Period");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // The printed form has its own fixed order and names: Control before Shift, and "." rather
    // than "Period".
    EXPECT_EQ(to_string(*a), "Control+Shift+.");
    EXPECT_EQ(to_string(*a), to_string(*b));
}

}  // namespace
}  // namespace pellix
