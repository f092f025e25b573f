// The application menu as installed on a window: chords are shown but never become window
// shortcuts, so a chord typed into a text field of the page stays with that field.

#include "windows/app_menu.h"
#include "windows/window_registry.h"

#include <QAction>
#include <QWidget>

#include <gtest/gtest.h>

namespace pellix::shell {
namespace {

const nlohmann::json kMenus = nlohmann::json::parse(R"([
  {"label": "Pellix", "items": [
    {"id": "menu:about", "label": "About Pellix"},
    {"separator": true},
    {"role": "hide", "label": "Hide Pellix"},
    {"role": "quit", "label": "Quit Pellix"}
  ]},
  {"label": "File", "items": [
    {"id": "create-task", "label": "Create Task", "accelerator": "CmdOrCtrl+N"}
  ]},
  {"label": "View", "items": [
    {"id": "toggle-fullscreen", "label": "Toggle Fullscreen", "accelerator": "Ctrl+CmdOrCtrl+F"},
    {"id": "edit-due-date", "label": "Edit Due Date", "accelerator": "Shift+CmdOrCtrl+D"}
  ]},
  {"label": "Go", "items": [
    {"label": "Areas", "items": [{"id": "navigate-area-rd", "label": "R&D"}]}
  ]}
])");

TEST(AppMenu, ChordsAreShownButRegisterNoShortcut) {
    WindowRegistry windows;
    AppMenu menu(windows, nullptr);
    QWidget window;
    ASSERT_TRUE(menu.install(window, kMenus).has_value());

    // Neither the window nor any item holds a shortcut that could take keys from the page.
    EXPECT_TRUE(window.actions().isEmpty());
    for (QAction* action : window.findChildren<QAction*>())
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();

    const auto described = menu.describe();
    EXPECT_EQ(described[1]["items"][0]["accelerator"], "Ctrl+N");
    EXPECT_EQ(described[2]["items"][0]["accelerator"], "Ctrl+F");
    EXPECT_EQ(described[2]["items"][1]["accelerator"], "Ctrl+Shift+D");
    // User text keeps its ampersand instead of turning it into a mnemonic.
    EXPECT_EQ(described[3]["items"][0]["items"][0]["label"], "R&D");
}

TEST(AppMenu, StandardItemsOnlyWhereThePlatformHasThem) {
    WindowRegistry windows;
    AppMenu menu(windows, nullptr);
    QWidget window;
    ASSERT_TRUE(menu.install(window, kMenus).has_value());
    std::vector<std::string> labels;
    const auto described = menu.describe();
    for (const auto& item : described[0]["items"])
        labels.push_back(item.value("label", "---"));
#ifdef Q_OS_MACOS
    EXPECT_EQ(labels,
              (std::vector<std::string>{"About Pellix", "---", "Hide Pellix", "Quit Pellix"}));
#else
    EXPECT_EQ(labels, (std::vector<std::string>{"About Pellix", "---", "Quit Pellix"}));
#endif
}

TEST(AppMenu, AFaultyMenuLeavesThePreviousOneInPlace) {
    WindowRegistry windows;
    AppMenu menu(windows, nullptr);
    QWidget window;
    ASSERT_TRUE(menu.install(window, kMenus).has_value());
    const auto before = menu.describe();
    const auto broken = nlohmann::json::parse(R"([{"label": "File", "items": [{"label": "x"}]}])");
    const auto result = menu.install(window, broken);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "a menu item needs an 'id' or a 'role'");
    EXPECT_EQ(menu.describe(), before);
}

}  // namespace
}  // namespace pellix::shell
