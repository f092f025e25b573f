#include "fs/utf8_path.h"
#include "temp_vault.h"
#include "vault/vault_manager.h"
#include "vault/vault_watcher.h"

#include <gtest/gtest.h>

#include <functional>

// The files a scan could not read are kept with the reason, so the user can be shown them;
// the watcher keeps the list in step as files break and are mended outside.

namespace pellix {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::RecordingPlatform;
using testing::TempVault;
using testing::write_file;

using Reason = SkippedFile::Reason;

VaultConfig config_of(const TempVault& vault,
                      std::optional<std::vector<std::string>> ignore = std::nullopt) {
    return {vault.tasks(), vault.projects(), vault.areas(), std::move(ignore)};
}

const SkippedFile* find(const std::vector<SkippedFile>& files, const std::string& path,
                        std::optional<SkippedFile::Reason> reason = std::nullopt) {
    for (const SkippedFile& file : files)
        if (file.path == path && (!reason || file.reason == *reason))
            return &file;
    return nullptr;
}

TEST(SkippedFiles, EachFileThatCannotBeReadIsListedWithItsReason) {
    TempVault vault;
    // Names as UTF-8 text, some outside ASCII: the reasons must not depend on how the system
    // is asked about a name.
    const auto task = [&](const char* name) {
        return path_to_utf8(vault.root() / "tasks" / path_from_utf8(name));
    };
    write_file(task("good.md"), "---\ntitle: Good\nstatus: inbox\n---\n");
    // A colon and a space inside an unquoted title: the YAML reader refuses the line.
    write_file(task("colon.md"), "---\nstatus: inbox\ntitle: Meeting: notes\n---\n");
    write_file(path_from_utf8(task("caf\u00e9-latin1.md")),
               "---\ntitle: Caf\xE9\nstatus: inbox\n---\n");
    write_file(task("plain.md"), "Just some notes.\n");
    write_file(task("no-status.md"), "---\ntitle: No status\n---\n");
    write_file(path_from_utf8(task("\u00fcber-huge.md")), "---\ntitle: Huge\nstatus: inbox\n---\n");
    testing::make_sparse_file(path_from_utf8(task("\u00fcber-huge.md")), std::uintmax_t{1} << 40);
    write_file(task("notes.txt"), "not a task file");

    VaultManager manager;
    ASSERT_TRUE(manager.init(config_of(vault, std::vector<std::string>{"*.tmp", "[abc"})));
    const auto files = manager.list_skipped_files();
    ASSERT_TRUE(files);

    const struct {
        std::string path;
        Reason reason;
        int line;
    } expected[] = {
        {"[abc", Reason::InvalidIgnorePattern, 0},
        {task("colon.md"), Reason::ParseError, 3},
        {task("\u00fcber-huge.md"), Reason::TooLarge, 0},
        {task("caf\u00e9-latin1.md"), Reason::NotUtf8, 0},
        {task("no-status.md"), Reason::InvalidFields, 0},
        {task("plain.md"), Reason::NoFrontMatter, 0},
    };
    ASSERT_EQ(files->size(), std::size(expected));
    for (const auto& want : expected) {
        SCOPED_TRACE(want.path);
        const SkippedFile* file = find(*files, want.path);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->reason, want.reason);
        EXPECT_EQ(file->line, want.line);
    }
    EXPECT_EQ(find(*files, task("no-status.md"))->message, "The required field status is missing");
    const SkippedFile* colon = find(*files, task("colon.md"));
    EXPECT_GT(colon->column, 0);
    EXPECT_FALSE(colon->message.empty());
    EXPECT_EQ(to_json(*colon)["reason"], "parseError");
    EXPECT_EQ(manager.list_tasks()->size(), 1u);
}

TEST(SkippedFiles, FilesPastTheLimitAreListedAndChangesThereRescan) {
    TempVault vault;
    for (int i = 0; i < 10001; ++i)
        write_file(vault.root() / "tasks" / ("t" + std::to_string(i) + ".md"),
                   "---\ntitle: T\nstatus: inbox\n---\n");
    VaultManager manager;
    ASSERT_TRUE(manager.init(config_of(vault)));
    auto files = manager.list_skipped_files();
    ASSERT_EQ(files->size(), 1u);
    EXPECT_EQ((*files)[0].reason, Reason::OverLimit);

    // Removing a held file lets the waiting one in, as a scan would.
    const std::string held = manager.list_tasks()->front().path;
    std::filesystem::remove(held);
    manager.apply_changes({{FileChange::Kind::Removed, {held}}});
    EXPECT_EQ(manager.list_tasks()->size(), 10000u);
    EXPECT_TRUE(manager.list_skipped_files()->empty());
}

