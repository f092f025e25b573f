// The RegisterHotKey backend: the accelerator table, and registration against the real
// system (wine's window station when run there).

#include "shortcuts/win/win_hotkeys.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <condition_variable>

namespace pellix {
namespace {

using namespace std::chrono_literals;

// Each spelling is parsed and then looked up, so a row fails if either parse_accelerator or
// hotkey_chord_for gets it wrong. The rows cover aliases of one modifier (Control, Ctrl,
// CommandOrControl) as well as letters, digits, punctuation, function keys and number pad keys.
TEST(WinHotkeyTable, AcceleratorsMapToVirtualKeys) {
    struct Case {
        const char* accelerator;
        unsigned modifiers;
        unsigned virtual_key;
    };
    const Case cases[] = {
        {"CommandOrControl+Shift+.", MOD_CONTROL | MOD_SHIFT, VK_OEM_PERIOD},
        {"Alt+Space", MOD_ALT, VK_SPACE},
        {"Super+K", MOD_WIN, 'K'},
        {"Ctrl+7", MOD_CONTROL, '7'},
        {"Shift+F12", MOD_SHIFT, VK_F12},
        {"Control+F24", MOD_CONTROL, VK_F24},
        {"Alt+num5", MOD_ALT, VK_NUMPAD5},
        {"Control+PageDown", MOD_CONTROL, VK_NEXT},
        {"Control+Enter", MOD_CONTROL, VK_RETURN},
        {"Control+/", MOD_CONTROL, VK_OEM_2},
        {"Control+[", MOD_CONTROL, VK_OEM_4},
        {"Control+NumAdd", MOD_CONTROL, VK_ADD},
        {"Alt+NumDecimal", MOD_ALT, VK_DECIMAL},
        {"Shift+Pause", MOD_SHIFT, VK_PAUSE},
        {"Control+PrintScreen", MOD_CONTROL, VK_SNAPSHOT},
        {"Alt+ContextMenu", MOD_ALT, VK_APPS},
    };
    for (const Case& c : cases) {
        auto parsed = parse_accelerator(c.accelerator);
        ASSERT_TRUE(parsed) << c.accelerator << ": " << parsed.error();
        const auto chord = hotkey_chord_for(*parsed);
        ASSERT_TRUE(chord) << c.accelerator;
        // Modifiers are compared whole, so an extra flag in the chord, such as MOD_NOREPEAT, would
        // fail here too.
        EXPECT_EQ(chord->modifiers, c.modifiers) << c.accelerator;
        EXPECT_EQ(chord->virtual_key, c.virtual_key) << c.accelerator;
    }
    // The number pad's Enter has no key of its own here: grabbing VK_RETURN would take both.
    auto num_enter = parse_accelerator("Control+NumEnter");
    // Parsing has to succeed, so that the empty result below comes from the key table and not from
    // a spelling the parser refuses.
    ASSERT_TRUE(num_enter);
    EXPECT_FALSE(hotkey_chord_for(*num_enter));
}

// Two backends in one process act as two programs, since the system grants a chord to one
// registration at a time. The chord goes from first to second and back, and each hand-over works
// only if the release before it reached the system.
TEST(WinHotkeys, RegistersAndReleasesAChord) {
    auto first = WinHotkeys::create();
    ASSERT_TRUE(first) << first.error();
    auto second = WinHotkeys::create();
    ASSERT_TRUE(second) << second.error();
    constexpr const char* kChord = "Control+Alt+Shift+F9";

    ASSERT_TRUE((*first)->register_shortcut(kChord, [](bool) {}));
    // While one window holds the chord nobody else gets it.
    auto taken = (*second)->register_shortcut(kChord, [](bool) {});
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), "the shortcut is held by another program");
    // The holder asking again gets its own message, which tells a duplicate within one backend
    // from a chord held elsewhere.
    auto twice = (*first)->register_shortcut(kChord, [](bool) {});
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error(), "'Control+Alt+Shift+F9' is already registered");

    // Released, it is free for the other.
    ASSERT_TRUE((*first)->unregister_shortcut(kChord));
    // Releasing a chord that is no longer held is reported as a failure.
    EXPECT_FALSE((*first)->unregister_shortcut(kChord));
    EXPECT_TRUE((*second)->register_shortcut(kChord, [](bool) {}));
    EXPECT_TRUE((*second)->unregister_all());
    EXPECT_TRUE((*first)->register_shortcut(kChord, [](bool) {}));
}

TEST(WinHotkeys, DestroyingTheBackendReleasesItsChords) {
    // Another key than in the test above, so the two do not compete for one chord when run side by
    // side.
    constexpr const char* kChord = "Control+Alt+Shift+F10";
    {
        auto held = WinHotkeys::create();
        ASSERT_TRUE(held) << held.error();
        ASSERT_TRUE((*held)->register_shortcut(kChord, [](bool) {}));
    }
    // The inner scope has destroyed the holder without an unregister call, so this registration
    // depends on its destructor alone.
    auto next = WinHotkeys::create();
    ASSERT_TRUE(next) << next.error();
    EXPECT_TRUE((*next)->register_shortcut(kChord, [](bool) {}));
}

TEST(WinHotkeys, RejectsWhatHasNoKey) {
    auto hotkeys = WinHotkeys::create();
    ASSERT_TRUE(hotkeys) << hotkeys.error();
    EXPECT_FALSE((*hotkeys)->parse("Control+Nonsense"));
    EXPECT_FALSE((*hotkeys)->register_shortcut("Control+Nonsense", [](bool) {}));
}

}  // namespace
}  // namespace pellix
