/*
 * Checks the service commands in two ways: by dispatching to a router over a platform that records
 * its calls, and by running them in a headless session that also returns the log. The first way
 * shows what reaches the desktop, the second what a caller gets back when there is no desktop.
 * Headless answers are looked up by number, counted from one in the order the calls were given.
 * Temporary directories keep the files of one test away from the others.
 */
#include "headless_session.h"

#include "commands/service_commands.h"
#include "core_platform.h"

#include <gtest/gtest.h>

#include <set>

namespace pellix {
namespace {

using testing::HeadlessSession;
using testing::TempDir;

// The desktop's opener and notifications do not exist without a display; this platform
// records them and is otherwise the real one.
class RecordingDesktop : public CorePlatform {
  public:
    // The flag stands in for the real build mode, so one test binary can check both modes.
    RecordingDesktop(std::filesystem::path data_dir, bool dev_build)
        : CorePlatform({}, std::move(data_dir)), dev_build_(dev_build) {}

    // Reports success without opening anything, so a command under test goes on as if the desktop
    // had answered.
    std::expected<void, std::string> open_path(const std::filesystem::path& path) override {
        opened.push_back(path);
        return {};
    }
    // Copies both texts, because the views may not last beyond the call.
    std::expected<void, std::string> notify(std::string_view title,
                                            std::string_view body) override {
        notifications.emplace_back(title, body);
        return {};
    }
    bool is_dev_build() const override { return dev_build_; }

    std::vector<std::filesystem::path> opened;
    std::vector<std::pair<std::string, std::string>> notifications;

