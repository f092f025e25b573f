// Updates of entity files while other programs save, delete or replace the same files: their
// work is never undone, nothing is written that was not read, and odd files never hang a write.

#include "vault/entity_file_update.h"

#include "fs/file_replace.h"
#include "fs/file_status.h"
#include "temp_vault.h"
#include "vault/entity_id.h"
#include "vault/entity_writer.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>

namespace pellix {
namespace {

using testing::read_file;
using testing::write_file;

const std::string kOriginal = "---\ntitle: T\nstatus: inbox\ndue: 2025-01-01\n---\nmine\n";

// Sets the writer's test seams for one test and clears them again.
class Seams {
  public:
    Seams() = default;
    Seams(const Seams&) = delete;
    Seams& operator=(const Seams&) = delete;
    ~Seams() {
        replace_seams() = {};
        missing_file_poll_hook() = {};
    }
    // Runs `action` once, the first time the writer is about to replace the file.
    void before_replace(std::function<void()> action) {
        replace_seams().before_replace = once(std::move(action));
    }
    void after_check(std::function<void()> action) {
        replace_seams().after_check = once(std::move(action));
    }
    void before_undo(std::function<void()> action) {
        replace_seams().before_undo = once(std::move(action));
    }
    void on_missing_poll(std::function<void()> action) {
        auto run = once(std::move(action));
        missing_file_poll_hook() = [run] { run({}); };
    }
    void without_exchange(bool off) { replace_seams().without_exchange = off; }

  private:
    static std::function<void(const std::filesystem::path&)> once(std::function<void()> action) {
        auto done = std::make_shared<bool>(false);
        return [action = std::move(action), done](const std::filesystem::path&) {
            if (!std::exchange(*done, true))
                action();
        };
    }
};

TaskUpdate status_edit(TaskStatus status) {
    TaskUpdate update;
    update.status = status;
    return update;
}

TaskUpdate body_edit(std::string body, std::optional<std::string> expected = std::nullopt) {
    TaskUpdate update;
    update.body = std::move(body);
    update.expected_body = std::move(expected);
    return update;
}

TaskUpdate title_and_body_edit() {
    TaskUpdate update = body_edit("typed");
    update.title = "Typed";
    return update;
}

// How another program saves a file.
enum class Save { ByRename, InPlace };

void save_as_other_program(const std::filesystem::path& path, std::string_view text, Save how) {
    if (how == Save::InPlace) {
        write_file(path, text);
        return;
    }
    const auto side = path.parent_path() / "theirs.partial";
    write_file(side, text);
    std::filesystem::rename(side, path);
}

class EntityFileUpdate : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file(path_, kOriginal);
        ASSERT_TRUE(vault_.init({tmp_.tasks(), tmp_.projects(), tmp_.areas(), std::nullopt}));
    }

    std::expected<Task, VaultError> update(TaskUpdate update) {
        update.id = id_;
        auto result = writer_.update_task(update);
        EXPECT_FALSE(vault_.writing_flag()->load()) << "the writing flag stays up";
        return result;
    }

    std::vector<std::string> task_folder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tmp_.root() / "tasks"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TempVault tmp_;
    testing::RecordingPlatform platform_;
    VaultManager vault_;
    EntityWriter writer_{vault_, platform_};
    Seams seams_;
    const std::filesystem::path path_ = tmp_.root() / "tasks" / "t.md";
    const std::string id_ = entity_id_for_path(path_.string());
};

// Another program saves the file after the writer read it and before its new text takes the
// file's place. Field edits merge into that save; title and body edits are refused.
TEST_F(EntityFileUpdate, AnOutsideSaveInTheWindowSurvives) {
    const std::string theirs = "---\ntitle: T\nstatus: inbox\ndue: 2030-12-31\n---\ntheirs\n";
    for (const bool exchange : {true, false}) {
        for (const Save how : {Save::ByRename, Save::InPlace}) {
            SCOPED_TRACE(::testing::Message()
                         << "exchange " << exchange << ", in place " << (how == Save::InPlace));
            seams_.without_exchange(!exchange);

            write_file(path_, kOriginal);
            seams_.before_replace([&] { save_as_other_program(path_, theirs, how); });
            auto merged = update(status_edit(TaskStatus::Done));
            ASSERT_TRUE(merged) << merged.error().text();
            EXPECT_EQ(merged->status, TaskStatus::Done);
            EXPECT_EQ(merged->due, "2030-12-31");
            EXPECT_EQ(merged->body, "theirs");
            const std::string on_disk = read_file(path_);
            EXPECT_NE(on_disk.find("status: done\n"), std::string::npos) << on_disk;
            EXPECT_NE(on_disk.find("due: 2030-12-31\n"), std::string::npos) << on_disk;
            EXPECT_EQ(vault_.get_task(id_)->due, "2030-12-31") << "the memory shows both changes";

            for (const TaskUpdate& text_edit :
                 {body_edit("typed", "mine"), title_and_body_edit()}) {
                write_file(path_, kOriginal);
                ASSERT_TRUE(vault_.refresh());
                seams_.before_replace([&] { save_as_other_program(path_, theirs, how); });
                auto refused = update(text_edit);
                ASSERT_FALSE(refused);
                EXPECT_EQ(refused.error().kind, VaultErrorKind::Conflict);
                EXPECT_EQ(read_file(path_), theirs);
            }
            EXPECT_EQ(task_folder(), std::vector<std::string>{"t.md"});
        }
    }
}

