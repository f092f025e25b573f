// The read commands through the real router in the real pellix-headless process.

#include "vault/entity_id.h"

#include "headless_support.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

using nlohmann::json;
using test::answer;
using test::run_headless;
using test::TempDir;

// Builds one request object. Leaving out the arguments sends an empty object, so request(1,
// "list_tasks") prints as {"args":{},"cmd":"list_tasks","id":1}.
json request(int id, const char* cmd, json args = json::object()) {
    return {{"id", id}, {"cmd", cmd}, {"args", std::move(args)}};
}

// One process gets the whole batch. Request 1 comes before init_vault to catch the unconfigured
// state, and the same command comes again as request 3 to read the vault. Answers are looked up by
// id, so the checks don't depend on the position of a line in the output.
TEST(Headless, ReadsTheSampleVault) {
    TempDir data;
    TempDir copy;
    // The run works on a copy, which keeps the example files out of its reach. Without the
    // recursive option only files directly in examples/vault would be copied, and the three entity
    // directories would be missing.
    std::filesystem::copy(std::string(PELLIX_SOURCE_DIR) + "/examples/vault", copy.path(),
                          std::filesystem::copy_options::recursive);
    const json dirs = {{"tasksDir", (copy / "tasks").string()},
                       {"projectsDir", (copy / "projects").string()},
                       {"areasDir", (copy / "areas").string()},
                       {"ignore", nullptr}};
    const auto lines = run_headless(
        {request(1, "list_tasks"), request(2, "init_vault", dirs), request(3, "list_tasks"),
         request(4, "list_projects"), request(5, "list_areas"),
         request(6, "get_task", {{"id", "0000000000000000"}}),
         request(7, "get_entity_raw_content", {{"entityType", "Task"}, {"id", "x"}}),
         request(8, "get_task"), request(9, "is_vault_configured"), request(10, "no_such_command"),
         request(11, "init_vault", {{"tasksDir", 5}, {"projectsDir", "a"}, {"areasDir", "b"}})},
        data.path());

    EXPECT_EQ(answer(lines, 1)["error"],
              json::parse(R"({"type":"notConfigured","message":"Vault not initialized"})"));
    EXPECT_EQ(answer(lines, 2), json::parse(R"({"id":2,"ok":true,"data":null})"));

    const json tasks = answer(lines, 3)["data"];
    ASSERT_TRUE(tasks.is_array());
    // Every entry of the tasks directory must come back as a task, so an example file there that
    // does not read as one breaks this count.
    EXPECT_EQ(tasks.size(), std::distance(std::filesystem::directory_iterator(copy / "tasks"),
                                          std::filesystem::directory_iterator{}));
    for (const json& task : tasks) {
        // Ids follow from the reported path, which lies in a temporary directory and changes from
        // run to run. They are therefore computed here instead of written out.
        EXPECT_EQ(task["id"], entity_id_for_path(task["path"].get<std::string>()));
    }
    // These two counts are fixed numbers, unlike the task count above: adding or removing an
    // example project or area means changing them.
    EXPECT_EQ(answer(lines, 4)["data"].size(), 6u);
    EXPECT_EQ(answer(lines, 5)["data"].size(), 4u);
    EXPECT_EQ(
        answer(lines, 6)["error"],
        json::parse(R"({"type":"entityNotFound","entity_type":"Task","id":"0000000000000000"})"));
    // The capitalised "Task" is refused as a request value, although the error for request 6
    // prints the type in that same spelling.
    EXPECT_EQ(
        answer(lines, 7)["error"],
        json::parse(
            R"({"type":"validationError","field":"entity_type","message":"Unknown entity type: Task"})"));
    // Bad arguments and unknown commands answer with a plain string, while the errors checked
    // above are objects with a type. The assertion stops the test before the conversions to
    // std::string below, which would throw on anything else.
    for (int id : {8, 10, 11}) {
        ASSERT_TRUE(answer(lines, id)["error"].is_string()) << id;
    }
    const std::string missing = answer(lines, 8)["error"];
    EXPECT_NE(missing.find("get_task"), std::string::npos);
    EXPECT_NE(missing.find("id"), std::string::npos);
    // The other two directories in request 11 are strings, so the number given for tasksDir is
    // what the message has to name.
    const std::string mistyped = answer(lines, 11)["error"];
    EXPECT_NE(mistyped.find("init_vault"), std::string::npos);
    EXPECT_NE(mistyped.find("tasksDir"), std::string::npos);
    EXPECT_EQ(answer(lines, 9)["data"], true);
}

