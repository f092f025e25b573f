/*
 * Drives the quick pane against a fake platform whose windows, pointer, monitors and shortcuts
 * each test sets up directly. Showing the pane places its window on a monitor, then shows and
 * focuses it; a shortcut press reaches the same code through toggle. Tests read the result from
 * the fake window, the set of registered shortcuts and the captured log, which is where failures
 * without a caller end up. The last test takes the same operations through the command router,
 * with the pane owned by the app context.
 */
#include "services/quick_pane.h"
#include "app/app_commands.h"
#include "fake_platform.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

using testing::FakePlatform;
using testing::LogCapture;
// Expected word for word in three places: the errors of show and toggle, the log line after a
// shortcut press, and the router's answer.
constexpr const char* kMissing =
    "Quick pane window not found - was init_quick_pane called at startup?";

// The pane is built from the platform, so the platform has to stay declared before it.
struct QuickPaneTest : ::testing::Test {
    FakePlatform platform;
    QuickPane pane{platform};
    LogCapture logs;

    // The first call creates the window. Some tests therefore call this just for that effect, and
    // those about a missing window must not call it at all.
    testing::FakeWindow& window() { return platform.windows["quick-pane"]; }
};

TEST_F(QuickPaneTest, ShowCentresOnTheMonitorUnderThePointer) {
    struct Case {
        ScreenPoint pointer;
        std::pair<int, int> expected;
    };
    // The second monitor starts at x = 1920, where the first ends, so a pointer at 2000.9 falls on
    // it.
    platform.monitors = {{0, 0, 1920, 1080, 1.0}, {1920, 0, 2560, 1440, 1.5}};
    // The pane is 800x700 logical pixels, multiplied by the monitor's scale before centring. The
    // first case gives (560, 190). In the second, 800 * 1.5 = 1200 and 700 * 1.5 = 1050, which
    // gives (2600, 195).
    const Case cases[] = {
        {{100.7, 50.2}, {(1920 - 800) / 2, (1080 - 700) / 2}},
        // On the scaled monitor the window is 1200x1050 physical pixels.
        {{2000.9, 10}, {1920 + (2560 - 1200) / 2, (1440 - 1050) / 2}},
    };
    for (const Case& c : cases) {
        platform.cursor = c.pointer;
        // Hidden again for each case, so that visibility below is the work of this show and not of
        // the previous one.
        window().visible = false;
        ASSERT_TRUE(pane.show());
        EXPECT_EQ(window().position, c.expected);
        EXPECT_TRUE(window().visible);
        EXPECT_TRUE(window().focused);
    }
    EXPECT_TRUE(logs.has(log::Level::Debug, "Monitor: pos=(1920, 0), size=2560x1440, scale=1.5"));
}

// Placement is best effort: each lookup that fails here leaves a warning, and show still succeeds.
TEST_F(QuickPaneTest, ShowFallsBackToThePrimaryMonitorOrTheLastPosition) {
    window();
    platform.cursor = ScreenPoint{-500, -500};  // outside every monitor
    ASSERT_TRUE(pane.show());
    EXPECT_EQ(window().position, std::make_pair(560, 190));
    EXPECT_TRUE(
        logs.has(log::Level::Warn, "No monitor found at cursor position, trying primary monitor"));

    // Clears the position left by the first show, so an empty value afterwards proves that the
    // window was not moved.
    window().position.reset();
    platform.cursor = std::unexpected(std::string("no pointer"));
    ASSERT_TRUE(pane.show());
    EXPECT_FALSE(window().position.has_value());
    EXPECT_TRUE(logs.has(log::Level::Warn, "Failed to get cursor position: no pointer"));

    platform.cursor = ScreenPoint{5, 5};
    platform.monitor_query_error = "no screens";
    ASSERT_TRUE(pane.show());
    EXPECT_TRUE(logs.has(log::Level::Warn, "Failed to get monitor from point: no screens"));
}

// Dismiss succeeds because a missing window is already out of sight; show and toggle have nothing
// to act on.
TEST_F(QuickPaneTest, WithoutAWindowShowAndToggleFailAndDismissDoesNothing) {
    EXPECT_EQ(pane.show().error(), kMissing);
    EXPECT_EQ(pane.toggle().error(), kMissing);
    EXPECT_TRUE(pane.dismiss());
}

TEST_F(QuickPaneTest, RefusedWindowOperationsReportTheirReason) {
    window().fail_show = "refused";
    EXPECT_EQ(pane.show().error(), "Failed to show window: refused");
    // Focusing comes after showing, so the show failure has to be cleared before the focus failure
    // can be reached.
    window().fail_show.clear();
    window().fail_focus = "no focus";
    EXPECT_EQ(pane.show().error(), "Failed to focus window: no focus");
    // Dismiss skips a hidden window, so it must be visible for the hide to be tried and refused.
    window().visible = true;
    window().fail_hide = "stuck";
    EXPECT_EQ(pane.dismiss().error(), "Failed to hide window: stuck");
}

TEST_F(QuickPaneTest, PressTogglesAndReleaseDoesNothing) {
    window();
    ASSERT_TRUE(pane.register_shortcut("CommandOrControl+Shift+."));
    platform.shortcuts.press("CommandOrControl+Shift+.");
    EXPECT_TRUE(window().visible);
    // The false argument makes this a release. If releases toggled too, the pane would vanish as
    // soon as the keys were let go.
    platform.shortcuts.press("CommandOrControl+Shift+.", false);
    EXPECT_TRUE(window().visible);
    platform.shortcuts.press("CommandOrControl+Shift+.");
    EXPECT_FALSE(window().visible);
    EXPECT_TRUE(pane.dismiss());  // already hidden: fine, and logged
    EXPECT_TRUE(logs.has(log::Level::Debug, "Quick pane already hidden, skipping"));
}

