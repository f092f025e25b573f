// pellix-headless runs the real watcher and prints its events as lines.

#include "child_process.h"
#include "temp_vault.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pellix {
namespace {

using namespace std::chrono_literals;

// The driver with pipes on its standard input and output.
class HeadlessProcess {
  public:
    HeadlessProcess() : process_(PELLIX_HEADLESS_PATH, {"--log-level", "error"}) {}

    void send(const nlohmann::json& request) { ASSERT_TRUE(process_.write(request.dump() + "\n")); }

    // The next line, or nothing when none came in time.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout) {
        return process_.read_line(timeout);
    }

  private:
    testing::ChildProcess process_;
};

TEST(HeadlessWatcher, PrintsVaultChangedForAnOutsideEdit) {
    testing::TempVault vault;
    HeadlessProcess headless;
    headless.send({{"id", 1},
                   {"cmd", "init_vault"},
                   {"args",
                    {{"tasksDir", vault.tasks()},
                     {"projectsDir", vault.projects()},
                     {"areasDir", vault.areas()}}}});
    EXPECT_EQ(headless.read_line(20s), R"({"id":1,"ok":true,"data":null})");
    // Saved the way editors save, a rename over the name: one notification, so exactly one
    // event at any machine speed.
    testing::write_file(vault.root() / "idea.md", "---\ntitle: I\nstatus: inbox\n---\n");
    std::filesystem::rename(vault.root() / "idea.md", vault.root() / "tasks" / "idea.md");
    EXPECT_EQ(headless.read_line(20s), R"({"event":"vault-changed","payload":{"revision":2}})");
    EXPECT_EQ(headless.read_line(400ms), std::nullopt) << "one event per batch";
}

}  // namespace
}  // namespace pellix