TEST(SkippedFiles, TheWatcherListsAFileBrokenOutsideAndDropsItWhenMended) {
    TempVault vault;
    const auto path = vault.root() / "tasks" / "plan.md";
    write_file(path, "---\ntitle: Plan\nstatus: inbox\n---\n");
    RecordingPlatform platform;
    VaultManager manager(make_vault_watcher_starter(platform));
    ASSERT_TRUE(manager.init(config_of(vault)));

    write_file(path, "---\ntitle: Plan: the sequel\nstatus: inbox\n---\n");
    ASSERT_TRUE(eventually([&] { return manager.list_skipped_files()->size() == 1; }));
    EXPECT_EQ(manager.list_skipped_files()->front().line, 2);
    EXPECT_TRUE(manager.list_tasks()->empty());
    EXPECT_TRUE(platform.wait_for_events(1, 20s));

    write_file(path, "---\ntitle: \"Plan: the sequel\"\nstatus: inbox\n---\n");
    ASSERT_TRUE(eventually([&] { return manager.list_skipped_files()->empty(); }));
    ASSERT_EQ(manager.list_tasks()->size(), 1u);
    EXPECT_EQ(manager.list_tasks()->front().title, "Plan: the sequel");
    EXPECT_TRUE(platform.wait_for_events(2, 20s));
}

TEST(SkippedFiles, AControlCharacterInTheFrontMatterIsNamedWithItsPlace) {
    TempVault vault;
    const auto path = vault.root() / "tasks" / "control.md";
    write_file(path, std::string("---\nstatus: inbox\ntitle: Buy") + '\0' + "Tea\n---\n");
    VaultManager manager;
    ASSERT_TRUE(manager.init(config_of(vault)));
    const auto files = manager.list_skipped_files();
    ASSERT_EQ(files->size(), 1u);
    const SkippedFile& file = files->front();
    EXPECT_EQ(file.reason, Reason::ParseError);
    EXPECT_EQ(file.line, 3);
    EXPECT_EQ(file.column, 11);
    EXPECT_EQ(file.message,
              "control character U+0000 (NUL); YAML allows it only as an escape inside double "
              "quotes");
}

#ifndef _WIN32  // Windows names are UTF-16 and always convert
TEST(SkippedFiles, ANameThatIsNotUtf8IsListedAndNeverTakenForItsLookalike) {
    TempVault vault;
    const auto tasks = vault.root() / "tasks";
    // The stray byte, its U+FFFD lookalike, and a name that spells the byte out literally.
    write_file(tasks / "bad-\xFF-name.md", "---\ntitle: Stray\nstatus: inbox\n---\n");
    write_file(tasks / "bad-\uFFFD-name.md", "---\ntitle: Lookalike\nstatus: inbox\n---\n");
    write_file(tasks / "bad-\\xFF-name.md", "---\ntitle: Spelled\n---\n");
    RecordingPlatform platform;
    VaultManager manager(make_vault_watcher_starter(platform));
    ASSERT_TRUE(manager.init(config_of(vault)));

    const auto tasks_read = manager.list_tasks();
    ASSERT_EQ(tasks_read->size(), 1u);
    EXPECT_EQ(tasks_read->front().title, "Lookalike");
    const auto files = manager.list_skipped_files();
    ASSERT_EQ(files->size(), 2u);
    // The stray byte is spelled \xFF, as the literal name is; the two stay apart.
    const std::string spelling = (tasks / "bad-\\xFF-name.md").string();
    const SkippedFile* stray = find(*files, spelling, Reason::NameNotUtf8);
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(stray->message,
              "The file name is not UTF-8: byte 0xFF at position 5 of the name. Rename the file "
              "to read it.");
    EXPECT_NE(find(*files, spelling, Reason::InvalidFields), nullptr);
    EXPECT_NO_THROW(to_json(*stray).dump()) << "the path is text the wire can carry";

    // Renamed to UTF-8 outside, the file is read; the watcher drops the report.
    std::filesystem::rename(tasks / "bad-\xFF-name.md", tasks / "fixed.md");
    ASSERT_TRUE(eventually([&] { return manager.list_tasks()->size() == 2; }));
    EXPECT_TRUE(eventually([&] { return manager.list_skipped_files()->size() == 1; }));
}
#endif

}  // namespace
}  // namespace pellix
