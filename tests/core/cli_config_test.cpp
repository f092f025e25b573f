/*
 * Calls the read_cli_config command through a headless session and checks its answer for a missing
 * file, a missing home, good JSON, bad JSON and an unreadable path. The fixture owns one temporary
 * directory, and session() describes a session over it, so a test sets its scene by putting
 * .pellix.json under home() before it calls. Answers are compared as an ordered dump where key
 * order or extra keys matter, and field by field where the message text is left open.
 */
#include "headless_session.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

using testing::HeadlessSession;
using testing::TempDir;

// Each case runs with HOME pointed at its own temporary directory.
class CliConfig : public ::testing::Test {
  protected:
    std::filesystem::path home() const { return tmp_.path() / "home"; }
    HeadlessSession session() const {
        // Made on each use, so a test that writes nothing still has a home folder that exists but
        // holds no config file.
        std::filesystem::create_directories(home());
        return {.work = tmp_.path(),
                .data_dir = tmp_.path() / "data",
                .env = {{testing::kHomeVariable, home().string()}}};
    }

    TempDir tmp_;
};

TEST_F(CliConfig, MissingFileIsFileNotFoundAndNothingElse) {
    const auto answer = session().call("read_cli_config");
    ASSERT_FALSE(answer.ok);
    // Comparing the whole dump also rules out a message or path field next to the type.
    EXPECT_EQ(answer.ordered.dump(), R"({"type":"FileNotFound"})");
}

#ifndef _WIN32  // Windows always has a profile folder, whatever the environment says
TEST_F(CliConfig, UnsetOrEmptyHomeIsHomeNotFound) {
    // A file at the root must not be mistaken for the user's.
    const HeadlessSession empty_home{
        .work = tmp_.path(), .data_dir = tmp_.path() / "data", .env = {{"HOME", ""}}};
    const HeadlessSession no_home{
        .work = tmp_.path(), .data_dir = tmp_.path() / "data", .env = {}, .unset = {"HOME"}};
    // One session sets HOME to an empty string and the other removes it; both must give the same
    // error.
    for (const auto* session : {&empty_home, &no_home}) {
        const auto answer = session->call("read_cli_config");
        ASSERT_FALSE(answer.ok);
        EXPECT_EQ(answer.ordered.dump(), R"({"type":"HomeNotFound"})");
    }
}
#endif

TEST_F(CliConfig, KnownKeysAreReadInTheirOrderAndOthersIgnored) {
    const struct {
        const char* file_text;
        const char* expected;
    } cases[] = {
        {R"({"tasksDir":"/home/u/tasks","other":true})",
         R"({"tasksDir":"/home/u/tasks","areasDir":null,"projectsDir":null,"ignore":null})"},
        {R"({"ignore":["*.bak"],"projectsDir":"/p","areasDir":"/a","tasksDir":null})",
         R"({"tasksDir":null,"areasDir":"/a","projectsDir":"/p","ignore":["*.bak"]})"},
        {"{}", R"({"tasksDir":null,"areasDir":null,"projectsDir":null,"ignore":null})"},
    };
    // Each round overwrites the same file. The first case shows "other" dropped and absent keys
    // filled in as null; the second lists its keys out of order and still gets the fixed order
    // back.
    for (const auto& c : cases) {
        testing::write_file(home() / ".pellix.json", c.file_text);
        const auto answer = session().call("read_cli_config");
        ASSERT_TRUE(answer.ok) << c.file_text << " -> " << answer.value;
        EXPECT_EQ(answer.ordered.dump(), c.expected);
    }
}

TEST_F(CliConfig, WrongTypesAndBrokenJsonAreParseErrorsThatDoNotQuoteTheFile) {
    const char* cases[] = {
        R"({"tasksDir": 5})", R"({"ignore": "*.bak"})",      R"({"ignore": [1]})",
        R"(["tasksDir"])",    R"({"token": "s3cr3t-value")",
    };
    for (const char* text : cases) {
        testing::write_file(home() / ".pellix.json", text);
        // Uses run() instead of call() because the log is checked too; the first request is
        // answered under id 1.
        const auto run = session().run({{"read_cli_config", {}}});
        const auto& answer = run.at(1);
        ASSERT_FALSE(answer.ok) << text;
        EXPECT_EQ(answer.ordered.begin().key(), "type");
        EXPECT_EQ(answer.value["type"], "ParseError") << text;
        EXPECT_FALSE(answer.value["message"].get<std::string>().empty());
        // The marker sits in the last case, an object without its closing brace, so a parser
        // message that quoted its input would show up here.
        EXPECT_EQ(answer.value.dump().find("s3cr3t"), std::string::npos) << answer.value;
        EXPECT_EQ(run.log.find("s3cr3t"), std::string::npos);
    }
}

TEST_F(CliConfig, UnreadableFileIsAReadError) {
    // A directory in the file's place exists but cannot be read as text.
    std::filesystem::create_directories(home() / ".pellix.json");
    const auto answer = session().call("read_cli_config");
    ASSERT_FALSE(answer.ok);
    EXPECT_EQ(answer.value["type"], "ReadError");
    EXPECT_FALSE(answer.value["message"].get<std::string>().empty());
}

}  // namespace
}  // namespace pellix
