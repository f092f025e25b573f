// The quick entry shortcut where the desktop owns global shortcuts: chords in the desktops'
// spellings, and GNOME's custom keybindings written through GSettings with GNOME's own schema
// (in GSettings' memory backend, so the user's settings are never touched).

// GLib first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "shortcuts/desktop_chords.h"
#include "shortcuts/desktop_shortcuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellix::shell {
namespace {

constexpr const char* kList = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* kEntrySchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* kBase = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

TEST(DesktopChords, ChordsTakeEachDesktopsSpelling) {
    const struct {
        const char* accelerator;
        const char* gnome;
        const char* portal;
    } cases[] = {
        {"CmdOrCtrl+Shift+Period", "<Control><Shift>period", "CTRL+SHIFT+period"},
        {"CommandOrControl+Shift+.", "<Control><Shift>period", "CTRL+SHIFT+period"},
        {"Alt+K", "<Alt>k", "ALT+k"},
        {"Super+Shift+F5", "<Shift><Super>F5", "SHIFT+LOGO+F5"},
        {"CmdOrCtrl+Num7", "<Control>KP_7", "CTRL+KP_7"},
        {"CmdOrCtrl+Alt+Space", "<Control><Alt>space", "CTRL+ALT+space"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gnomeBinding(c.accelerator).value_or("error"), c.gnome) << c.accelerator;
        EXPECT_EQ(portalTrigger(c.accelerator).value_or("error"), c.portal) << c.accelerator;
    }
    // A key known only by its place on the keyboard has no name to give.
    EXPECT_FALSE(gnomeBinding("CmdOrCtrl+IntlBackslash"));
    EXPECT_FALSE(portalTrigger("CmdOrCtrl+IntlBackslash"));
    EXPECT_FALSE(gnomeBinding("Shift+Nonsense"));
}

TEST(DesktopChords, AProgramPathBecomesOneShellWord) {
    EXPECT_EQ(shellWord(QStringLiteral("/usr/bin/pellix-desktop")),
              QStringLiteral("/usr/bin/pellix-desktop"));
    EXPECT_EQ(shellWord(QStringLiteral("/home/me/My Apps/pellix-desktop")),
              QStringLiteral("'/home/me/My Apps/pellix-desktop'"));
    EXPECT_EQ(shellWord(QStringLiteral("/opt/it's;$(here)")),
              QStringLiteral("'/opt/it'\\''s;$(here)'"));
}

class GnomeShortcut : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Read when GSettings is first used in the process.
        g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
        qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    }

    void SetUp() override {
        if (!GnomeKeybinding::available())
            GTEST_SKIP() << "GNOME's keybinding schema is not installed";
        // The user's own shortcut, which must survive everything the program does.
        setList({std::string(kBase) + "custom0/"});
    }

    void TearDown() override { GnomeKeybinding().remove().value(); }

    static std::vector<std::string> list() {
        GSettings* settings = g_settings_new(kList);
        gchar** values = g_settings_get_strv(settings, "custom-keybindings");
        std::vector<std::string> paths;
        for (gchar** value = values; *value; ++value)
            paths.emplace_back(*value);
        g_strfreev(values);
        g_object_unref(settings);
        return paths;
    }

    static void setList(const std::vector<std::string>& paths) {
        std::vector<const gchar*> values;
        for (const auto& path : paths)
            values.push_back(path.c_str());
        values.push_back(nullptr);
        GSettings* settings = g_settings_new(kList);
        g_settings_set_strv(settings, "custom-keybindings", values.data());
        g_object_unref(settings);
    }

    // The keys of our entry: name, command, binding.
    static std::vector<std::string> entry() {
        GSettings* settings = g_settings_new_with_path(
            kEntrySchema, (std::string(kBase) + "pellix-quick-entry/").c_str());
        std::vector<std::string> keys;
        for (const char* key : {"name", "command", "binding"}) {
            gchar* value = g_settings_get_string(settings, key);
            keys.emplace_back(value);
            g_free(value);
        }
        g_object_unref(settings);
        return keys;
    }
};

TEST_F(GnomeShortcut, IsAddedFollowsTheChordAndIsRemovedBesideTheUsersOwn) {
    const QString command = QStringLiteral("'/opt/My Apps/pellix-desktop' --quick-entry");
    DesktopShortcuts shortcuts(command, nullptr);
    ASSERT_EQ(shortcuts.method(), DesktopShortcuts::Method::Gnome);
    const std::string ours = std::string(kBase) + "pellix-quick-entry/";

    // Registering at start-up hands nothing to GNOME until the user asks for it.
    ASSERT_TRUE(shortcuts.register_shortcut("CmdOrCtrl+Shift+Period", [](bool) {}));
    EXPECT_EQ(list(), std::vector<std::string>{std::string(kBase) + "custom0/"});
    EXPECT_FALSE(shortcuts.state()["bound"].get<bool>());

    ASSERT_TRUE(shortcuts.addToGnome());
    EXPECT_EQ(list(), (std::vector<std::string>{std::string(kBase) + "custom0/", ours}));
    EXPECT_EQ(entry(), (std::vector<std::string>{"Pellix Desktop Quick Entry",
                                                 command.toStdString(), "<Control><Shift>period"}));
    EXPECT_TRUE(shortcuts.state()["bound"].get<bool>());

    // A new chord follows into GNOME; adding again keeps one entry.
    ASSERT_TRUE(shortcuts.register_shortcut("Alt+K", [](bool) {}));
    ASSERT_TRUE(shortcuts.addToGnome());
    EXPECT_EQ(list().size(), 2u);
    EXPECT_EQ(entry()[2], "<Alt>k");

    // A chord GNOME cannot be given is refused, and GNOME keeps the one it has.
    EXPECT_FALSE(shortcuts.register_shortcut("CmdOrCtrl+IntlBackslash", [](bool) {}));
    EXPECT_EQ(entry()[2], "<Alt>k");

    // Closing the program leaves GNOME's shortcut: it starts the program again.
    ASSERT_TRUE(shortcuts.unregister_all());
    EXPECT_EQ(list().size(), 2u);

    ASSERT_TRUE(shortcuts.removeFromGnome());
    EXPECT_EQ(list(), std::vector<std::string>{std::string(kBase) + "custom0/"});
    EXPECT_EQ(entry(), (std::vector<std::string>{"", "", ""}));
    EXPECT_FALSE(shortcuts.state()["bound"].get<bool>());
}

}  // namespace
}  // namespace pellix::shell
