#include "app/app_commands.h"
#include "temp_vault.h"
#include "vault/entity_id.h"
#include "vault/vault_manager.h"
#include "vault/vault_watcher.h"

#include <gtest/gtest.h>

#include <algorithm>

// A sync engine's conflict copy is shown on its original rather than as a second task, is
// followed live like any file, and is resolved into the original in one command.

namespace pellix {
namespace {

using nlohmann::json;
using testing::eventually;
using testing::read_file;
using testing::RecordingPlatform;
using testing::TempVault;
using testing::write_file;

// Differs from kCopy in title, due, updated-at and one body line, while status is equal in both.
// The comment line exists only here, so finding it after a merge shows that the file was edited
// and not replaced by the copy.
constexpr const char* kOriginal =
    "---\n"
    "title: Pay rent\n"
    "status: ready\n"
    "# keep this comment\n"
    "due: 2024-03-01\n"
    "updated-at: 2024-02-01T10:00:00Z\n"
    "---\n"
    "Transfer to landlord.\n";

constexpr const char* kCopy =
    "---\n"
    "title: Pay the rent\n"
    "status: ready\n"
    "due: 2024-03-05\n"
    "updated-at: 2024-02-02T10:00:00Z\n"
    "---\n"
    "Transfer to landlord.\nAsk for a receipt.\n";

// The name carries the details that the first test expects back: 20240315-093005 becomes
// "2024-03-15 09:30:05" and ABCDEF7 is the device.
constexpr const char* kSyncthingName = "pay-rent.sync-conflict-20240315-093005-ABCDEF7.md";

VaultConfig config_of(const TempVault& vault) {
    return {vault.tasks(), vault.projects(), vault.areas(), std::nullopt};
}

std::string task_path(const TempVault& vault, std::string_view name) {
    // The tests compare these strings with paths the manager reports and compute ids from them, so
    // they have to be joined in the same way, character for character.
    return join_vault_path(vault.tasks(), name);
}

// Returns the first match, or null if there is none. The pointer refers into the vector, so the
// vector must outlive it.
const Task* find_titled(const std::vector<Task>& tasks, std::string_view title) {
    const auto it = std::ranges::find(tasks, title, &Task::title);
    return it == tasks.end() ? nullptr : &*it;
}

TEST(SyncConflicts, ACopyIsShownOnItsOriginalAndAnOrphanCopyIsListedWithItsMark) {
    TempVault vault;
    write_file(task_path(vault, "pay-rent.md"), kOriginal);
    write_file(task_path(vault, kSyncthingName), kCopy);
    write_file(task_path(vault, "Water plants (conflicted copy 2024-03-15 093005).md"),
               "---\ntitle: Water plants\nstatus: inbox\n---\n");
    // A copy of a copy stays listed, marked: its own original is hidden.
    write_file(task_path(vault,
                         "pay-rent.sync-conflict-20240315-093005-ABCDEF7.sync-conflict-"
                         "20240316-100000-ZZZZZZZ.md"),
               "---\ntitle: Pay rent thrice\nstatus: ready\n---\n");
    VaultManager manager;
    ASSERT_TRUE(manager.init(config_of(vault)));

    const auto tasks = manager.list_tasks();
    // Four files give three tasks: the original, the orphan and the copy of a copy. The direct
    // copy is folded into its original.
    ASSERT_EQ(tasks->size(), 3u);
    const Task* original = find_titled(*tasks, "Pay rent");
    ASSERT_NE(original, nullptr);
    ASSERT_EQ(original->conflicts.size(), 1u);
    const TaskConflict& conflict = original->conflicts.front();
    EXPECT_EQ(conflict.copy_path, task_path(vault, kSyncthingName));
    EXPECT_EQ(conflict.copy_id, entity_id_for_path(conflict.copy_path));
    EXPECT_EQ(conflict.engine, "Syncthing");
    EXPECT_EQ(conflict.device, "ABCDEF7");
    EXPECT_EQ(conflict.date, "2024-03-15 09:30:05");
    EXPECT_EQ(find_titled(*tasks, "Pay the rent"), nullptr);

    const Task* orphan = find_titled(*tasks, "Water plants");
    ASSERT_NE(orphan, nullptr);
    ASSERT_EQ(orphan->conflicts.size(), 1u);
    // With no original to attach to, the orphan's conflict entry points at the orphan itself.
    EXPECT_EQ(orphan->conflicts.front().copy_id, orphan->id);
    EXPECT_EQ(orphan->conflicts.front().engine, "Nextcloud");
    EXPECT_EQ(find_titled(*tasks, "Pay rent thrice")->conflicts.size(), 1u);

    const auto files = manager.list_skipped_files();
    // Only the hidden copy is reported here. The orphan and the copy of a copy appear as tasks, so
    // they are not skipped files.
    ASSERT_EQ(files->size(), 1u);
    EXPECT_EQ(files->front().reason, SkippedFile::Reason::SyncConflict);
    EXPECT_EQ(files->front().path, task_path(vault, kSyncthingName));
    // For this reason the message holds the path of the original, not a sentence.
    EXPECT_EQ(files->front().message, task_path(vault, "pay-rent.md"));
    EXPECT_EQ(to_json(files->front())["reason"], "syncConflict");
}

TEST(SyncConflicts, ReadersAreToldWhenACopyIsLinkedAndUnlinked) {
    TempVault vault;
    const std::string original = task_path(vault, "pay-rent.md");
    const std::string copy = task_path(vault, kSyncthingName);
    write_file(original, kOriginal);
    VaultManager manager;
    ASSERT_TRUE(manager.init(config_of(vault)));
    // changes_since reports what happened after the given revision, so a new one is taken before
    // each step to keep the steps apart.
    const std::uint64_t start = manager.revision();

    // The copy arrives: the reader gets the original with its conflict, and the copy as gone.
    write_file(copy, kCopy);
    manager.apply_changes({{FileChange::Kind::Created, {copy}}});
    auto changes = manager.changes_since(start);
    // The original's file has not been touched, but its list of conflicts has, so it counts as
    // changed. The copy is reported as removed although its file exists, because it left the task
    // list.
    ASSERT_EQ(changes->tasks.size(), 1u);
    EXPECT_EQ(changes->tasks.front().path, original);
    EXPECT_EQ(changes->tasks.front().conflicts.size(), 1u);
    EXPECT_EQ(changes->removed_tasks, std::vector{entity_id_for_path(copy)});

    // The original goes: the copy is listed again, with its mark.
    const std::uint64_t linked = manager.revision();
    std::filesystem::remove(original);
    manager.apply_changes({{FileChange::Kind::Removed, {original}}});
    changes = manager.changes_since(linked);
    ASSERT_EQ(changes->tasks.size(), 1u);
    EXPECT_EQ(changes->tasks.front().path, copy);
    EXPECT_EQ(changes->tasks.front().conflicts.size(), 1u);
    EXPECT_EQ(changes->removed_tasks, std::vector{entity_id_for_path(original)});

    // A rescan that finds the original back hides the copy again.
    write_file(original, kOriginal);
    // The original is back on disk, but the manager has not looked yet, so this revision still
    // lies before the change that refresh finds.
    const std::uint64_t orphaned = manager.revision();
    ASSERT_TRUE(manager.refresh());
    changes = manager.changes_since(orphaned);
    ASSERT_EQ(changes->tasks.size(), 1u);
    EXPECT_EQ(changes->tasks.front().path, original);
    EXPECT_EQ(changes->removed_tasks, std::vector{entity_id_for_path(copy)});
}

TEST(SyncConflicts, TheWatcherFollowsCopiesCreatedEditedRenamedAndDeleted) {
    TempVault vault;
    const std::string original = task_path(vault, "pay-rent.md");
    const std::string copy = task_path(vault, kSyncthingName);
    write_file(original, kOriginal);
    RecordingPlatform platform;
    // This manager is given a watcher starter, so the steps below only change files and then wait.
    // Events arrive some time later, which is why each step polls with eventually before checking
    // the lists.
    VaultManager manager(make_vault_watcher_starter(platform));
    ASSERT_TRUE(manager.init(config_of(vault)));
    const std::string id = entity_id_for_path(original);
    // Reads the task afresh on each call, as polling needs. The result is dereferenced unchecked,
    // which holds because the original stays in place for the whole test.
    const auto conflicts = [&] { return manager.get_task(id)->conflicts.size(); };

    write_file(copy, kCopy);
    ASSERT_TRUE(eventually([&] { return conflicts() == 1; }));
    EXPECT_EQ(manager.list_tasks()->size(), 1u);

    // An edit leaves the number of conflicts at one, so the poll looks at the copy's status
    // instead. The difference may not be available on an early try, hence the check of diff first.
    write_file(copy, "---\ntitle: Pay rent\nstatus: done\n---\n");
    ASSERT_TRUE(eventually([&] {
        auto diff = manager.get_task_conflict(id, entity_id_for_path(copy));
        return diff && diff->copy.status == TaskStatus::Done;
    }));

    // The new name no longer has the form of a conflict copy, so the file turns into a task of its
    // own: no conflicts, two tasks.
    const std::string renamed = task_path(vault, "pay-rent-old.md");
    std::filesystem::rename(copy, renamed);
    ASSERT_TRUE(eventually([&] { return conflicts() == 0; }));
    EXPECT_EQ(manager.list_tasks()->size(), 2u);

    std::filesystem::rename(renamed, copy);
    ASSERT_TRUE(eventually([&] { return conflicts() == 1; }));
    std::filesystem::remove(copy);
    ASSERT_TRUE(eventually([&] { return conflicts() == 0; }));
    EXPECT_EQ(manager.list_tasks()->size(), 1u);
    // Deleting the copy must also drop its skipped-file entry, or the list would go on naming a
    // file that is gone.
    EXPECT_TRUE(manager.list_skipped_files()->empty());
}

TEST(SyncConflicts, MergeMarkersInTheFrontMatterAreNamedWithTheirLine) {
    TempVault vault;
    write_file(task_path(vault, "merged.md"),
               "---\ntitle: Pay rent\n<<<<<<< HEAD\ndue: 2024-03-01\n=======\ndue: 2024-03-05\n"
               ">>>>>>> theirs\nstatus: ready\n---\n");
    // Markers in the body are the user's text.
    write_file(task_path(vault, "body.md"),
               "---\ntitle: Notes\nstatus: ready\n---\n<<<<<<< HEAD\nmine\n=======\n");
    VaultManager manager;
    ASSERT_TRUE(manager.init(config_of(vault)));
    const auto files = manager.list_skipped_files();
    ASSERT_EQ(files->size(), 1u);
    EXPECT_EQ(files->front().reason, SkippedFile::Reason::MergeConflict);
    EXPECT_EQ(files->front().message, "unresolved merge conflict");
    EXPECT_EQ(files->front().line, 3);
    // The one task left is body.md; the file with markers in its front matter is not listed.
    EXPECT_EQ(manager.list_tasks()->size(), 1u);
}

// A recycle bin that is a folder of the test's own.
class FolderTrashPlatform : public RecordingPlatform {
  public:
    explicit FolderTrashPlatform(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
    }
    std::expected<TrashedFile, std::string> move_to_trash(
        const std::filesystem::path& path) override {
        std::error_code error;
        std::filesystem::rename(path, folder_ / path.filename(), error);
        if (error)
            return std::unexpected(error.message());
        return {};
    }