  private:
    bool dev_build_;
};

TEST(ServiceCommands, TableNamesArgumentsAndThreads) {
    TempDir tmp;
    RecordingDesktop platform(tmp.path(), false);
    CommandRouter router;
    register_service_commands(router, platform);

    // The argument names are compared in order, so swapping two of them in a command fails the
    // test as well as renaming one.
    const struct {
        const char* name;
        std::vector<std::string> args;
        RunsOn runs;
    } table[] = {
        {"greet", {"name"}, RunsOn::UiThread},
        {"load_preferences", {}, RunsOn::Worker},
        {"save_preferences", {"preferences"}, RunsOn::Worker},
        {"send_native_notification", {"title", "body"}, RunsOn::Worker},
        {"save_emergency_data", {"filename", "data"}, RunsOn::Worker},
        {"load_emergency_data", {"filename"}, RunsOn::Worker},
        {"cleanup_old_recovery_files", {}, RunsOn::Worker},
        {"read_cli_config", {}, RunsOn::Worker},
        {"get_app_data_dir", {}, RunsOn::UiThread},
        {"open_app_data_dir", {}, RunsOn::UiThread},
        {"is_dev_mode", {}, RunsOn::UiThread},
        {"get_dummy_vault_paths", {}, RunsOn::UiThread},
    };
    // The count catches a command missing from this table, and the loop catches a row without a
    // command. A new command therefore needs a new row here.
    EXPECT_EQ(router.names().size(), std::size(table));
    for (const auto& row : table) {
        const CommandSpec* command = router.find(row.name);
        // Has to stop the test when the name is unknown, since the pointer is used right after.
        ASSERT_NE(command, nullptr) << row.name;
        std::vector<std::string> keys;
        for (const ArgSpec& arg : command->args)
            keys.push_back(arg.key);
        EXPECT_EQ(keys, row.args) << row.name;
        EXPECT_EQ(command->runs, row.runs) << row.name;
    }
}

TEST(ServiceCommands, MissingOrMistypedArgumentsAreRefusedWithAPlainString) {
    TempDir tmp;
    const HeadlessSession session{.work = tmp.path(), .data_dir = tmp.path() / "data", .env = {}};
    // Covers a missing argument, a number where text is needed, one of two arguments left out, and
    // a null, which does not pass as text.
    const auto run = session.run({{"greet", {}},
                                  {"greet", {{"name", 5}}},
                                  {"send_native_notification", {{"title", "t"}}},
                                  {"load_emergency_data", {{"filename", nullptr}}}});
    for (const auto& [id, expected_key] : std::vector<std::pair<int, std::string>>{
             {1, "name"}, {2, "name"}, {3, "body"}, {4, "filename"}}) {
        ASSERT_FALSE(run.at(id).ok);
        // The error must be a plain string and not an object; checking that first also keeps
        // get<std::string>() below from throwing.
        ASSERT_TRUE(run.at(id).value.is_string()) << run.at(id).value;
        // The key is searched for with its backticks, so a word such as name elsewhere in the
        // message does not count.
        EXPECT_NE(run.at(id).value.get<std::string>().find("`" + expected_key + "`"),
                  std::string::npos)
            << run.at(id).value;
    }
}

TEST(ServiceCommands, GreetAcceptsAHundredCharactersAndRefusesMore) {
    TempDir tmp;
    const HeadlessSession session{.work = tmp.path(), .data_dir = tmp.path() / "data", .env = {}};
    // A hundred of these letters take 200 bytes in UTF-8. They must pass, while one more x makes
    // 101 characters and is refused; a limit on bytes would already refuse the first call.
    std::string hundred;  // two bytes each: the limit counts characters
    for (int i = 0; i < 100; ++i)
        hundred += "é";
    const auto run = session.run({{"greet", {{"name", hundred}}},
                                  {"greet", {{"name", hundred + "x"}}},
                                  {"greet", {{"name", "Ada"}}}});
    ASSERT_TRUE(run.at(1).ok) << run.at(1).value;
    EXPECT_TRUE(run.at(1).value.get<std::string>().starts_with("Hello, " + hundred + "!"));
    ASSERT_FALSE(run.at(2).ok);
    EXPECT_EQ(run.at(2).value, "Name too long (max 100 characters)");
    // The refusal goes to the log as well as to the caller.
    EXPECT_NE(run.log.find("Invalid greet input: Name too long (max 100 characters)"),
              std::string::npos);
    EXPECT_TRUE(run.at(3).value.get<std::string>().starts_with("Hello, Ada!"));
    EXPECT_NE(run.log.find("Greeting user: Ada"), std::string::npos);
}

TEST(ServiceCommands, DataDirectoryFollowsXdgDataHomeAndIsOnlyCreatedWhenOpened) {
    TempDir tmp;
    const auto xdg = tmp.path() / "xdg";
    const auto expected = xdg / "app.pellix.desktop";
    // With no data directory given, the session has to work it out from the environment, which is
    // what this test is after.
    const HeadlessSession session{.work = tmp.path(),
                                  .data_dir = std::nullopt,
                                  .env = {{testing::kDataHomeVariable, xdg.string()}}};
    // Must come before open_app_data_dir, which creates the directory; asking for the path alone
    // has to leave the disk as it was.
    const auto shown = session.call("get_app_data_dir");
    ASSERT_TRUE(shown.ok) << shown.value;
    EXPECT_EQ(shown.value, expected.string());
    EXPECT_FALSE(std::filesystem::exists(expected));

    // Headless has no file manager: the directory is created, then the opener's error comes back.
    const auto opened = session.call("open_app_data_dir");
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    ASSERT_FALSE(opened.ok);
    EXPECT_EQ(opened.value, "not available without the desktop shell");
}

TEST(ServiceCommands, OpenAppDataDirOnAFirstRunCreatesAndOpensIt) {
    TempDir tmp;
    // The parent is missing too, so the command has to create more than the last directory.
    const auto dir = tmp.path() / "nested" / "data";
    RecordingDesktop platform(dir, false);
    CommandRouter router;
    register_service_commands(router, platform);
    const auto answer = router.dispatch("open_app_data_dir", nlohmann::json::object());
    ASSERT_TRUE(answer) << answer.error();
    // Success carries no value, so the caller gets null.
    EXPECT_TRUE(answer->is_null());
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_EQ(platform.opened, std::vector<std::filesystem::path>{dir});
}

TEST(ServiceCommands, NotificationGoesThroughThePlatformAndLogsOnlyTheTitle) {
    TempDir tmp;
    // The first half uses the recording platform to see that title and body arrive whole and in
    // order. The second half goes through a headless session, because that is where the log can be
    // read.
    RecordingDesktop platform(tmp.path(), false);
    CommandRouter router;
    register_service_commands(router, platform);
    const auto sent = router.dispatch("send_native_notification",
                                      {{"title", "Reminder"}, {"body", "call the bank"}});
    ASSERT_TRUE(sent) << sent.error();
    EXPECT_EQ(platform.notifications,
              (std::vector<std::pair<std::string, std::string>>{{"Reminder", "call the bank"}}));

    const HeadlessSession session{.work = tmp.path(), .data_dir = tmp.path() / "data", .env = {}};
    const auto run = session.run(
        {{"send_native_notification", {{"title", "Reminder"}, {"body", "call the bank"}}}});
    ASSERT_FALSE(run.at(1).ok);
    EXPECT_EQ(run.at(1).value,
              "Failed to send notification: not available without the desktop shell");
    // The title is logged before the sending fails, so the log shows what was tried.
    EXPECT_NE(run.log.find("Sending native notification: Reminder"), std::string::npos);
    EXPECT_NE(run.log.find("Failed to send native notification: "), std::string::npos);
    // The body may be private, so it must stay out of the log even when sending fails.
    EXPECT_EQ(run.log.find("call the bank"), std::string::npos);
}

TEST(ServiceCommands, DevelopmentAidsFollowTheBuildMode) {
    TempDir tmp;
    for (const bool dev : {false, true}) {
        // A new platform and router for each mode, so nothing registered for one carries over to
        // the other.
        RecordingDesktop platform(tmp.path(), dev);
        CommandRouter router;
        register_service_commands(router, platform);
        EXPECT_EQ(*router.dispatch("is_dev_mode", {}), dev);
        const auto vault = std::filesystem::path(PELLIX_SOURCE_DIR) / "examples" / "vault";
        // Outside a development build the three keys are still present, with null values, so a
        // caller can read them without checking first.
        const auto expected =
            dev ? nlohmann::ordered_json{{"tasksDir", (vault / "tasks").string()},
                                         {"areasDir", (vault / "areas").string()},
                                         {"projectsDir", (vault / "projects").string()}}
                : nlohmann::ordered_json{
                      {"tasksDir", nullptr}, {"areasDir", nullptr}, {"projectsDir", nullptr}};
        // Comparing the dumped text makes the order of the keys count too: tasks, areas, projects.
        EXPECT_EQ(router.dispatch("get_dummy_vault_paths", {})->dump(), expected.dump());
    }
}

}  // namespace
}  // namespace pellix