// A key press has no caller to hand an error to, so the failure must show up in the log.
TEST_F(QuickPaneTest, PressWithoutAWindowLogsTheToggleFailure) {
    ASSERT_TRUE(pane.register_shortcut("Alt+Q"));
    platform.shortcuts.press("Alt+Q");
    EXPECT_TRUE(
        logs.has(log::Level::Error, std::string("Failed to toggle quick pane: ") + kMissing));
}

TEST_F(QuickPaneTest, RegisteringReplacesTheOldShortcut) {
    ASSERT_TRUE(pane.register_shortcut("CommandOrControl+Shift+."));
    ASSERT_TRUE(pane.register_shortcut("CmdOrCtrl+Shift+K"));
    EXPECT_EQ(platform.shortcuts.registered.size(), 1u);
    EXPECT_TRUE(platform.shortcuts.registered.contains("CmdOrCtrl+Shift+K"));
    EXPECT_EQ(pane.registered_shortcut(), "CmdOrCtrl+Shift+K");

    // The same text again: released, then registered again.
    ASSERT_TRUE(pane.register_shortcut("CmdOrCtrl+Shift+K"));
    EXPECT_TRUE(platform.shortcuts.registered.contains("CmdOrCtrl+Shift+K"));
}

TEST_F(QuickPaneTest, AFailedRegistrationKeepsTheOldShortcut) {
    ASSERT_TRUE(pane.register_shortcut("CommandOrControl+Shift+."));
    auto bad = pane.register_shortcut("Ctrl+Nope");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "Failed to register shortcut 'Ctrl+Nope': unknown key");

    platform.shortcuts.taken = {"Alt+Q"};
    EXPECT_EQ(pane.register_shortcut("Alt+Q").error(),
              "Failed to register shortcut 'Alt+Q': held by another program");

    // Neither refusal took the working chord away.
    EXPECT_EQ(pane.registered_shortcut(), "CommandOrControl+Shift+.");
    ASSERT_EQ(platform.shortcuts.registered.size(), 1u);
    EXPECT_TRUE(platform.shortcuts.registered.contains("CommandOrControl+Shift+."));
    // The old chord is still remembered after both refusals, so the next successful registration
    // releases it.
    EXPECT_TRUE(pane.register_shortcut("CmdOrCtrl+Shift+K"));
    EXPECT_FALSE(platform.shortcuts.registered.contains("CommandOrControl+Shift+."));
}

// Both texts stand for the same keys here, so the old spelling has to be given up even though the
// strings differ.
TEST_F(QuickPaneTest, TheSameKeysSpeltAnotherWayAreReleasedBeforeTheyAreTakenAgain) {
    ASSERT_TRUE(pane.register_shortcut("CommandOrControl+Shift+."));
    ASSERT_TRUE(pane.register_shortcut("Control+Shift+."));
    EXPECT_EQ(platform.shortcuts.registered.size(), 1u);
    EXPECT_TRUE(platform.shortcuts.registered.contains("Control+Shift+."));
    EXPECT_EQ(pane.registered_shortcut(), "Control+Shift+.");
}

TEST_F(QuickPaneTest, OldShortcutThatCannotBeReleasedOnlyWarns) {
    ASSERT_TRUE(pane.register_shortcut("Alt+Q"));
    // The pane still remembers Alt+Q, so its attempt to release it fails. That must not undo or
    // fail the new registration.
    platform.shortcuts.registered.clear();  // released behind our back
    ASSERT_TRUE(pane.register_shortcut("CmdOrCtrl+Shift+K"));
    EXPECT_TRUE(
        logs.has(log::Level::Warn, "Failed to unregister old shortcut 'Alt+Q': not registered"));
}

TEST(QuickPaneCommands, UpdateAndDefaultGoThroughTheRouter) {
    FakePlatform platform;
    VaultManager vault;
    AppContext context{platform, vault};
    CommandRouter router;
    register_app_commands(router, context);
    LogCapture logs;

    EXPECT_EQ(router.dispatch("get_default_quick_pane_shortcut", nlohmann::json::object()),
              CommandResult("CommandOrControl+Shift+."));
    EXPECT_TRUE(router.dispatch("update_quick_pane_shortcut", {{"shortcut", "CmdOrCtrl+Shift+K"}}));
    EXPECT_EQ(context.quick_pane.registered_shortcut(), "CmdOrCtrl+Shift+K");
    // A null shortcut selects the default, the same text that get_default_quick_pane_shortcut
    // returns.
    EXPECT_TRUE(router.dispatch("update_quick_pane_shortcut", {{"shortcut", nullptr}}));
    EXPECT_EQ(context.quick_pane.registered_shortcut(), "CommandOrControl+Shift+.");
    EXPECT_TRUE(logs.has(log::Level::Info, "Quick pane shortcut updated successfully"));

    auto bad = router.dispatch("update_quick_pane_shortcut", {{"shortcut", "Hyper+X"}});
    ASSERT_FALSE(bad);
    EXPECT_TRUE(
        bad.error().get<std::string>().starts_with("Failed to register shortcut 'Hyper+X'"));
    EXPECT_FALSE(router.dispatch("update_quick_pane_shortcut", {{"shortcut", 5}}));

    // No window was created on this platform, so show fails through the router as well, while
    // dismiss succeeds with null data.
    EXPECT_EQ(router.dispatch("show_quick_pane", nlohmann::json::object()).error(), kMissing);
    EXPECT_EQ(router.dispatch("dismiss_quick_pane", nlohmann::json::object()),
              CommandResult(nullptr));
}

}  // namespace
}  // namespace pellix
