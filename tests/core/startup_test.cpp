/*
 * Runs the start-up sequence against a fake platform, a real vault manager and captured log
 * records, to show which failures stop it. A test may write a preferences file or replace a hook,
 * then calls run_startup and reads the outcome from the log, the registered shortcut, the window
 * flag and the vault's state. A vault, shortcut or window that fails is logged and start-up still
 * succeeds, while a failing install_shortcuts hook ends it with that hook's error.
 */
#include "app/startup.h"
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <fstream>

namespace pellix {
namespace {

using testing::FakePlatform;
using testing::LogCapture;

// Members are initialised in the order they are declared, so platform and vault must stay above
// context, which is built from them.
struct StartupTest : ::testing::Test {
    // The test's name gives each test of the fixture its own folder. The seed can be the same in
    // two runs, so SetUp clears what an earlier run may have left.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("pellix-startup-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    FakePlatform platform;
    VaultManager vault;
    AppContext context{platform, vault};
    LogCapture logs;
    bool window_created = false;
    // Both hooks succeed by default, and a test replaces one to make it fail. run_vault_scan is
    // left unset; the tests that check the vault right after run_startup rely on the scan being
    // finished by then.
    StartupHooks hooks{
        .install_shortcuts = [] { return std::expected<void, std::string>(); },
        .create_quick_pane =
            [this] {
                window_created = true;
                // The index expression is there for its side effect of adding the window's entry
                // to the fake platform.
                platform.windows["quick-pane"];
                return std::expected<void, std::string>();
            },
    };

