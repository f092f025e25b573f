// Many saves of the same files at once through the headless worker pool, with loads in between:
// every answer and every file read afterwards must be one complete record.

#include "headless_session.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

using testing::HeadlessSession;
using testing::TempDir;

// Records of very different sizes, so a torn or mixed file cannot parse as one of them.
nlohmann::json preferences_record(int i) {
    // The list grows with i % 7: record 0 has no patterns and record 6 has 1800. Each pattern
    // names i, so entries from two saves cannot pass for one record.
    nlohmann::json ignore = nlohmann::json::array();
    for (int k = 0; k < (i % 7) * 300; ++k)
        ignore.push_back("pattern-" + std::to_string(i) + "-" + std::to_string(k));
    return {{"theme", "dark"},
            {"quickPaneShortcut", nullptr},
            {"language", nullptr},
            {"tasksDir", "/tasks/" + std::to_string(i)},
            {"areasDir", nullptr},
            {"projectsDir", nullptr},
            {"ignore", ignore},
            {"showObsidianFeatures", nullptr},
            {"permanentDeleteTasks", nullptr}};
}

// The padding runs from 0 to 80000 characters as i % 5 goes from 0 to 4; the save number tells
// apart records whose padding has the same length.
nlohmann::json emergency_record(int i) {
    return {{"save", i}, {"padding", std::string(static_cast<std::size_t>(i % 5) * 20000, 'p')}};
}

// Rebuilds each candidate and compares whole values, so a mix of two different records matches
// none.
bool is_known_record(const nlohmann::json& value, int count, nlohmann::json (*record)(int)) {
    for (int i = 0; i < count; ++i)
        if (value == record(i))
            return true;
    return false;
}

TEST(OverlappingSaves, NeverLeavePartialFilesOrFailures) {
    TempDir tmp;
    const HeadlessSession session{.work = tmp.path(), .data_dir = tmp.path() / "data", .env = {}};
    // Both files start as record 0, so a load that runs before the first save finds a file, and
    // what it reads still counts as a known record.
    testing::write_file(tmp.path() / "data" / "preferences.json", preferences_record(0).dump());
    testing::write_file(tmp.path() / "data" / "recovery" / "shared.json",
                        emergency_record(0).dump());

    constexpr int kSaves = 120;
    std::vector<std::pair<std::string, nlohmann::json>> requests;
    for (int i = 0; i < kSaves; ++i) {
        requests.push_back({"save_preferences", {{"preferences", preferences_record(i)}}});
        requests.push_back(
            {"save_emergency_data", {{"filename", "shared"}, {"data", emergency_record(i)}}});
        // Every fourth round adds two loads: 120 rounds give 240 saves and 60 loads, 300 requests
        // in all.
        if (i % 4 == 0) {
            requests.push_back({"load_preferences", {}});
            requests.push_back({"load_emergency_data", {{"filename", "shared"}}});
        }
    }
    const auto run = session.run(requests);
    ASSERT_EQ(run.answers.size(), requests.size());

    for (std::size_t id = 1; id <= requests.size(); ++id) {
        // Request ids start at 1 while the vector starts at 0.
        const auto& [cmd, args] = requests[id - 1];
        const auto& answer = run.at(static_cast<int>(id));
        ASSERT_TRUE(answer.ok) << cmd << " #" << id << ": " << answer.value;
        if (cmd == "load_preferences") {
            EXPECT_TRUE(is_known_record(answer.value, kSaves, preferences_record)) << id;
        } else if (cmd == "load_emergency_data") {
            EXPECT_TRUE(is_known_record(answer.value, kSaves, emergency_record)) << id;
        }
    }

    // Overlapping saves may finish in any order, so the final file may hold any of the 120
    // records, not necessarily the last one sent.
    const auto preferences =
        nlohmann::json::parse(testing::read_file(tmp.path() / "data" / "preferences.json"));
    EXPECT_TRUE(is_known_record(preferences, kSaves, preferences_record));
    const auto shared =
        nlohmann::json::parse(testing::read_file(tmp.path() / "data" / "recovery" / "shared.json"));
    EXPECT_TRUE(is_known_record(shared, kSaves, emergency_record));
    // An exact listing also catches temporary files left behind by a save.
    EXPECT_EQ(testing::file_names(tmp.path() / "data"),
              (std::vector<std::string>{"preferences.json", "recovery"}));
    EXPECT_EQ(testing::file_names(tmp.path() / "data" / "recovery"),
              std::vector<std::string>{"shared.json"});
}

}  // namespace
}  // namespace pellix
