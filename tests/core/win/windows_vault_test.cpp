// The core on Windows paths: ids of backslash paths, and the headless driver on a vault whose
// path leaves ASCII and whose files end their lines with CRLF.

#include "vault/entity_id.h"

#include "../child_process.h"
#include "../temp_vault.h"
#include "fs/utf8_path.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>

namespace pellix {
namespace {

using namespace std::chrono_literals;

TEST(WindowsIds, HashThePathTextWithBackslashes) {
    const std::string path = join_vault_path("C:\\Vault\\tasks", "buy-milk.md");
    EXPECT_EQ(path, "C:\\Vault\\tasks\\buy-milk.md");
    EXPECT_EQ(entity_id_for_path(path), "93765fdd063a5b90");
    // A directory written with a trailing separator of either kind gets no second one.
    EXPECT_EQ(join_vault_path("C:\\Vault\\tasks\\", "a.md"), "C:\\Vault\\tasks\\a.md");
    EXPECT_EQ(join_vault_path("C:/Vault/tasks/", "a.md"), "C:/Vault/tasks/a.md");
}

// The driver with pipes, answering one request at a time.
class Driver {
  public:
    explicit Driver(const std::string& data_dir)
        : process_(PELLIX_HEADLESS_PATH, {"--data-dir", data_dir, "--log-level", "error"}) {}

    nlohmann::json call(const std::string& cmd, const nlohmann::json& args) {
        const int id = ++next_id_;
        EXPECT_TRUE(
            process_.write(nlohmann::json{{"id", id}, {"cmd", cmd}, {"args", args}}.dump() + "\n"));
        while (auto line = process_.read_line(10s)) {
            auto json = nlohmann::json::parse(*line);
            if (json.contains("id") && json["id"] == id)
                return json;
        }
        ADD_FAILURE() << "no answer to " << cmd;
        return {};
    }

  private:
    testing::ChildProcess process_;
    int next_id_ = 0;
};

TEST(WindowsHeadless, AnswersOnACrlfVaultUnderANonAsciiPath) {
    testing::TempVault temp;
    // Latin, Greek and CJK letters: none of them fits one ANSI code page together.
    const std::string root =
        path_to_utf8(temp.root()) + "\\Caf\xC3\xA9 \xCE\xB1\xCE\xB2 \xE6\x97\xA5\xE6\x9C\xAC";
    const std::string tasks = root + "\\tasks";
    for (const char* dir : {"tasks", "projects", "areas"})
        std::filesystem::create_directories(path_from_utf8(root + "\\" + dir));
    const std::string milk = join_vault_path(tasks, "buy-milk.md");
    testing::write_file(path_from_utf8(milk),
                        "---\r\ntitle: Buy milk\r\nstatus: inbox\r\n---\r\nTwo litres.\r\n");
    testing::write_file(path_from_utf8(join_vault_path(tasks,
                                                       "\xC3\xBC"
                                                       "ber.md")),
                        "---\r\ntitle: \xC3\x9C"
                        "ber\r\nstatus: ready\r\n---\r\n");

    Driver driver(root + "\\data");
    const auto init = driver.call("init_vault", {{"tasksDir", tasks},
                                                 {"projectsDir", root + "\\projects"},
                                                 {"areasDir", root + "\\areas"}});
    ASSERT_EQ(init["ok"], true) << init.dump();

    const auto listed = driver.call("list_tasks", nlohmann::json::object());
    ASSERT_EQ(listed["ok"], true) << listed.dump();
    ASSERT_EQ(listed["data"].size(), 2u) << listed.dump();
    std::map<std::string, nlohmann::json> by_title;
    for (const auto& task : listed["data"])
        by_title[task["title"]] = task;
    ASSERT_TRUE(by_title.contains("Buy milk")) << listed.dump();
    ASSERT_TRUE(
        by_title.contains("\xC3\x9C"
                          "ber"))
        << listed.dump();
    const auto& task = by_title["Buy milk"];
    EXPECT_EQ(task["path"], milk);
    EXPECT_EQ(task["id"], entity_id_for_path(milk));
    EXPECT_EQ(task["status"], "inbox");
    EXPECT_EQ(task["body"], "Two litres.");

    const auto updated =
        driver.call("update_task", {{"update", {{"id", task["id"]}, {"title", "Buy oat milk"}}}});
    ASSERT_EQ(updated["ok"], true) << updated.dump();
    const std::string text = testing::read_file(path_from_utf8(milk));
    // The edited line and the added time stamp end with CRLF like the file's other lines, and
    // the rest stays as it was.
    EXPECT_TRUE(std::regex_match(text, std::regex("---\r\ntitle: Buy oat milk\r\nstatus: inbox\r\n"
                                                  "updated-at: [0-9-]+T[0-9:]+Z\r\n"
                                                  "---\r\nTwo litres.\r\n")))
        << text;

    const auto again = driver.call("get_task", {{"id", task["id"]}});
    ASSERT_EQ(again["ok"], true) << again.dump();
    EXPECT_EQ(again["data"]["title"], "Buy oat milk");
    EXPECT_EQ(again["data"]["path"], milk);
    // Only the one file was replaced, in place: no temporary file is left beside it.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(path_from_utf8(tasks)))
        ++files;
    EXPECT_EQ(files, 2u);
}

}  // namespace
}  // namespace pellix
