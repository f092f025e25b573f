// JSON from outside the program, nested far deeper than any real document: every way in
// refuses it with an error and the process answers the next request.

#include "headless_session.h"
#include "services/bounded_json.h"

#include <gtest/gtest.h>

#include <string>

namespace pellix {
namespace {

using testing::HeadlessSession;
using testing::TempDir;

// An array text nested `levels` deep, built without a JSON value (printing one that deep
// would itself overflow the stack).
std::string nested_array(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

class JsonDepth : public ::testing::Test {
  protected:
    HeadlessSession session() const {
        return {.work = tmp_.path(), .data_dir = tmp_.path() / "data", .env = {}};
    }
    std::filesystem::path data() const { return tmp_.path() / "data"; }

  private:
    TempDir tmp_;
};

TEST_F(JsonDepth, ArgumentsNestedTooDeepAreRefusedAndTheProcessAnswersOn) {
    const auto run = session().run_lines({
        R"({"id":1,"cmd":"save_emergency_data","args":{"filename":"deep","data":)" +
            nested_array(100000) + "}}",
        R"({"id":2,"cmd":"greet","args":{"name":"still here"}})",
    });
    ASSERT_FALSE(run.at(1).ok);
    EXPECT_EQ(run.at(1).value,
              "invalid args for command save_emergency_data: JSON nested deeper than 512 levels");
    EXPECT_FALSE(std::filesystem::exists(data() / "recovery" / "deep.json"));
    EXPECT_TRUE(run.at(2).ok);
}

TEST_F(JsonDepth, TheLimitCountsTheArgumentsObjectAsTheFirstLevel) {
    const std::string deepest = nested_array(kMaxJsonDepth - 1);
    // Worker commands may overlap, so the save has its own run before the load.
    const auto saved = session().run_lines({
        R"({"id":1,"cmd":"save_emergency_data","args":{"filename":"edge","data":)" + deepest + "}}",
        R"({"id":2,"cmd":"save_emergency_data","args":{"filename":"over","data":)" +
            nested_array(kMaxJsonDepth) + "}}",
    });
    ASSERT_TRUE(saved.at(1).ok) << saved.at(1).value;
    EXPECT_FALSE(saved.at(2).ok);
    const auto loaded = session().call("load_emergency_data", {{"filename", "edge"}});
    ASSERT_TRUE(loaded.ok) << loaded.value;
    EXPECT_EQ(loaded.value.dump(), deepest);
}

TEST_F(JsonDepth, StoredFilesNestedTooDeepReadAsUnparsable) {
    testing::write_file(data() / "recovery" / "deep.json", nested_array(100000));
    testing::write_file(data() / "preferences.json",
                        R"({"theme":"dark","extra":)" + nested_array(100000) + "}");
    const auto run = session().run({{"load_emergency_data", {{"filename", "deep"}}},
                                    {"load_preferences", {}},
                                    {"greet", {{"name", "still here"}}}});
    EXPECT_EQ(run.at(1).ordered.dump(),
              R"({"type":"ParseError","message":"JSON nested deeper than 512 levels"})");
    ASSERT_FALSE(run.at(2).ok);
    EXPECT_EQ(run.at(2).value, "Failed to parse preferences: JSON nested deeper than 512 levels");
    EXPECT_TRUE(run.at(3).ok);
}

}  // namespace
}  // namespace pellix