    void SetUp() override {
        std::filesystem::remove_all(root);
        // The data folder must exist before write_preferences is called, since opening an ofstream
        // does not create directories.
        std::filesystem::create_directories(root / "data");
        platform.data_dir = root / "data";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void write_preferences(const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is on file
        // before start-up reads it. Opening truncates, so a second call replaces the first text.
        std::ofstream(platform.data_dir / "preferences.json") << text;
    }
    std::string make_dir(const std::string& name) {
        std::filesystem::create_directories(root / name);
        return (root / name).string();
    }
};

TEST_F(StartupTest, FirstRunRegistersTheDefaultAndLeavesTheVaultUnconfigured) {
    ASSERT_TRUE(run_startup(context, hooks));
    EXPECT_TRUE(logs.has(log::Level::Info, "Application starting up"));
    EXPECT_TRUE(
        logs.has(log::Level::Info, "Registering quick pane shortcut: CommandOrControl+Shift+."));
    EXPECT_TRUE(logs.has(log::Level::Info, "Quick pane window created (hidden)"));
    EXPECT_TRUE(
        logs.has(log::Level::Info,
                 "Vault not configured - user needs to set directory paths in preferences"));
    EXPECT_EQ(context.quick_pane.registered_shortcut(), "CommandOrControl+Shift+.");
    EXPECT_TRUE(window_created);
    EXPECT_FALSE(vault.is_vault_configured());
}

TEST_F(StartupTest, PreferencesNamingThreeDirectoriesInitialiseTheVault) {
    const auto tasks = make_dir("tasks"), projects = make_dir("projects"),
               areas = make_dir("areas");
    write_preferences(nlohmann::json{
        {"tasksDir", tasks},
        {"projectsDir", projects},
        {"areasDir", areas},
        {"quickPaneShortcut",
         "Alt+Q"}}.dump());
    ASSERT_TRUE(run_startup(context, hooks));
    EXPECT_TRUE(vault.is_vault_configured());
    EXPECT_EQ(context.quick_pane.registered_shortcut(), "Alt+Q");
}

// The shell opens its windows while the scan runs elsewhere: start-up hands the scan over
// and returns without having touched the vault.
TEST_F(StartupTest, AHandedOverScanRunsWhereTheHookSays) {
    write_preferences(nlohmann::json{{"tasksDir", make_dir("tasks")},
                                     {"projectsDir", make_dir("projects")},
                                     {"areasDir", make_dir("areas")}}
                          .dump());
    // Stays empty unless the hook is called, which is what the assertion after start-up tests
    // before the function is run.
    std::function<void()> handed;
    hooks.run_vault_scan = [&](std::function<void()> scan) { handed = std::move(scan); };
    ASSERT_TRUE(run_startup(context, hooks));
    ASSERT_TRUE(handed);
    EXPECT_FALSE(vault.is_vault_configured());
    // Runs after run_startup has returned, so whatever the scan refers to has to outlive that
    // call.
    handed();
    EXPECT_TRUE(vault.is_vault_configured());
}

TEST_F(StartupTest, IncompleteOrBrokenPreferencesLeaveTheVaultUnconfigured) {
    const auto tasks = make_dir("tasks"), projects = make_dir("projects");
    // In turn: a missing key, a null value, a value of the wrong type and text that is not JSON.
    // None of them may make start-up fail.
    const std::string cases[] = {
        nlohmann::json{{"tasksDir", tasks}, {"projectsDir", projects}}.dump(),
        nlohmann::json{{"tasksDir", tasks}, {"projectsDir", projects}, {"areasDir", nullptr}}
            .dump(),
        R"({"tasksDir": 5})",
        "{not json",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        write_preferences(text);
        ASSERT_TRUE(run_startup(context, hooks));
        EXPECT_FALSE(vault.is_vault_configured());
        EXPECT_TRUE(
            logs.has(log::Level::Info,
                     "Vault not configured - user needs to set directory paths in preferences"));
    }
}

TEST_F(StartupTest, AMissingDirectoryIsLoggedAndStartupGoesOn) {
    // The first two directories exist and "gone" is never created, so a single missing directory
    // is enough to leave the vault unconfigured.
    write_preferences(nlohmann::json{{"tasksDir", make_dir("tasks")},
                                     {"projectsDir", make_dir("projects")},
                                     {"areasDir", (root / "gone").string()}}
                          .dump());
    ASSERT_TRUE(run_startup(context, hooks));
    EXPECT_FALSE(vault.is_vault_configured());
    // Only the start of the message is compared, because the reason after it is not fixed by this
    // test.
    bool logged = false;
    for (const auto& [level, message] : logs.records)
        logged |= level == log::Level::Error && message.starts_with("Failed to initialize vault: ");
    EXPECT_TRUE(logged);
}

TEST_F(StartupTest, AnUnregistrableStoredShortcutIsLoggedAndStartupGoesOn) {
    write_preferences(R"({"quickPaneShortcut": "Ctrl+Nope"})");
    ASSERT_TRUE(run_startup(context, hooks));
    EXPECT_TRUE(
        logs.has(log::Level::Error, "Failed to register shortcut 'Ctrl+Nope': unknown key"));
    // An empty string means that no shortcut is held: the default is not registered in place of
    // the stored one.
    EXPECT_EQ(context.quick_pane.registered_shortcut(), "");
    EXPECT_TRUE(window_created);
}

TEST_F(StartupTest, AFailedWindowIsLoggedAndAFailedShortcutServiceStopsStartup) {
    hooks.create_quick_pane = [] {
        return std::expected<void, std::string>(
            std::unexpected("Failed to create quick pane window: no display"));
    };
    ASSERT_TRUE(run_startup(context, hooks));
    EXPECT_TRUE(
        logs.has(log::Level::Error,
                 "Failed to create quick pane: Failed to create quick pane window: no display"));

    // The failing window hook from above is still in place, yet the error returned is the shortcut
    // service's, since a window failure is only logged.
    hooks.install_shortcuts = [] {
        return std::expected<void, std::string>(std::unexpected("no X display"));
    };
    EXPECT_EQ(run_startup(context, hooks).error(), "no X display");
}

}  // namespace
}  // namespace pellix
