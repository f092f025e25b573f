/*
 * Checks write_atomic() first by single calls, covering replacing, creating parents, refusing and
 * error texts, and then under fire: a child process that updates task files is killed again and
 * again while the test checks that each file is still whole. The listing of the directory after a
 * write matters as much as the content, since a leftover temporary would appear there.
 */
#include "vault/atomic_write.h"

#include "child_process.h"
#include "fs/file_status.h"
#include "temp_vault.h"
#include "vault/entity_id.h"
#include "vault/entity_parser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <random>
#include <set>

namespace pellix {
namespace {

using testing::read_file;
using testing::TempVault;
using testing::write_file;

// Sorted because directory_iterator gives the entries in no set order.
std::vector<std::string> directory_names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    TempVault vault;
    const auto path = vault.root() / "tasks" / "a.md";
    write_file(path, "old");
    // Owner-only access is narrower than what a new file usually gets, so a replacement that
    // forgot to copy the mode would be noticed.
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto mode_before = existing_file_mode(path.string());
    ASSERT_TRUE(write_atomic(path.string(), "new"));
    EXPECT_EQ(read_file(path), "new");
    EXPECT_EQ(directory_names(vault.root() / "tasks"), std::vector<std::string>{"a.md"});
    EXPECT_EQ(existing_file_mode(path.string()), mode_before)
        << "a replaced file keeps its permissions";
#ifndef _WIN32
    EXPECT_EQ(mode_before, 0600u);
#endif
}

TEST(AtomicWrite, CreatesMissingParentDirectories) {
    TempVault vault;
    const auto path = vault.root() / "new" / "deeper" / "a.md";
    ASSERT_TRUE(write_atomic(path.string(), "text"));
    EXPECT_EQ(read_file(path), "text");
}

TEST(AtomicWrite, FailuresAreReportedWithTheTargetPath) {
    TempVault vault;
    // A bare file name has an empty parent path, and that is refused rather than taken as the
    // current directory.
    auto no_parent = write_atomic("a.md", "x");
    ASSERT_FALSE(no_parent);
    EXPECT_EQ(no_parent.error(),
              VaultError::validation("path", "Invalid path - no parent directory"));

    // The target is a directory: the rename fails and the temporary file is removed.
    std::filesystem::create_directories(vault.root() / "tasks" / "dir.md" / "inside");
    auto onto_dir = write_atomic((vault.root() / "tasks" / "dir.md").string(), "x");
    ASSERT_FALSE(onto_dir);
    EXPECT_EQ(onto_dir.error().kind, VaultErrorKind::WriteError);
    EXPECT_TRUE(onto_dir.error().message.starts_with("Failed to rename file: "));
    EXPECT_EQ(onto_dir.error().os_error, EISDIR);
    EXPECT_EQ(directory_names(vault.root() / "tasks"), std::vector<std::string>{"dir.md"});
}

// The refusal must leave the other file's content alone and also clear away the temporary.
TEST(AtomicWrite, RefuseNeverReplacesAnExistingFile) {
    TempVault vault;
    const auto path = vault.root() / "tasks" / "plan.md";
    write_file(path, "someone else's file");
    auto result = write_atomic(path.string(), "ours", ExistingTarget::Refuse);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Failed to rename file: target already exists");
    EXPECT_EQ(result.error().os_error, EEXIST);  // what the writer decides from
    EXPECT_EQ(read_file(path), "someone else's file");
    EXPECT_EQ(directory_names(vault.root() / "tasks"), std::vector<std::string>{"plan.md"});
}

// The headless driver with its standard input on a pipe, killed at a random moment.
class HeadlessChild {
  public:
    // The replies go to a file because nothing here would drain a pipe, and a full one would block
    // the child. The file is emptied at each start, so an answer found in it belongs to the
    // current round.
    explicit HeadlessChild(const std::filesystem::path& log_path)
        : process_(PELLIX_HEADLESS_PATH, {"--log-level", "error"},
                   {.output = log_path, .errors_to_output = true}) {}
    void send(const nlohmann::json& request) {
        // A killed child closes the pipe; the write then fails, which is fine here.
        process_.write(request.dump() + "\n");
    }
    void kill() { process_.kill(); }

  private:
    testing::ChildProcess process_;
};

// SIGPIPE is ignored because writing to a child that has gone would otherwise end the test process
// itself.
TEST(AtomicWrite, SigkillDuringABurstOfUpdatesLeavesEveryFileOldOrNew) {
#ifndef _WIN32
    ::signal(SIGPIPE, SIG_IGN);
#endif
    TempVault vault;
    constexpr int kTasks = 5;
    // A long body makes each write large enough to be caught in the middle.
    const std::string body(64 * 1024, 'b');
    std::vector<std::string> paths;
    for (int i = 0; i < kTasks; ++i) {
        const auto path = vault.root() / "tasks" / ("task-" + std::to_string(i) + ".md");
        // The quoted '007' would become 7 if an update parsed and rewrote the whole front matter;
        // finding its exact text later shows that the line was left as it was.
        write_file(path, "---\ntitle: start\nstatus: inbox\nkeep: '007'\n---\n" + body);
        paths.push_back(path.string());
    }
    std::mt19937 random(12345);
    // Every title a file may hold, the first one included, since a file can survive the rounds
    // without an update.
    std::set<std::string> titles{"start"};
    // Runs on across the rounds, so no title is used twice.
    int next = 0;
    int updated_files = 0;
    for (int round = 0; round < 12; ++round) {
        HeadlessChild child(vault.root() / "child.log");
        child.send({{"id", 0},
                    {"cmd", "init_vault"},
                    {"args",
                     {{"tasksDir", vault.tasks()},
                      {"projectsDir", vault.projects()},
                      {"areasDir", vault.areas()}}}});
        // The updates go round the five files, so each gets 80 of the 400. Request ids start at 1
        // because 0 is the init call.
        for (int k = 0; k < 400; ++k) {
            const std::string title = "title " + std::to_string(next++);
            // Recorded before it is sent, whether or not the child gets to write it.
            titles.insert(title);
            child.send({{"id", k + 1},
                        {"cmd", "update_task"},
                        {"args",
                         {{"update",
                           {{"id", entity_id_for_path(paths[k % kTasks])}, {"title", title}}}}}});
        }
        // The kill lands at a random point of the burst, but only once the first update is
        // answered: a slow machine must not spend every round before the first write.
        const auto log_path = vault.root() / "child.log";
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waits for the answer to the first update. The comma after the 1 keeps ids such as 10 or
        // 100 from matching.
        while (read_file(log_path).find(R"("id":1,"ok":true)") == std::string::npos &&
               std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // A further 0 to 59 ms. The seed is fixed, so the delays repeat from run to run, though
        // what the child is doing at that moment does not.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
        // Returns once the child has ended, so nothing writes to the files while they are checked.
        child.kill();

        for (const std::string& path : paths) {
            auto task = parse_task_file(path);
            ASSERT_TRUE(task) << path << ": " << task.error().text();
            EXPECT_TRUE(titles.contains(task->title)) << task->title;
            EXPECT_EQ(task->body, body);
            EXPECT_NE(read_file(path).find("keep: '007'"), std::string::npos);
            // Adds one for each file and round in which the title is no longer the first one, so
            // at most 60 in all.
            updated_files += task->title != "start";
        }
    }
    // Without this the test would pass even if no update ever reached a file.
    EXPECT_GT(updated_files, 0) << "the child never got to write";
}

}  // namespace
}  // namespace pellix