  private:
    std::filesystem::path folder_;
};

// Starts each test with the original and its copy already linked in an initialised vault. tmp_ is
// declared first because platform_ is built from its root, and this also means it is destroyed
// last, after the manager and router that work on its files.
class ConflictResolution : public ::testing::Test {
  protected:
    ConflictResolution() : platform_(tmp_.root() / "trash"), context_{platform_, vault_} {
        register_app_commands(router_, context_);
        // Both files are written before init_vault is sent, so the first scan finds them together
        // and no refresh is needed.
        write_file(original_path(), kOriginal);
        write_file(copy_path(), kCopy);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failure
        // here is recorded with EXPECT.
        EXPECT_TRUE(router_.dispatch("init_vault", {{"tasksDir", tmp_.tasks()},
                                                    {"projectsDir", tmp_.projects()},
                                                    {"areasDir", tmp_.areas()}}));
    }

    std::string original_path() const { return task_path(tmp_, "pay-rent.md"); }
    std::string copy_path() const { return task_path(tmp_, kSyncthingName); }
    std::string original_id() const { return entity_id_for_path(original_path()); }
    std::string copy_id() const { return entity_id_for_path(copy_path()); }

    CommandResult call(std::string_view name, const json& args) {
        return router_.dispatch(name, args);
    }
    // Takes the named fields from the copy and leaves the others as the original has them. A
    // failed command marks the test as failed and gives a null value, so the missing result is
    // never read.
    json resolve(const std::vector<std::string>& take) {
        auto result = call("resolve_task_conflict",
                           {{"id", original_id()}, {"copyId", copy_id()}, {"take", take}});
        EXPECT_TRUE(result) << result.error().dump();
        // The writing flag has to be down again once the command has returned, whether it
        // succeeded or not.
        EXPECT_FALSE(vault_.writing_flag()->load());
        return result ? json(*result) : json();
    }

