/*
 * Runs the save, load and cleanup commands for recovery documents through headless sessions, and
 * checks both the answers and the files left in data/recovery. Sessions built by one fixture point
 * at the same data directory, so what one call saves a later call can load. Requests handed to
 * run() are answered under ids that count from 1 in the order given, and the run also carries a
 * log that some tests search. The cases cover the round trip, the name and size rules, failures
 * and removal by age.
 */
#include "headless_session.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pellix {
namespace {

using testing::HeadlessSession;
using testing::TempDir;

class EmergencyStore : public ::testing::Test {
  protected:
    // Only computes the path and creates nothing, so a test can tell whether a command made the
    // folder.
    std::filesystem::path recovery() const { return tmp_.path() / "data" / "recovery"; }
    HeadlessSession session() const {
        return {.work = tmp_.path(), .data_dir = tmp_.path() / "data", .env = {}};
    }

    TempDir tmp_;
};

TEST_F(EmergencyStore, SavedDocumentLoadsBackEqualAndStaysOnDisk) {
    const nlohmann::json crash = {{"message", "boom"}, {"stack", {"a", "b"}}, {"count", 3}};
    const auto saved =
        session().call("save_emergency_data", {{"filename", "crash-1"}, {"data", crash}});
    ASSERT_TRUE(saved.ok) << saved.value;
    EXPECT_TRUE(saved.value.is_null());
    // The file is the document indented by two spaces, byte for byte, under the given name plus
    // .json.
    EXPECT_EQ(testing::read_file(recovery() / "crash-1.json"), crash.dump(2));

    // The second round would fail if loading removed the file.
    for (int round = 0; round < 2; ++round) {
        const auto loaded = session().call("load_emergency_data", {{"filename", "crash-1"}});
        ASSERT_TRUE(loaded.ok) << loaded.value;
        EXPECT_EQ(loaded.value, crash);
    }
    // An exact listing also shows that saving left no side file behind.
    EXPECT_EQ(testing::file_names(recovery()), std::vector<std::string>{"crash-1.json"});
}

TEST_F(EmergencyStore, NameWithAnExtensionKeepsItAndNullIsADocument) {
    ASSERT_TRUE(session()
                    .call("save_emergency_data", {{"filename", "draft.backup"}, {"data", nullptr}})
                    .ok);
    // The extension is appended and does not replace .backup.
    EXPECT_EQ(testing::read_file(recovery() / "draft.backup.json"), "null");
    const auto loaded = session().call("load_emergency_data", {{"filename", "draft.backup"}});
    // Checked before the value, because null alone would not tell a loaded document from an empty
    // answer.
    ASSERT_TRUE(loaded.ok) << loaded.value;
    EXPECT_TRUE(loaded.value.is_null());
}

TEST_F(EmergencyStore, FilenameRuleRefusesInOrderForSaveAndLoad) {
    const std::string invalid =
        "Invalid filename: only alphanumeric characters, dashes, underscores, and dots allowed";
    // One dot is allowed between other characters, as draft.backup shows, but a.b.c has two, .json
    // has nothing before its dot and x. has nothing after it.
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"", "Filename cannot be empty"},
        // Length is checked before the pattern, so this reports length, not the dots.
        {std::string(101, '.'), "Filename too long (max 100 characters)"},
        {std::string(101, 'a'), "Filename too long (max 100 characters)"},
        {"../x", invalid},
        {"a b", invalid},
        {"a.b.c", invalid},
        {"a/b", invalid},
        {".json", invalid},
        {"x.", invalid},
        {"é", invalid},
    };
    for (const auto& c : cases) {
        // Id 1 is the save and id 2 the load, so both commands must refuse the name with the same
        // type and message.
        const auto run =
            session().run({{"save_emergency_data", {{"filename", c.name}, {"data", 1}}},
                           {"load_emergency_data", {{"filename", c.name}}}});
        for (int id : {1, 2}) {
            EXPECT_FALSE(run.at(id).ok) << c.name;
            EXPECT_EQ(run.at(id).value,
                      (nlohmann::json{{"type", "ValidationError"}, {"message", c.message}}))
                << c.name;
        }
    }
    // No refused save may leave a document. The recovery folder is listed only if the data
    // directory has entries, and it may exist as long as it is empty.
    EXPECT_TRUE(testing::file_names(tmp_.path() / "data").empty() ||
                testing::file_names(recovery()).empty());
}

TEST_F(EmergencyStore, NameLengthCountsCharactersNotBytes) {
    const std::string hundred(100, 'a');
    // One hundred characters is the longest name allowed.
    ASSERT_TRUE(session().call("save_emergency_data", {{"filename", hundred}, {"data", 1}}).ok);
    EXPECT_TRUE(std::filesystem::exists(recovery() / (hundred + ".json")));

    // 101 two-byte characters: too long, not merely invalid.
    std::string accented;
    for (int i = 0; i < 101; ++i)
        accented += "é";
    // Length is checked first here too: the single é in the test above passes that check and gets
    // the pattern message.
    const auto answer =
        session().call("save_emergency_data", {{"filename", accented}, {"data", 1}});
    EXPECT_EQ(answer.value["message"], "Filename too long (max 100 characters)");
}