// Compares the raw output text, because nlohmann::json sorts object keys when it parses and
// run_headless would lose the order under test.
TEST(Headless, TaskKeysGoOutInTheirFixedOrder) {
    TempDir data;
    TempDir vault;
    test::VaultDirs dirs(vault.path());
    test::write_file(dirs.tasks / "a.md", "---\nstatus: inbox\ntitle: A\n---\n");
    TempDir io;
    const json init = {{"tasksDir", dirs.tasks.string()},
                       {"projectsDir", dirs.projects.string()},
                       {"areasDir", dirs.areas.string()}};
    test::write_file(io / "in.jsonl", request(1, "init_vault", init).dump() + "\n" +
                                          request(2, "list_tasks").dump() + "\n");
    ASSERT_EQ(testing::run_child(PELLIX_HEADLESS_PATH, {"--data-dir", data.path().string()},
                                 {.input = io / "in.jsonl", .output = io / "out.jsonl"}),
              0);
    const std::string out = test::read_file(io / "out.jsonl");
    const std::string path = (dirs.tasks / "a.md").string();
    // Dumping the path as JSON adds its quotes and escapes. Unset fields are expected as null and
    // empty lists as [], not left out.
    const std::string expected =
        R"({"id":2,"ok":true,"data":[{"id":")" + entity_id_for_path(path) + R"(","path":)" +
        nlohmann::json(path).dump() +
        R"(,"title":"A","status":"inbox","createdAt":null,"updatedAt":null,"completedAt":null,"due":null,"scheduled":null,"deferUntil":null,"area":null,"project":null,"recurrence":null,"recurrenceFrom":null,"recurrenceStart":null,"completedInstances":[],"reminder":null,"recurrenceProblem":null,"body":"","conflicts":[]}]})";
    // A search rather than an equality, since the output also holds the answer to init_vault.
    EXPECT_NE(out.find(expected), std::string::npos) << out;
}

// The caller picks the step name "s-1" and sends it with the create; undo and redo then find the
// change by that name. A list after each shows that the task really went and came back.
TEST(Headless, UndoesAndRedoesAStep) {
    TempDir data;
    TempDir vault;
    test::VaultDirs dirs(vault.path());
    const json init = {{"tasksDir", dirs.tasks.string()},
                       {"projectsDir", dirs.projects.string()},
                       {"areasDir", dirs.areas.string()}};
    const auto lines = run_headless(
        {request(1, "init_vault", init),
         request(2, "create_task", {{"options", {{"title", "Buy milk"}}}, {"step", "s-1"}}),
         request(3, "undo_step", {{"step", "s-1"}}), request(4, "list_tasks"),
         request(5, "redo_step", {{"step", "s-1"}}), request(6, "list_tasks")},
        data.path());
    EXPECT_EQ(answer(lines, 3)["data"]["files"][0]["outcome"], "removed");
    EXPECT_TRUE(answer(lines, 4)["data"].empty());
    EXPECT_EQ(answer(lines, 5)["data"]["files"][0]["outcome"], "restored");
    ASSERT_EQ(answer(lines, 6)["data"].size(), 1u);
    EXPECT_EQ(answer(lines, 6)["data"][0]["title"], "Buy milk");
}

}  // namespace
}  // namespace pellix