    TempVault tmp_;
    FolderTrashPlatform platform_;
    VaultManager vault_;
    AppContext context_;
    CommandRouter router_;
};

TEST_F(ConflictResolution, TheDifferenceListsFieldsAndTheBodyAsLines) {
    auto diff = call("get_task_conflict", {{"id", original_id()}, {"copyId", copy_id()}});
    ASSERT_TRUE(diff) << diff.error().dump();
    // Only fields that differ are listed, so status is absent. updated-at differs as well, but it
    // is not reported as a difference.
    const json expected_fields = json::parse(R"([
        {"field": "title", "original": "Pay rent", "copy": "Pay the rent"},
        {"field": "due", "original": "2024-03-01", "copy": "2024-03-05"}])");
    EXPECT_EQ(json((*diff)["fields"]), expected_fields);
    // The body is compared line by line: the shared line is marked "both" and the added one
    // "copy".
    const json expected_body = json::parse(R"([
        {"side": "both", "text": "Transfer to landlord."},
        {"side": "copy", "text": "Ask for a receipt."}])");
    EXPECT_EQ(json((*diff)["body"]), expected_body);
    EXPECT_EQ((*diff)["copy"]["path"], copy_path());

    // Only a linked copy can be compared or resolved.
    for (const char* command : {"get_task_conflict", "resolve_task_conflict"}) {
        // The original's own id belongs to a known task but not to a copy linked to it, so both
        // commands must refuse it.
        json args = {{"id", original_id()}, {"copyId", original_id()}, {"take", json::array()}};
        auto refused = call(command, args);
        ASSERT_FALSE(refused) << command;
        EXPECT_EQ(refused.error()["type"], "validationError");
    }
}

