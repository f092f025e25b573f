/*
 * Checks that moving a file to the trash either puts it into a proper home trash or fails and
 * leaves it in place. The move tests build a temporary home, vault and working directory, set
 * HOME, clear XDG_DATA_HOME, enter the working directory and only then call move_to_trash.
 * Environment and current directory belong to the whole process, so scope guards restore them, and
 * the working directory must still be empty at the end. The last test runs is_in_a_trash over a
 * table of made-up paths.
 */
#include "freedesktop_trash.h"
#include "core_platform.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

// Moving a task to the trash goes through Qt's freedesktop.org trash, which reports success
// for moves into no trash at all when it cannot make the home trash.

namespace pellix {
namespace {

using test::TempDir;
using test::write_file;
using ::testing::HasSubstr;

// Sets or unsets an environment variable for the scope.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied at once, because the setenv below may invalidate the pointer
        // from getenv. If the variable was unset, saved_ stays empty and the destructor unsets it
        // again, which keeps unset apart from an empty value.
        if (const char* old = std::getenv(name))
            saved_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly after a later change.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the guard; a string literal does.
    const char* name_;
    std::optional<std::string> saved_;
};

// Runs the scope in another current directory.
class ScopedCurrentDirectory {
  public:
    // The old directory is read before the change. If the change throws, the destructor does not
    // run and nothing needs restoring.
    explicit ScopedCurrentDirectory(const std::filesystem::path& path)
        : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~ScopedCurrentDirectory() { std::filesystem::current_path(saved_); }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

  private:
    std::filesystem::path saved_;
};

mode_t mode_of(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // Drops the file type bits: a folder with st_mode 040700 gives 0700.
    return st.st_mode & 07777;
}

// A home without ~/.local/share, a file to trash and a current directory that must stay empty.
struct TrashFixture {
    // Declared first because the paths below are built from it.
    TempDir tmp;
    std::filesystem::path home = tmp / "home";
    std::filesystem::path cwd = tmp / "cwd";
    std::filesystem::path file = tmp / "vault" / "tasks" / "a.md";
    TrashFixture() {
        // The home itself exists but is empty, so the trash has to create every folder from .local
        // down.
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(cwd);
        write_file(file, "---\ntitle: A\nstatus: inbox\n---\n");
    }
};

TEST(FreedesktopTrash, MakesTheHomeTrashWhenTheDataFolderIsMissing) {
    TrashFixture f;
    ScopedEnvironment home("HOME", f.home.string());
    ScopedEnvironment data_home("XDG_DATA_HOME", std::nullopt);
    // Declared after the fixture and so destroyed before it: the process has left the temporary
    // folder by the time the fixture goes away.
    ScopedCurrentDirectory in(f.cwd);
    CorePlatform platform({});

    auto trashed = platform.move_to_trash(f.file);
    ASSERT_TRUE(trashed) << trashed.error();
    const auto trash = f.home / ".local" / "share" / "Trash";
    EXPECT_FALSE(std::filesystem::exists(f.file));
    EXPECT_TRUE(std::filesystem::exists(trash / "files" / "a.md"));
    EXPECT_TRUE(std::filesystem::exists(trash / "info" / "a.md.trashinfo"));
    // The trash must be private to its owner. Folders made with default modes under a umask of 022
    // would show 0755 here.
    for (const auto& folder : {trash, trash / "files", trash / "info"})
        EXPECT_EQ(mode_of(folder), 0700u) << folder;
    EXPECT_TRUE(std::filesystem::is_empty(f.cwd)) << "nothing lands in the current directory";
}

TEST(FreedesktopTrash, RefusesWithoutAHomeAndLeavesTheFileInPlace) {
    TrashFixture f;
    // Unset, empty and relative all count as having no home. One fixture serves the three rounds
    // because a refusal leaves the file where it was.
    for (const std::optional<std::string>& home :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"relative"}}) {
        SCOPED_TRACE(home.value_or("(unset)"));
        // The guards live inside the loop, so each round starts again from the original
        // environment and directory.
        ScopedEnvironment unset_home("HOME", home);
        ScopedEnvironment data_home("XDG_DATA_HOME", std::nullopt);
        ScopedCurrentDirectory in(f.cwd);
        CorePlatform platform({});

        auto trashed = platform.move_to_trash(f.file);
        ASSERT_FALSE(trashed);
        EXPECT_THAT(trashed.error(), HasSubstr(f.file.string()));
        EXPECT_THAT(trashed.error(), HasSubstr("HOME is not set"));
        EXPECT_TRUE(std::filesystem::exists(f.file));
        EXPECT_TRUE(std::filesystem::is_empty(f.cwd));
    }
}

TEST(FreedesktopTrash, OnlyTheFilesFolderOfATrashCounts) {
    const std::string uid = std::to_string(::getuid());
    // Trash folders on other volumes carry the user's id, so a neighbouring id gives a path of the
    // right shape that must still be rejected.
    const std::string other = std::to_string(::getuid() + 1);
    const std::filesystem::path home_trash = "/home/me/.local/share/Trash";
    const struct {
        std::filesystem::path trashed;
        bool counts;
    } cases[] = {
        {home_trash / "files" / "a.md", true},
        {"/media/stick/.Trash-" + uid + "/files/a.md", true},
        {"/media/stick/.Trash/" + uid + "/files/a.md", true},
        {"/work/cwd/files/a.md", false},  // where Qt puts it when it has no trash folder
        {home_trash / "a.md", false},
        {"/media/stick/.Trash-" + other + "/files/a.md", false},
        {"/media/stick/.Trash/" + other + "/files/a.md", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_in_a_trash(c.trashed, home_trash), c.counts) << c.trashed;
}

}  // namespace
}  // namespace pellix
