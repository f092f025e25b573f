/*
 * Exercises loading and saving of the preferences file. Most tests send commands through a
 * HeadlessSession and then check the answer, the log or the file on disk; the last one calls the
 * quiet loader directly in the test process. Each test works in its own temporary directory, and
 * the files there carry state from one session to the next. Loading accepts missing and unknown
 * keys, while saving checks the record before it writes.
 */
#include "headless_session.h"

#include "core_platform.h"
#include "log.h"
#include "services/preferences_store.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

using testing::HeadlessSession;
using testing::TempDir;

class PreferencesStore : public ::testing::Test {
  protected:
    // The fixture names this directory but does not create it, so a test can see whether a command
    // does.
    std::filesystem::path data_dir() const { return tmp_.path() / "data"; }
    std::filesystem::path file() const { return data_dir() / "preferences.json"; }
    // Returns a fresh session each time; two sessions in one test meet through the files on disk.
    HeadlessSession session() const {
        return {.work = tmp_.path(), .data_dir = data_dir(), .env = {}};
    }

    TempDir tmp_;
};

// The complete nine-key answer with its nulls spelled out. It is the base that lenient loads are
// compared with, and also a valid record to save.
const nlohmann::json kDefaults = {{"theme", "system"},
                                  {"quickPaneShortcut", nullptr},
                                  {"language", nullptr},
                                  {"tasksDir", nullptr},
                                  {"areasDir", nullptr},
                                  {"projectsDir", nullptr},
                                  {"ignore", nullptr},
                                  {"showObsidianFeatures", nullptr},
                                  {"permanentDeleteTasks", nullptr}};

TEST_F(PreferencesStore, MissingFileLoadsAsDefaultsAndCreatesNothingButTheDirectory) {
    const auto answer = session().call("load_preferences");
    ASSERT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value, kDefaults);
    // A load makes the directory as a side effect but leaves the file to the first save.
    EXPECT_TRUE(std::filesystem::is_directory(data_dir()));
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(PreferencesStore, LenientLoadsTakeDefaultsAndIgnoreUnknownKeys) {
    struct Case {
        const char* file_text;
        nlohmann::json expected_changes;
    };
    const Case cases[] = {
        {"{}", nlohmann::json::object()},
        {R"({"theme":"dark","extra":1})", {{"theme", "dark"}}},
        // The theme is only checked on save; a stored odd value comes back as stored.
        {R"({"theme":"sepia"})", {{"theme", "sepia"}}},
        {R"({"ignore":["*.bak"],"tasksDir":null,"permanentDeleteTasks":true})",
         {{"ignore", {"*.bak"}}, {"permanentDeleteTasks", true}}},
    };
    for (const Case& c : cases) {
        testing::write_file(file(), c.file_text);
        const auto answer = session().call("load_preferences");
        nlohmann::json expected = kDefaults;
        // Overlays the differences on the defaults: for theme dark plus an extra key, the expected
        // answer is the nine keys with theme dark, so an extra key in the answer fails the
        // comparison.
        expected.update(c.expected_changes);
        ASSERT_TRUE(answer.ok) << c.file_text << " -> " << answer.value;
        EXPECT_EQ(answer.value, expected) << c.file_text;
    }
}

TEST_F(PreferencesStore, WrongTypesAndBrokenJsonFailToParseAndLeaveTheFileAlone) {
    const char* cases[] = {
        R"({"tasksDir": 5})",
        R"({"theme": null})",
        R"({"ignore": ["a", 1]})",
        R"({"showObsidianFeatures": "yes"})",
        R"([1,2])",
        R"({"theme": "dark",)",
    };
    for (const char* text : cases) {
        testing::write_file(file(), text);
        const auto run = session().run({{"load_preferences", {}}});
        const auto& answer = run.at(1);
        ASSERT_FALSE(answer.ok) << text;
        ASSERT_TRUE(answer.value.is_string());
        // Six different faults share this prefix; the detail after it is left open.
        EXPECT_TRUE(answer.value.get<std::string>().starts_with("Failed to parse preferences: "))
            << answer.value;
        EXPECT_NE(run.log.find("Failed to parse preferences JSON: "), std::string::npos);
        // A failed load must not replace the text with defaults, or the user's settings would be
        // lost.
        EXPECT_EQ(testing::read_file(file()), text);
    }
}