TEST_F(ConflictResolution, TakingTheCopysDueDateChangesOnlyThatLineAndTrashesTheCopy) {
    const json task = resolve({"due"});
    EXPECT_EQ(task["due"], "2024-03-05");
    EXPECT_EQ(task["title"], "Pay rent");
    EXPECT_TRUE(task["conflicts"].empty());

    const std::string text = read_file(original_path());
    // The expected text is made from the original's bytes with two edits, so comparing the whole
    // file shows up a change to the comment, the line order or the body.
    std::string expected = kOriginal;
    // 10 is the length of a date written as YYYY-MM-DD.
    expected.replace(expected.find("2024-03-01"), 10, "2024-03-05");
    // The new stamp depends on when the test runs, so its line is copied from the result into the
    // expected text. A later check makes sure that it is not the old stamp.
    const auto stamp = text.find("updated-at: ");
    ASSERT_NE(stamp, std::string::npos);
    const auto stamp_end = text.find('\n', stamp);
    const auto old_stamp = expected.find("updated-at: ");
    expected.replace(old_stamp, expected.find('\n', old_stamp) - old_stamp,
                     text.substr(stamp, stamp_end - stamp));
    EXPECT_EQ(text, expected);
    EXPECT_NE(text.substr(stamp, stamp_end - stamp), "updated-at: 2024-02-01T10:00:00Z");

    EXPECT_FALSE(std::filesystem::exists(copy_path()));
    // The copy is moved to the bin with its bytes unchanged, so it can still be recovered in full.
    EXPECT_EQ(read_file(tmp_.root() / "trash" / kSyncthingName), kCopy);
    EXPECT_EQ(vault_.list_tasks()->size(), 1u);
    EXPECT_TRUE(vault_.list_skipped_files()->empty());
}

TEST_F(ConflictResolution, KeepingTheWholeCopyOrTheWholeOriginal) {
    // A second copy waits its turn: copies are resolved one after another.
    const std::string second = task_path(tmp_, "pay-rent.sync-conflict-20240316-080000-ZZZZZZZ.md");
    write_file(second, "---\ntitle: Pay rent\nstatus: done\n---\n");
    ASSERT_TRUE(call("refresh_vault", json::object()));
    ASSERT_EQ(vault_.get_task(original_id())->conflicts.size(), 2u);

    // Read before resolving, since the copy is no longer linked afterwards and its body could not
    // be asked for.
    const std::string copy_body = vault_.get_task_conflict(original_id(), copy_id())->copy.body;
    // Naming every conflict field amounts to keeping the whole copy, body included.
    std::vector<std::string> every_field(std::begin(kConflictFields), std::end(kConflictFields));
    const json whole_copy = resolve(every_field);
    EXPECT_EQ(whole_copy["title"], "Pay the rent");
    EXPECT_EQ(whole_copy["due"], "2024-03-05");
    EXPECT_EQ(whole_copy["body"], copy_body);
    EXPECT_NE(copy_body.find("Ask for a receipt."), std::string::npos);
    // Resolving one copy leaves the other linked, so the count falls from two to one.
    EXPECT_EQ(whole_copy["conflicts"].size(), 1u);
    // The copy has no such comment, so even taking every field edits the original's text in place.
    EXPECT_NE(read_file(original_path()).find("# keep this comment"), std::string::npos);

    // Keeping the whole original writes nothing to it.
    const std::string before = read_file(original_path());
    auto kept = call(
        "resolve_task_conflict",
        {{"id", original_id()}, {"copyId", entity_id_for_path(second)}, {"take", json::array()}});
    ASSERT_TRUE(kept) << kept.error().dump();
    // The bytes are equal, so not even the updated-at stamp was renewed. The copy is still
    // removed.
    EXPECT_EQ(read_file(original_path()), before);
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_TRUE((*kept)["conflicts"].empty());

    auto unknown = call("resolve_task_conflict",
                        {{"id", original_id()}, {"copyId", copy_id()}, {"take", {"colour"}}});
    EXPECT_FALSE(unknown);
}

}  // namespace
}  // namespace pellix