TEST_F(EmergencyStore, SizeLimitCountsTheSerialisedText) {
    // A JSON string serialises as itself plus two quotes.
    const std::size_t limit = 10485760;
    // With its quotes the first string takes 10485761 bytes, one over the limit, and the second
    // exactly 10485760, which still fits.
    const auto run = session().run(
        {{"save_emergency_data", {{"filename", "big"}, {"data", std::string(limit - 1, 'x')}}},
         {"save_emergency_data", {{"filename", "fits"}, {"data", std::string(limit - 2, 'x')}}}});
    ASSERT_FALSE(run.at(1).ok);
    EXPECT_EQ(run.at(1).ordered.dump(), R"({"type":"DataTooLarge","max_bytes":10485760})");
    EXPECT_FALSE(std::filesystem::exists(recovery() / "big.json"));
    ASSERT_TRUE(run.at(2).ok) << run.at(2).value;
    // Indentation adds nothing to a plain string, so the file is as long as the text that was
    // measured.
    EXPECT_EQ(std::filesystem::file_size(recovery() / "fits.json"), limit);
}

TEST_F(EmergencyStore, MissingDocumentIsFileNotFoundAndNothingElse) {
    const auto run = session().run({{"load_emergency_data", {{"filename", "never-saved"}}}});
    ASSERT_FALSE(run.at(1).ok);
    EXPECT_EQ(run.at(1).value.dump(), R"({"type":"FileNotFound"})");
    // The answer holds only the type; the path that was tried goes to the log.
    EXPECT_NE(
        run.log.find("Recovery file not found: " + (recovery() / "never-saved.json").string()),
        std::string::npos);
}

TEST_F(EmergencyStore, EditedIntoInvalidJsonLoadsAsParseErrorWithoutQuotingIt) {
    // The value has no quotes, which makes the JSON invalid, and the word "private" is what the
    // last check looks for in the answer.
    testing::write_file(recovery() / "crash-2.json", R"({"note": private words here)");
    const auto answer = session().call("load_emergency_data", {{"filename", "crash-2"}});
    ASSERT_FALSE(answer.ok);
    EXPECT_EQ(answer.value["type"], "ParseError");
    EXPECT_FALSE(answer.value["message"].get<std::string>().empty());
    EXPECT_EQ(answer.value.dump().find("private"), std::string::npos) << answer.value;
}

TEST_F(EmergencyStore, UnusableDataDirectoryIsAnIoError) {
    // A plain file where the data directory belongs means the recovery folder cannot be created
    // below it. All three commands need that folder first, so they fail alike, even load and
    // cleanup.
    testing::write_file(tmp_.path() / "data", "a file, not a directory");
    const auto run = session().run({{"save_emergency_data", {{"filename", "a"}, {"data", 1}}},
                                    {"load_emergency_data", {{"filename", "a"}}},
                                    {"cleanup_old_recovery_files", {}}});
    for (int id : {1, 2, 3}) {
        ASSERT_FALSE(run.at(id).ok);
        EXPECT_EQ(run.at(id).value["type"], "IoError");
        // Only the start is compared, which leaves the rest of the message open.
        EXPECT_TRUE(run.at(id).value["message"].get<std::string>().starts_with(
            "Failed to create recovery directory: "))
            << run.at(id).value;
    }
}

TEST_F(EmergencyStore, CleanupRemovesOnlyJsonDocumentsOlderThanSevenDays) {
    using namespace std::chrono_literals;
    // Writes the file first and sets its time back afterwards, since writing later would make it
    // new again.
    const auto age = [this](const char* name, std::chrono::hours hours) {
        const auto path = recovery() / name;
        testing::write_file(path, "{}");
        std::filesystem::last_write_time(path,
                                         std::filesystem::file_time_type::clock::now() - hours);
    };
    // Nine and six days lie on either side of the seven-day limit. The two files after them are
    // old enough to go but do not end in .json.
    age("x.json", 9 * 24h);
    age("y.json", 6 * 24h);
    age("z.tmp", 30 * 24h);
    age("w.JSON", 30 * 24h);  // the extension is matched exactly
    std::filesystem::create_directories(recovery() / "old-dir.json");
#ifndef _WIN32  // the Windows standard library cannot date a directory
    // Without an old date the directory would survive for being new, which would not show that
    // directories are skipped.
    std::filesystem::last_write_time(recovery() / "old-dir.json",
                                     std::filesystem::file_time_type::clock::now() - 30 * 24h);
#endif

    const auto run = session().run({{"cleanup_old_recovery_files", {}}});
    ASSERT_TRUE(run.at(1).ok) << run.at(1).value;
    // The answer is the number of files removed, here x.json alone.
    EXPECT_EQ(run.at(1).value, 1);
    EXPECT_EQ(testing::file_names(recovery()),
              (std::vector<std::string>{"old-dir.json", "w.JSON", "y.json", "z.tmp"}));
    EXPECT_NE(run.log.find("Removed old recovery file: " + (recovery() / "x.json").string()),
              std::string::npos);
    EXPECT_NE(run.log.find("Cleanup complete. Removed 1 old recovery files"), std::string::npos);
}

TEST_F(EmergencyStore, CleanupOfAnEmptyStoreCreatesTheFolderAndReturnsZero) {
    // Nothing has made the folder before this call, so finding it afterwards shows that cleanup
    // creates it.
    const auto answer = session().call("cleanup_old_recovery_files");
    ASSERT_TRUE(answer.ok) << answer.value;
    EXPECT_EQ(answer.value, 0);
    EXPECT_TRUE(std::filesystem::is_directory(recovery()));
}

}  // namespace
}  // namespace pellix