TEST_F(PreferencesStore, ParseErrorsDoNotQuoteTheFile) {
    // The bare word stands where the parser expects a quoted key, so it is the text a parse error
    // would tend to quote; nlohmann's own messages include the last token read.
    testing::write_file(file(), R"({"theme": "dark", secret-token-123})");
    const auto run = session().run({{"load_preferences", {}}});
    ASSERT_FALSE(run.at(1).ok);
    EXPECT_EQ(run.at(1).value.dump().find("secret-token"), std::string::npos) << run.at(1).value;
    EXPECT_EQ(run.log.find("secret-token"), std::string::npos) << run.log;
}

TEST_F(PreferencesStore, SaveWritesAllNineKeysInOrderWithTwoSpaceIndentAndNoTempFile) {
    // Gives four of the nine keys; the other five must appear in the file as null.
    const nlohmann::json record = {{"theme", "dark"},
                                   {"tasksDir", "/v/tasks"},
                                   {"areasDir", "/v/areas"},
                                   {"projectsDir", "/v/projects"}};
    const auto run = session().run({{"save_preferences", {{"preferences", record}}}});
    ASSERT_TRUE(run.at(1).ok) << run.at(1).value;
    EXPECT_TRUE(run.at(1).value.is_null());
    // Compared as raw text because parsing would hide key order and indentation. The order is not
    // alphabetical, which is how a plain nlohmann::json object would print, and there is no
    // newline at the end.
    EXPECT_EQ(testing::read_file(file()),
              "{\n"
              "  \"theme\": \"dark\",\n"
              "  \"quickPaneShortcut\": null,\n"
              "  \"language\": null,\n"
              "  \"tasksDir\": \"/v/tasks\",\n"
              "  \"areasDir\": \"/v/areas\",\n"
              "  \"projectsDir\": \"/v/projects\",\n"
              "  \"ignore\": null,\n"
              "  \"showObsidianFeatures\": null,\n"
              "  \"permanentDeleteTasks\": null\n"
              "}");
    EXPECT_EQ(testing::file_names(data_dir()), std::vector<std::string>{"preferences.json"});
    EXPECT_NE(run.log.find("Successfully saved preferences to " + file().string()),
              std::string::npos);
}

TEST_F(PreferencesStore, UnknownKeyIsDroppedAtTheNextSave) {
    testing::write_file(file(), R"({"theme":"dark","extra":1})");
    const auto run = session().run({{"load_preferences", {}}});
    ASSERT_TRUE(run.at(1).ok);
    // The loaded record is sent back unchanged, so the extra key is lost between reading and
    // writing with no help from the test.
    ASSERT_TRUE(session().call("save_preferences", {{"preferences", run.at(1).value}}).ok);
    const auto saved = nlohmann::json::parse(testing::read_file(file()));
    EXPECT_FALSE(saved.contains("extra"));
    EXPECT_EQ(saved["theme"], "dark");
    EXPECT_EQ(saved.size(), 9u);
}

TEST_F(PreferencesStore, SaveThenLoadGivesTheSameRecord) {
    // Covers values that a round trip could blur: false against null, a non-ASCII path, and a list
    // of patterns.
    const nlohmann::json record = {{"theme", "light"},
                                   {"quickPaneShortcut", "Alt+Space"},
                                   {"language", "de"},
                                   {"tasksDir", "/ü/tasks"},
                                   {"areasDir", nullptr},
                                   {"projectsDir", nullptr},
                                   {"ignore", {"*.tmp", "drafts/**"}},
                                   {"showObsidianFeatures", false},
                                   {"permanentDeleteTasks", true}};
    // Two runs: worker commands of one run may overlap.
    const auto saved = session().call("save_preferences", {{"preferences", record}});
    ASSERT_TRUE(saved.ok) << saved.value;
    const auto loaded = session().call("load_preferences");
    ASSERT_TRUE(loaded.ok) << loaded.value;
    EXPECT_EQ(loaded.value, record);
}