#ifndef _WIN32
// Saves keep coming while the writer takes its text back out: the newest one stays.
TEST_F(EntityFileUpdate, ASaveLandingWhileAnExchangeIsUndoneSurvives) {
    const std::string first = "---\ntitle: T\nstatus: inbox\ndue: 2030-01-01\n---\nfirst\n";
    const std::string second = "---\ntitle: T\nstatus: inbox\ndue: 2030-12-31\n---\nsecond\n";
    seams_.before_replace([&] { save_as_other_program(path_, first, Save::ByRename); });
    seams_.before_undo([&] { save_as_other_program(path_, second, Save::ByRename); });
    auto merged = update(status_edit(TaskStatus::Done));
    ASSERT_TRUE(merged) << merged.error().text();
    EXPECT_EQ(merged->due, "2030-12-31");
    EXPECT_EQ(merged->body, "second");
    EXPECT_EQ(merged->status, TaskStatus::Done);
    EXPECT_EQ(task_folder(), std::vector<std::string>{"t.md"});
}

// A program that opened the file before the writer replaced it, and writes into it after the
// writer checked it: its text goes to the file the writer took out, and is brought back.
TEST_F(EntityFileUpdate, ALateWriteIntoTheReplacedFileIsMergedBack) {
    const std::string theirs = "---\ntitle: T\nstatus: inbox\ndue: 2030-12-31\n---\nlonger text\n";
    const int fd = ::open(path_.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    seams_.after_check([&] {
        ASSERT_EQ(::ftruncate(fd, 0), 0);
        ASSERT_EQ(::pwrite(fd, theirs.data(), theirs.size(), 0),
                  static_cast<ssize_t>(theirs.size()));
    });
    auto merged = update(status_edit(TaskStatus::Done));
    ::close(fd);
    ASSERT_TRUE(merged) << merged.error().text();
    EXPECT_EQ(merged->status, TaskStatus::Done);
    EXPECT_EQ(merged->due, "2030-12-31");
    EXPECT_EQ(merged->body, "longer text");
    EXPECT_EQ(task_folder(), std::vector<std::string>{"t.md"});
}
#endif

// A file caught half-way through another program's save, or stripped of its front matter, is
// never written: the writer would turn it into a stub and drop the rest of the user's text.
TEST_F(EntityFileUpdate, AFileWithoutItsFrontMatterIsNeverWritten) {
    for (const std::string text : {"", "---\n", "---\ntitle: T\nsta", "---\n---\nbody\n",
                                   "---\ntitle: [unclosed\n---\n", "just notes\n"}) {
        SCOPED_TRACE(::testing::Message() << "file " << ::testing::PrintToString(text));
        for (const TaskUpdate& edit :
             {status_edit(TaskStatus::Done), body_edit("typed"), TaskUpdate{}}) {
            write_file(path_, text);
            auto refused = update(edit);
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error().kind, VaultErrorKind::Conflict);
            EXPECT_EQ(refused.error().path, path_.string());
            EXPECT_EQ(read_file(path_), text);
            EXPECT_EQ(vault_.get_task(id_)->title, "T") << "the memory keeps the record";
        }
    }
    EXPECT_EQ(task_folder(), std::vector<std::string>{"t.md"});
}

// The new text must read back as a task before it is written: no command answers with a
// failure after it has written.
TEST_F(EntityFileUpdate, AnEditThatWouldNotReadBackWritesNothing) {
    const std::string odd = "---\ntitle: T\nstatus: inbox\ncreated-at: [1, 2]\n---\n";
    write_file(path_, odd);
    auto refused = update(status_edit(TaskStatus::Done));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, VaultErrorKind::ParseError);
    EXPECT_EQ(read_file(path_), odd);
}

