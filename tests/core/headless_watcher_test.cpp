// pellix-headless runs the real watcher and prints its events as lines.

#include "temp_vault.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellix {
namespace {

using namespace std::chrono_literals;

// The driver with pipes on its standard input and output.
class HeadlessProcess {
  public:
    HeadlessProcess() {
        int in[2];
        int out[2];
        EXPECT_EQ(::pipe(in), 0);
        EXPECT_EQ(::pipe(out), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::execl(PELLIX_HEADLESS_PATH, PELLIX_HEADLESS_PATH, "--log-level", "error",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~HeadlessProcess() {
        ::close(input_);  // end of input ends the driver
        ::close(output_);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    void send(const nlohmann::json& request) {
        const std::string line = request.dump() + "\n";
        ASSERT_EQ(::write(input_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }

    // The next line, or nothing when none came in time.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (auto newline = buffer_.find('\n'); newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd fd{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::read(output_, chunk, sizeof chunk);
            if (n <= 0)
                return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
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