TEST_F(PreferencesStore, SaveRefusesAnUnknownThemeAndWritesNothing) {
    const std::string before = R"({"theme":"light"})";
    testing::write_file(file(), before);
    // "Dark" shows that case counts, and the empty string that a blank is not taken as the
    // default.
    for (const char* theme : {"Dark", "", "blue"}) {
        const auto answer =
            session().call("save_preferences", {{"preferences", {{"theme", theme}}}});
        ASSERT_FALSE(answer.ok);
        EXPECT_EQ(answer.value, "Invalid theme: must be 'light', 'dark', or 'system'");
        EXPECT_EQ(testing::read_file(file()), before);
        EXPECT_EQ(testing::file_names(data_dir()), std::vector<std::string>{"preferences.json"});
    }
}

TEST_F(PreferencesStore, SaveRefusesMalformedRecordsBeforeTouchingTheFile) {
    // The cases go from the outside in: no record at all, a record that is not an object, and a
    // field of the wrong type.
    const struct {
        nlohmann::json args;
        const char* expected_start;
    } cases[] = {
        {nlohmann::json::object(), "invalid args `preferences` for command `save_preferences`"},
        {{{"preferences", "dark"}}, "invalid args `preferences` for command `save_preferences`"},
        {{{"preferences", {{"tasksDir", 5}}}},
         "invalid args `preferences` for command `save_preferences`: invalid type: number"},
    };
    for (const auto& c : cases) {
        const auto answer = session().call("save_preferences", c.args);
        ASSERT_FALSE(answer.ok) << c.args;
        EXPECT_TRUE(answer.value.get<std::string>().starts_with(c.expected_start)) << answer.value;
        EXPECT_FALSE(std::filesystem::exists(file()));
    }
}

TEST_F(PreferencesStore, UnusableDataDirectoryIsReportedByBothCommands) {
    // A file where the data directory should be: it cannot be created.
    testing::write_file(data_dir(), "not a directory");
    // The defaults are a valid record, so the save has no reason to fail here other than the
    // directory.
    const auto run = session().run(
        {{"load_preferences", {}}, {"save_preferences", {{"preferences", kDefaults}}}});
    for (int id : {1, 2}) {
        ASSERT_FALSE(run.at(id).ok);
        EXPECT_TRUE(run.at(id).value.get<std::string>().starts_with(
            "Failed to create app data directory: "))
            << run.at(id).value;
    }
    EXPECT_EQ(testing::read_file(data_dir()), "not a directory");
}

TEST_F(PreferencesStore, QuietLoadGivesNothingForMissingOrBrokenFilesAndNeverWrites) {
    CorePlatform platform({}, data_dir());
    std::vector<std::string> warnings;
    // Keeps warnings alone, so messages at other levels do not upset the count below.
    log::set_sink([&warnings](log::Level level, std::string_view, std::string_view message) {
        if (level == log::Level::Warn)
            warnings.emplace_back(message);
    });

    EXPECT_EQ(load_preferences_quietly(platform), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(file()));

    testing::write_file(file(), R"({"tasksDir": 5})");
    EXPECT_EQ(load_preferences_quietly(platform), std::nullopt);
    EXPECT_EQ(testing::read_file(file()), R"({"tasksDir": 5})");
    // One warning after two quiet loads: the missing file passed without one, and the broken file
    // caused it.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("Failed to parse preferences: ")) << warnings[0];

    testing::write_file(file(), R"({"theme":"dark","tasksDir":"/v/t"})");
    const auto loaded = load_preferences_quietly(platform);
    // The sink refers to the local vector and must not outlive it.
    log::set_sink({});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->theme, "dark");
    EXPECT_EQ(loaded->tasks_dir, "/v/t");
    EXPECT_EQ(loaded->areas_dir, std::nullopt);
}

}  // namespace
}  // namespace pellix