// A task file that is gone is not brought back, whether it went before the update or while
// the update was writing, and whether the file or its whole folder went.
TEST_F(EntityFileUpdate, AnUpdateNeverBringsBackADeletedFile) {
    struct Case {
        const char* what;
        std::function<void()> before_update;
        std::function<void()> while_writing;
    };
    const auto remove_file = [&] { std::filesystem::remove(path_); };
    const auto remove_folder = [&] { std::filesystem::remove_all(tmp_.root() / "tasks"); };
    const Case cases[] = {
        {"file removed", remove_file, {}},
        {"folder removed", remove_folder, {}},
        {"file removed while writing", {}, remove_file},
        {"folder removed while writing", {}, remove_folder},
    };
    for (const bool exchange : {true, false}) {
        seams_.without_exchange(!exchange);
        for (const Case& c : cases) {
            for (const TaskUpdate& edit : {status_edit(TaskStatus::Done), body_edit("typed")}) {
                SCOPED_TRACE(::testing::Message() << c.what << ", exchange " << exchange);
                std::filesystem::create_directories(tmp_.root() / "tasks");
                write_file(path_, kOriginal);
                if (c.before_update)
                    c.before_update();
                if (c.while_writing)
                    seams_.before_replace(c.while_writing);
                auto gone = update(edit);
                ASSERT_FALSE(gone);
                EXPECT_EQ(gone.error(), VaultError::file_not_found(path_.string()));
                EXPECT_FALSE(path_entry_exists(path_.string()));
                if (std::string_view(c.what).starts_with("folder"))
                    EXPECT_FALSE(std::filesystem::exists(tmp_.root() / "tasks"));
                else
                    EXPECT_EQ(task_folder(), std::vector<std::string>{}) << "a file was left";
            }
        }
    }
}

// Sync tools replace a file by deleting it and renaming their copy into place a moment later;
// an update that falls into that gap waits for the file instead of failing.
TEST_F(EntityFileUpdate, AFileBackWithinTheGraceIsUpdated) {
    const std::string synced = "---\ntitle: T\nstatus: inbox\ndue: 2030-12-31\n---\nsynced\n";
    const auto sync_copy_arrives = [&] { save_as_other_program(path_, synced, Save::ByRename); };
    for (const bool exchange : {true, false}) {
        SCOPED_TRACE(::testing::Message() << "exchange " << exchange);
        seams_.without_exchange(!exchange);

        // Gone when the update starts.
        write_file(path_, kOriginal);
        std::filesystem::remove(path_);
        seams_.on_missing_poll(sync_copy_arrives);
        auto merged = update(status_edit(TaskStatus::Done));
        ASSERT_TRUE(merged) << merged.error().text();
        EXPECT_EQ(merged->due, "2030-12-31");
        EXPECT_EQ(merged->status, TaskStatus::Done);

        // Gone at the moment of replacing.
        write_file(path_, kOriginal);
        seams_.before_replace([&] { std::filesystem::remove(path_); });
        seams_.on_missing_poll(sync_copy_arrives);
        merged = update(status_edit(TaskStatus::Ready));
        ASSERT_TRUE(merged) << merged.error().text();
        EXPECT_EQ(merged->due, "2030-12-31");
        EXPECT_EQ(merged->status, TaskStatus::Ready);
        EXPECT_EQ(merged->body, "synced");
        EXPECT_EQ(task_folder(), std::vector<std::string>{"t.md"});
    }
}

#ifndef _WIN32
// A task swapped for a link or a FIFO is neither followed, nor waited on, nor replaced.
TEST_F(EntityFileUpdate, LinksAndFifosAreNeitherReadNorWritten) {
    const auto secret = tmp_.root() / "private-key";
    write_file(secret, "SECRET KEY");
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string_view message;
    };
    const Case cases[] = {
        {"link", [&] { std::filesystem::create_symlink(secret, path_); },
         "not a regular file (a symbolic link)"},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0); },
         "not a regular file (a FIFO)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path_);
        c.make();
        for (const TaskUpdate& edit : {status_edit(TaskStatus::Done), body_edit("typed")}) {
            auto refused = update(edit);
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error(),
                      VaultError::read_error(path_.string(), std::string(c.message)));
        }
        auto raw = vault_.get_entity_raw_content("task", id_);
        ASSERT_FALSE(raw);
        EXPECT_EQ(raw.error().kind, VaultErrorKind::ReadError);
        EXPECT_FALSE(is_plain_file_entry(path_.string())) << "the special file is still there";
    }
    EXPECT_EQ(read_file(secret), "SECRET KEY");
}

// A replaced file keeps its permission bits, whatever the umask would give a new file.
TEST_F(EntityFileUpdate, ReplacedFilesKeepTheirMode) {
    const mode_t umask_before = ::umask(022);
    for (const mode_t mode : {0666, 0664, 0640, 0600}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
        ASSERT_TRUE(update(status_edit(TaskStatus::Ready)));
        EXPECT_EQ(existing_file_mode(path_.string()), mode);
    }
    ::umask(umask_before);
}
#endif

}  // namespace
}  // namespace pellix
