/*
 * Runs a VaultManager against real directories on disk and checks what it lists, what it skips and
 * what it logs. A test usually writes its files first and then calls init, which scans them,
 * because later changes on disk reach the lists only through refresh. Where warnings matter, the
 * log capture is set up before init so that it sees the scan's records. A file that cannot be used
 * costs a log record and its own entry, while init still succeeds and the other files are listed.
 */
#include "vault/vault_manager.h"
#include "vault/entity_id.h"
#include "vault/scanner.h"

#include "temp_vault.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace pellix {
namespace {

using test::LogCapture;
using test::TempDir;
using test::VaultDirs;
using test::write_file;

// The status line is needed: a file with only a title is not taken as a task, as broken.md shows
// in the last test.
constexpr const char* kTask = "---\ntitle: T\nstatus: inbox\n---\nbody\n";

// Leaving out the ignore list passes nullopt, which skips no files, just as an empty list does.
VaultConfig config_of(const VaultDirs& dirs,
                      std::optional<std::vector<std::string>> ignore = std::nullopt) {
    return {dirs.tasks.string(), dirs.projects.string(), dirs.areas.string(), std::move(ignore)};
}

// Dereferences the result unchecked, so the vault must be initialised first. Holding the result in
// a local keeps the list alive through the loop. The titles are sorted by byte value, so callers
// compare which tasks were found and not their order.
std::vector<std::string> task_titles(const VaultManager& vault) {
    std::vector<std::string> titles;
    const auto tasks = vault.list_tasks();
    for (const auto& t : *tasks)
        titles.push_back(t.title);
    std::sort(titles.begin(), titles.end());
    return titles;
}

TEST(VaultManager, EverythingFailsBeforeInit) {
    VaultManager vault;
    EXPECT_FALSE(vault.is_vault_configured());
    const VaultError expected = VaultError::not_configured("Vault not initialized");
    EXPECT_EQ(vault.list_tasks().error(), expected);
    EXPECT_EQ(vault.list_areas().error(), expected);
    EXPECT_EQ(vault.get_task("x").error(), expected);
    EXPECT_EQ(vault.refresh().error(), expected);
    // After init, the capitalised "Task" is refused as an unknown type. Here the missing vault
    // must be reported instead, so that check has to come before the one on the type.
    EXPECT_EQ(vault.get_entity_raw_content("Task", "x").error(), expected);
}

TEST(VaultManager, FailedInitKeepsThePreviousVault) {
    TempDir root;
    VaultDirs dirs(root.path());
    write_file(dirs.tasks / "a.md", kTask);
    VaultManager vault;
    ASSERT_TRUE(vault.init(config_of(dirs)));

    VaultConfig broken = config_of(dirs);
    // Only the projects directory is wrong. The valid tasks and areas paths must not be taken over
    // either, so the checks below expect the old task list and the old projects path.
    broken.projects_dir = (root / "missing").string();
    auto result = vault.init(broken);
    ASSERT_FALSE(result);
    const std::string missing = (root / "missing").string();
    EXPECT_EQ(result.error(),
              VaultError::not_configured("One or more vault directories do not exist: " + missing,
                                         missing));
    EXPECT_EQ(result.error().to_json()["path"], missing);
    EXPECT_EQ(vault.list_tasks()->size(), 1u);
    EXPECT_EQ(vault.config()->projects_dir, dirs.projects.string());
}

TEST(VaultManager, ScansOnlyRegularLowerCaseMarkdownFilesAtTopLevel) {
    TempDir root;
    VaultDirs dirs(root.path());
    // The only file that qualifies. Each of the others has a title naming the reason it is left
    // out, so a failed comparison shows which one got through.
    write_file(dirs.tasks / "plan.md", "---\ntitle: plan\nstatus: inbox\n---\n");
#ifndef _WIN32  // names differing in case only are one file on Windows
    write_file(dirs.tasks / "Plan.MD", "---\ntitle: upper\nstatus: inbox\n---\n");
#endif
    write_file(dirs.tasks / ".md", "---\ntitle: dot\nstatus: inbox\n---\n");
    write_file(dirs.tasks / "notes.txt", "---\ntitle: txt\nstatus: inbox\n---\n");
    write_file(dirs.tasks / "deep" / "task.md", "---\ntitle: deep\nstatus: inbox\n---\n");
    write_file(root / "elsewhere.md", "---\ntitle: linked\nstatus: inbox\n---\n");
#ifndef _WIN32  // wine cannot make symbolic links
    // The link's target is a valid task outside the vault, so only its being a link can keep it
    // off the list.
    std::filesystem::create_symlink(root / "elsewhere.md", dirs.tasks / "a.md");
#endif
    // A directory whose name ends in .md must not be opened as a task.
    std::filesystem::create_directories(dirs.tasks / "x.md");
    VaultManager vault;
    ASSERT_TRUE(vault.init(config_of(dirs)));
    EXPECT_EQ(task_titles(vault), std::vector<std::string>{"plan"});
}

TEST(VaultManager, BadFilesAreSkippedWithAWarningAndTheRestIsRead) {
    TempDir root;
    VaultDirs dirs(root.path());
    write_file(dirs.tasks / "good.md", kTask);
    write_file(dirs.tasks / "empty.md", "");
    write_file(dirs.tasks / "three.md", "---");
    // The explicit length keeps the bytes after the leading NUL, where a plain literal would end
    // at once. Ten counts the nine written bytes and the literal's closing NUL.
    write_file(dirs.tasks / "binary.md", std::string("\x00\x01\x02\xFF\xFE---\n", 10));
    write_file(dirs.tasks / "latin1.md", "---\ntitle: Caf\xE9\nstatus: inbox\n---\n");
    write_file(dirs.tasks / "bom.md", "\xEF\xBB\xBF---\ntitle: B\nstatus: inbox\n---\n");
    write_file(dirs.tasks / "unclosed.md", "---\ntitle: U\nstatus: inbox\n");
    // Five thousand nested brackets, none closed. The parser has to give up with an ordinary parse
    // error instead of exhausting the stack.
    std::string deep = "---\ntitle: D\nstatus: inbox\nx: ";
    for (int i = 0; i < 5000; ++i)
        deep += "[";
    write_file(dirs.tasks / "deep.md", deep + "\n---\n");
    // Nine levels of nine-fold aliases: expanding them would mean 387 million nodes.
    std::string laughs = "---\ntitle: L\nstatus: inbox\na: &a [x, x, x, x, x, x, x, x, x]\n";
    // Each line refers nine times to the one before it: b lists *a nine times, c lists *b, and so
    // on up to j. The file is still expected to load, under the title L.
    for (char c = 'b'; c <= 'j'; ++c) {
        const char p = static_cast<char>(c - 1);
        laughs +=
            fmt::format("{0}: &{0} [*{1}, *{1}, *{1}, *{1}, *{1}, *{1}, *{1}, *{1}, *{1}]\n", c, p);
    }
    write_file(dirs.tasks / "laughs.md", laughs + "---\n");
    std::string huge = "---\ntitle: Huge\nstatus: inbox\n---\n";
    // 50 MiB is 52428800 bytes, below the 67108864 byte limit quoted in the next test, so this
    // file must be read.
    huge.append(50u << 20, 'x');
    write_file(dirs.tasks / "huge.md", huge);

    LogCapture logs(log::Level::Warn);
    VaultManager vault;
    ASSERT_TRUE(vault.init(config_of(dirs)));
    // A byte-order mark before the front matter is passed over.
    EXPECT_EQ(task_titles(vault), (std::vector<std::string>{"B", "Huge", "L", "T"}));
    // These are readable text without usable front matter, so they fail in parsing. The path
    // appears twice because the scan's message wraps an error that names it too.
    for (const char* name : {"empty.md", "three.md", "unclosed.md", "deep.md"}) {
        const std::string path = (dirs.tasks / name).string();
        const std::string expected = fmt::format(
            "Failed to parse file {}: Parse error ({}): Failed to parse frontmatter", path, path);
        EXPECT_TRUE(logs.has(log::Level::Warn, expected)) << name << "\n" << logs.dump();
    }
    // Bytes that are not valid UTF-8 fail as a read error, before any parsing. Only the start of
    // the message is compared, which leaves the detail after it open.
    for (const char* name : {"latin1.md", "binary.md"}) {
        const std::string path = (dirs.tasks / name).string();
        EXPECT_TRUE(logs.has_prefix(
            log::Level::Warn, fmt::format("Failed to parse file {}: Read error ({})", path, path)))
            << name;
    }
}

TEST(VaultManager, AHugeSparseFileIsSkippedAndTheScanGoesOn) {
    TempDir root;
    VaultDirs dirs(root.path());
    for (int i = 0; i < 50; ++i)
        write_file(dirs.tasks / fmt::format("t{:02}.md", i), kTask);
    const auto huge = dirs.tasks / "huge.md";
    // The file starts as a valid task, so only its size can rule it out. It must also exist before
    // it is grown, since resize_file does not create one.
    write_file(huge, kTask);
    testing::make_sparse_file(huge, std::uintmax_t{1} << 40);  // 1 TiB, no blocks on disk
    const std::string warning = fmt::format(
        "Failed to parse file {0}: Read error ({0}): file is too large (1099511627776 bytes; the "
        "limit is 67108864 bytes)",
        huge.string());

    LogCapture logs(log::Level::Warn);
    VaultManager vault;
    ASSERT_TRUE(vault.init(config_of(dirs)));
    EXPECT_EQ(vault.list_tasks()->size(), 50u);
    EXPECT_TRUE(logs.has(log::Level::Warn, warning)) << logs.dump();
    // The refresh scans again and must pass over the huge file in the same way, leaving the 50
    // small ones.
    ASSERT_TRUE(vault.refresh());
    EXPECT_EQ(vault.list_tasks()->size(), 50u);
}

TEST(VaultManager, IgnorePatternsSkipMatchingNames) {
    TempDir root;
    VaultDirs dirs(root.path());
    write_file(dirs.tasks / "keep.md", "---\ntitle: keep\nstatus: inbox\n---\n");
    write_file(dirs.tasks / "Plan.DRAFT.md", "---\ntitle: draft\nstatus: inbox\n---\n");
    for (auto ignore : {std::optional<std::vector<std::string>>{},
                        std::optional<std::vector<std::string>>{std::vector<std::string>{}}}) {
        VaultManager vault;
        ASSERT_TRUE(vault.init(config_of(dirs, ignore)));
        EXPECT_EQ(task_titles(vault).size(), 2u);
    }
    // Captures from Debug upwards, because an ignored file is logged at that level and not as a
    // warning.
    LogCapture logs;
    VaultManager vault;
    // The lower-case pattern must match Plan.DRAFT.md, so case does not count. The unclosed
    // bracket in the second pattern must neither fail init nor disable the first.
    ASSERT_TRUE(vault.init(config_of(dirs, std::vector<std::string>{"*.draft.md", "[abc"})));
    EXPECT_EQ(task_titles(vault), std::vector<std::string>{"keep"});
    EXPECT_TRUE(logs.has(log::Level::Debug, "Ignoring file (matched pattern): " +
                                                (dirs.tasks / "Plan.DRAFT.md").string()));
}

TEST(VaultManager, StopsAtTenThousandFilesPerDirectory) {
    TempDir root;
    VaultDirs dirs(root.path());
    // One file more than the limit, t0.md to t10000.md. Which one is left out is not checked.
    for (int i = 0; i < 10001; ++i)
        write_file(dirs.tasks / fmt::format("t{}.md", i), kTask);
    LogCapture logs(log::Level::Warn);
    VaultManager vault;
    ASSERT_TRUE(vault.init(config_of(dirs)));
    EXPECT_EQ(vault.list_tasks()->size(), 10000u);
    EXPECT_TRUE(logs.has(log::Level::Warn,
                         fmt::format("Directory {} contains 10000 or more files - processing "
                                     "limited to 10000 for safety",
                                     dirs.tasks.string())));
}

TEST(VaultManager, ListsComeInFileNameOrderOnEveryScan) {
    TempDir root;
    VaultDirs dirs(root.path());
    std::vector<std::string> names;
    // The two-digit prefix alone sets the order: 00-0.md, 01-37.md, 02-14.md and so on.
    for (int i = 0; i < 60; ++i)
        names.push_back(fmt::format("{:02}-{}.md", i, (i * 37) % 60));
    // Created in scrambled order, so neither creation nor directory order gives the answer.
    for (int i = 0; i < 60; ++i) {
        // 7 and 60 share no factor, so the index visits every name exactly once: 0, 7, 14 up to
        // 56, then 3.
        const std::string& name = names[(i * 7) % 60];
        write_file(dirs.tasks / name, kTask);
        write_file(dirs.projects / name, "---\ntitle: P\n---\n");
        write_file(dirs.areas / name, "---\ntitle: A\n---\n");
    }
    const auto paths_in = [](const std::filesystem::path& dir, const std::vector<std::string>& ns) {
        std::vector<std::string> out;
        for (const auto& n : ns)
            out.push_back((dir / n).string());
        return out;
    };
    const auto paths_of = [](const auto& records) {
        std::vector<std::string> out;
        for (const auto& r : records)
            out.push_back(r.path);
        return out;
    };
    VaultManager vault;
    ASSERT_TRUE(vault.init(config_of(dirs)));
    // The first pass checks the lists built by init, the second those built by refresh.
    for (int scan = 0; scan < 2; ++scan) {
        EXPECT_EQ(paths_of(*vault.list_tasks()), paths_in(dirs.tasks, names));
        EXPECT_EQ(paths_of(*vault.list_projects()), paths_in(dirs.projects, names));
        EXPECT_EQ(paths_of(*vault.list_areas()), paths_in(dirs.areas, names));
        ASSERT_TRUE(vault.refresh());
    }
}

TEST(VaultManager, GetsCopiesAndRawContentFollowTheFiles) {
    TempDir root;
    VaultDirs dirs(root.path());
    const auto path = dirs.tasks / "a.md";
    write_file(path, kTask);
    write_file(dirs.tasks / "broken.md", "---\ntitle: B\n---\n");
    write_file(dirs.areas / "work.md", "---\ntitle: Work\n---\n");
    VaultManager vault;
    ASSERT_TRUE(vault.init(config_of(dirs)));
    // Ids are computed from the path text, so this must be the same string the vault forms from
    // its configured directory and the file name.
    const std::string id = entity_id_for_path(path.string());

    EXPECT_EQ(vault.get_task(id)->title, "T");
    EXPECT_EQ(*vault.get_entity_raw_content("task", id), kTask);
    const std::string broken_id = entity_id_for_path((dirs.tasks / "broken.md").string());
    EXPECT_EQ(vault.get_task(broken_id).error(), VaultError::entity_not_found("Task", broken_id));
    EXPECT_EQ(vault.get_project(id).error(), VaultError::entity_not_found("Project", id));
    // The id exists, but as a task, so a lookup under another type finds nothing. The type is
    // passed in lower case and comes back capitalised in the error.
    EXPECT_EQ(vault.get_entity_raw_content("area", id).error(),
              VaultError::entity_not_found("Area", id));
    EXPECT_EQ(vault.get_entity_raw_content("Task", id).error(),
              VaultError::validation("entity_type", "Unknown entity type: Task"));

    // Deleted outside: the record stays until refresh, the raw read fails.
    std::filesystem::remove(path);
    EXPECT_TRUE(vault.get_task(id));
    // Raw content is read from disk on each call, so it notices the deletion while the listed
    // record is still there.
    EXPECT_EQ(vault.get_entity_raw_content("task", id).error().kind, VaultErrorKind::ReadError);
    ASSERT_TRUE(vault.refresh());
    EXPECT_FALSE(vault.get_task(id));

    // Init refuses a missing directory, but a refresh accepts one that has vanished since and
    // empties its list.
    std::filesystem::remove_all(dirs.areas);
    ASSERT_TRUE(vault.refresh());
    EXPECT_TRUE(vault.list_areas()->empty());
}

}  // namespace
}  // namespace pellix
