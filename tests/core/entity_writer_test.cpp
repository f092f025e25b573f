/*
 * Sends the vault's commands through the command router to real files in a temporary vault, then
 * compares the JSON answer, the bytes on disk and what a later read command returns from memory.
 * The base fixture joins vault, context and router; most tests first call init(), put files in
 * place and then go through ok() or error(), which also check that the writing flag is down again.
 * Changes by other programs are imitated by touching a file without a refresh, so that memory and
 * disk differ on purpose. Derived fixtures swap in the desktop platform's recycle bin, or fill the
 * vault with files that refer to one another for the rename tests.
 */
#include "vault/entity_writer.h"

#include "app/app_commands.h"
#include "core_platform.h"
#include "temp_vault.h"
#include "vault/entity_id.h"
#include "vault/front_matter.h"
#include "vault/yaml_document.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>

namespace pellix {
namespace {

using nlohmann::json;
using testing::read_file;
using testing::write_file;

// The vault, the router with every command, and real files below a temporary directory.
class WriterThroughRouter : public ::testing::Test {
  protected:
    // A null platform selects the fixture's own recording_; a derived fixture may pass another
    // one, which must outlive the fixture because platform_ is a reference to it.
    explicit WriterThroughRouter(Platform* platform = nullptr)
        : platform_(platform ? *platform : recording_), context_{platform_, vault_} {
        // Commands are registered before a vault is configured, so a test can call them without
        // init() and see how they fail in that state.
        register_app_commands(router_, context_);
    }

    // Configures the vault by its own command, as a client would, instead of calling the
    // VaultManager directly. Tests that check the unconfigured state run their first calls before
    // this.
    void init() {
        auto result = call("init_vault", {{"tasksDir", tmp_.tasks()},
                                          {"projectsDir", tmp_.projects()},
                                          {"areasDir", tmp_.areas()}});
        // A fatal assertion leaves just init(), not the test that called it. After a failure here
        // the test body goes on, and its later commands fail as well.
        ASSERT_TRUE(result) << result.error().dump();
    }

    // Gives back the raw result with no expectation on it. ok() and error() build on it; use it
    // directly where neither the outcome nor the writing flag should be checked for you.
    CommandResult call(std::string_view name, const json& args) {
        return router_.dispatch(name, args);
    }

    // Runs a command that must succeed and returns its answer. It uses EXPECT because ASSERT needs
    // a void function, so after a failure the caller goes on with a null json. The error text is
    // streamed just on failure, when result.error() exists.
    json ok(std::string_view name, const json& args) {
        auto result = call(name, args);
        EXPECT_TRUE(result) << name << ": " << result.error().dump();
        EXPECT_FALSE(vault_.writing_flag()->load()) << "the writing flag stays up";
        // Parentheses matter here: with braces, json{value} can build an array holding the value
        // instead of the value itself.
        return result ? json(*result) : json();
    }

    // The mirror of ok(): the command must fail, and its error comes back as JSON. Failures from
    // the vault are objects with a "type" field, while arguments refused earlier come back as a
    // plain string, which some tests check with is_string().
    json error(std::string_view name, const json& args) {
        auto result = call(name, args);
        EXPECT_FALSE(result) << name << " succeeded";
        EXPECT_FALSE(vault_.writing_flag()->load()) << "the writing flag stays up";
        return result ? json() : json(result.error());
    }

    std::filesystem::path task_path(std::string_view name) { return tmp_.root() / "tasks" / name; }

    // Puts a task file in place and rescans so that the vault knows it; returns its id.
    std::string put_task(std::string_view name, std::string_view text) {
        // The id comes from the path alone. Putting the same name again therefore yields the same
        // id with new content, which lets table tests reuse t.md, and an id is returned even for a
        // file that the scan skips as unreadable.
        write_file(task_path(name), text);
        EXPECT_TRUE(call("refresh_vault", json::object()));
        return entity_id_for_path(task_path(name).string());
    }

    // The top-level keys of a file's front matter, in order.
    static std::vector<std::string> keys_of(const std::filesystem::path& path) {
        // Both the front matter and the parsed document are used without a check, so call this
        // just for files whose front matter exists and parses. Pairs are walked in document order,
        // which makes the result suitable for checking where an edit put a key.
        auto doc = YamlDocument::parse(*split_front_matter(read_file(path)).front_matter);
        std::vector<std::string> keys;
        for (const auto& [key, value] : doc->root()->pairs)
            keys.push_back(key->value);
        return keys;
    }

    // Members are built in this order, and the references depend on it: recording_ exists before
    // platform_ may bind to it, and platform_ and vault_ exist before context_ takes them.
    testing::TempVault tmp_;
    testing::RecordingPlatform recording_;
    Platform& platform_;
    VaultManager vault_;
    AppContext context_;
    CommandRouter router_;
};

// Used with regex_match, so the whole string must fit: 2025-01-01T00:00:00Z passes, a fraction of
// a second or an offset such as +01:00 does not. It checks the shape, not the ranges, so a month
// of 99 would pass.
const std::regex kTimestamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");

TEST_F(WriterThroughRouter, CreateTaskNamesFilesFromTitlesInsideTheTasksDirectory) {
    init();
    // The order of the rows matters, since they share one directory. "***" leaves no usable
    // characters and takes untitled.md, so the row without a title gets untitled-1.md; three times
    // "Plan" gives plan, plan-1 and plan-2. Characters outside ASCII drop out, which turns "Été
    // 2025" into t-2025, and the dots and slashes of "../../escape" go too, so the file stays in
    // the tasks folder.
    const std::pair<json, std::string> cases[] = {
        {{{"title", "Buy Milk & Eggs!"}}, "buy-milk-eggs.md"},
        {{{"title", "  \xC3\x89t\xC3\xA9 2025  "}}, "t-2025.md"},
        {{{"title", "***"}}, "untitled.md"},
        {json::object(), "untitled-1.md"},
        {{{"title", "../../escape"}}, "escape.md"},
        {{{"title", "Plan"}}, "plan.md"},
        {{{"title", "Plan"}}, "plan-1.md"},
        {{{"title", "Plan"}}, "plan-2.md"},
    };
    for (const auto& [options, name] : cases) {
        const json task = ok("create_task", {{"options", options}});
        EXPECT_EQ(task["path"], (tmp_.root() / "tasks" / name).string()) << options.dump();
        EXPECT_TRUE(std::filesystem::exists(task_path(name))) << name;
    }
    // Eight creations must give eight records: a name collision may neither overwrite an earlier
    // task nor merge with it.
    EXPECT_EQ(ok("list_tasks", json::object()).size(), std::size(cases));
}

// The list's text, kept between calls, must always read as the list's own answer: after
// writes, outside edits and removals, and as the same error before a vault exists.
TEST_F(WriterThroughRouter, ListTasksTextIsTheListAnswerAtEveryRevision) {
    // run() builds the answer as JSON and run_text() gives the text that may be kept between
    // calls. Both get the same spec, so a difference between them comes from the kept text and not
    // from the command.
    const CommandSpec& list = *router_.find("list_tasks");
    const auto same_as_answer = [&](std::string_view step) {
        const CommandResult answer = CommandRouter::run(list, json::object());
        const TextResult text = CommandRouter::run_text(list, json::object());
        // The two must agree on success before either is dereferenced below. As this is inside a
        // lambda, a failure ends the current step and the test goes on with the next one.
        ASSERT_EQ(answer.has_value(), text.has_value()) << step;
        EXPECT_EQ(text ? **text : json_text(text.error()),
                  json_text(answer ? *answer : answer.error()))
            << step;
    };
    // With no vault both forms must fail, and with the same error text. The next step shows that
    // this error is not kept once the vault exists.
    same_as_answer("no vault");
    init();
    same_as_answer("empty vault");
    const std::string id = put_task(
        "caf\xC3\xA9.md", "---\ntitle: Caf\xC3\xA9 \"au lait\"\nstatus: inbox\n---\nBody\n");
    put_task("other.md", "---\ntitle: Other\nstatus: done\n---\n");
    same_as_answer("two tasks");
    const auto kept = CommandRouter::run_text(list, json::object());
    // A single star compares the handles, not the characters: equal handles mean that the second
    // call returned the very text of the first instead of writing it again.
    EXPECT_EQ(*kept, *CommandRouter::run_text(list, json::object())) << "written again unchanged";
    // A text let go at rest is written again, the same; a caller's copy stays whole.
    router_.forget_kept_texts();
    // kept still holds the first text, so the new one cannot take its address, and unequal handles
    // prove a rewrite. The double star then compares the characters, which must be the same.
    const auto rewritten = CommandRouter::run_text(list, json::object());
    EXPECT_NE(*kept, *rewritten) << "a new text";
    EXPECT_EQ(**kept, **rewritten);

    ok("update_task", {{"update", {{"id", id}, {"title", "Tea"}}}});
    same_as_answer("after a write");
    EXPECT_NE((*CommandRouter::run_text(list, json::object()))->find("Tea"), std::string::npos);
    // The file changes behind the vault's back, and the refresh is what makes the change visible.
    // A kept text that looked just at the vault's own writes would go stale here.
    write_file(task_path("other.md"), "---\ntitle: Changed outside\nstatus: ready\n---\n");
    ASSERT_TRUE(call("refresh_vault", json::object()));
    same_as_answer("after an outside edit");
    std::filesystem::remove(task_path("other.md"));
    ASSERT_TRUE(call("refresh_vault", json::object()));
    same_as_answer("after a removal");
    // Enough tasks that the text is written in runs on a pool and joined: the joins must
    // fall between records, in order, with nothing lost or doubled.
    for (int i = 0; i < 1000; ++i)
        write_file(task_path(fmt::format("bulk-{:04}.md", i)),
                   fmt::format("---\ntitle: Bulk \"{}\" \xC3\xA9\nstatus: inbox\n---\nLine\n", i));
    // Together with the one task left from before, the list now has 1001 records. The quotes and
    // the two-byte é in each title need care when written as JSON, so a join that cuts into a
    // record would show in the comparison.
    ASSERT_TRUE(call("refresh_vault", json::object()));
    same_as_answer("after many tasks");
}

TEST_F(WriterThroughRouter, CreateTaskWritesTheDocumentedLayout) {
    init();
    const json task =
        ok("create_task", {{"options", {{"title", "Buy milk"}, {"projectId", "Groceries"}}}});
    const std::string text = read_file(task_path("buy-milk.md"));
    // The time is not known beforehand, so the stamp is taken from the answer and the expected
    // file is built around it. Using it twice also checks that both keys carry one and the same
    // time.
    const std::string stamp = task["createdAt"];
    EXPECT_TRUE(std::regex_match(stamp, kTimestamp)) << stamp;
    // The whole file is compared, which fixes key order and quoting as well. The link needs its
    // quotes: a bare [[Groceries]] would be read by YAML as a list inside a list.
    EXPECT_EQ(text, "---\ntitle: Buy milk\nstatus: inbox\ncreated-at: " + stamp +
                        "\nupdated-at: " + stamp + "\nprojects:\n- '[[Groceries]]'\n---\n");
    EXPECT_EQ(task["updatedAt"], stamp);
    EXPECT_EQ(task["project"], "[[Groceries]]");
    // The task is fetched again without a refresh, so this compares the record put in memory by
    // the command with the answer it gave.
    EXPECT_EQ(ok("get_task", {{"id", task["id"]}}), task) << "memory holds what was written";
}

TEST_F(WriterThroughRouter, CreateTaskOptionsShapeTheFrontMatter) {
    init();
    struct Case {
        json options;
        json expected;  // fields of the returned task
        std::vector<std::string> keys;
    };
    // A link that is already in brackets is not wrapped again, and blanks around it are trimmed.
    // Dates are kept as typed, so 20250115 gains no hyphens. A task created as done gets no
    // completed-at; compare the update tests, where an edit of a done task adds one.
    const Case cases[] = {
        {{{"title", "A"}, {"projectId", "[[Groceries]]"}},
         {{"project", "[[Groceries]]"}},
         {"title", "status", "created-at", "updated-at", "projects"}},
        {{{"title", "B"}, {"projectId", "  [[Groceries]] "}, {"areaId", "Home"}},
         {{"project", "[[Groceries]]"}, {"area", "[[Home]]"}},
         {"title", "status", "created-at", "updated-at", "projects", "area"}},
        {{{"title", "C"}, {"status", "done"}, {"due", "20250115"}, {"deferUntil", "2025-01-10"}},
         {{"status", "done"}, {"completedAt", nullptr}, {"due", "20250115"}},
         {"title", "status", "created-at", "updated-at", "due", "defer-until"}},
    };
    for (const auto& c : cases) {
        const json task = ok("create_task", {{"options", c.options}});
        // Just the listed fields are compared. task is const, and looking up an absent key in a
        // const json object is not allowed, so a row may name only fields the answer has,
        // including those that are null.
        for (const auto& [key, value] : c.expected.items())
            EXPECT_EQ(task[key], value) << c.options.dump() << " " << key;
        // The exact list of keys shows that options which were not given leave no empty keys
        // behind, and that the optional keys come after the four a new task starts with.
        EXPECT_EQ(keys_of(task["path"].get<std::string>()), c.keys) << c.options.dump();
    }
}

TEST_F(WriterThroughRouter, CreateProjectWritesOnlyWhatIsGiven) {
    init();
    const json bare = ok("create_project", {{"options", {{"title", "Alpha/Beta"}}}});
    // The slash drops out without leaving a hyphen, so "Alpha/Beta" becomes alphabeta.md, while
    // the title inside the file keeps it. Hyphens come from the blanks in a title.
    EXPECT_EQ(bare["path"], (tmp_.root() / "projects" / "alphabeta.md").string());
    EXPECT_EQ(read_file(bare["path"].get<std::string>()), "---\ntitle: Alpha/Beta\n---\n");
    EXPECT_EQ(bare["status"], nullptr);

    // Unlike a task, a new project gets neither a default status nor timestamps, so the file has
    // the five given keys and nothing else.
    const json full = ok("create_project", {{"options",
                                             {{"title", "Gamma"},
                                              {"status", "ready"},
                                              {"areaId", "Home"},
                                              {"description", "yes"},
                                              {"startDate", "2025-01-01"}}}});
    EXPECT_EQ(read_file(full["path"].get<std::string>()),
              "---\ntitle: Gamma\nstatus: ready\narea: '[[Home]]'\ndescription: yes\n"
              "start-date: 2025-01-01\n---\n");
    EXPECT_EQ(ok("get_project", {{"id", full["id"]}}), full);
    EXPECT_TRUE(error("create_project", {{"options", json::object()}}).is_string())
        << "a project needs a title";
}

// Runs one update on one small file per row. What is under test is that an edit changes the lines
// of its own keys and leaves the order, comments and spelling of the others as the user wrote
// them.
TEST_F(WriterThroughRouter, UpdateTaskEditsKeysInPlace) {
    init();
    struct Case {
        std::string name;
        std::string file;
        // Sent without an id, which the loop adds. An empty string clears due and project, so that
        // their keys go, but for a title it is a value of its own and is stored as ''.
        json update;
        // The complete list of keys in file order. New keys go to the end, with updated-at after
        // the edited field and completed-at last. completed-at depends on the status after the
        // edit, not on a change of status: giving a new title to a file that is already done adds
        // it, and leaving done does not take it away.
        std::vector<std::string> keys;
        // Fragments may span several lines, and then they also check that these lines are still
        // next to each other in the file.
        std::vector<std::string> contains;  // lines the new file holds
        std::vector<std::string> lacks;     // texts the new file no longer holds
    };
    // Two groups need YAML knowledge. A "|+" scalar owns the blank lines that follow it, so
    // removing due but leaving its blank line would give notes a second one and change its value.
    // An alias needs its anchor: when title: &t Old is replaced, same: *t is written out as Old;
    // when due: &d is removed, copy, the first alias, takes over the anchor and its value, so
    // other can stay *d.
    const Case cases[] = {
        {"a removed key's lines go and the other keys stay where they are",
         "---\ntitle: T\nstatus: inbox\ndue: 2025-01-01\narea: '[[W]]'\npriority: 3\n---\n",
         {{"due", ""}},
         {"title", "status", "area", "priority", "updated-at"},
         {"status: inbox\narea: '[[W]]'\npriority: 3\n"},
         {"due:"}},
        {"a removed key takes the blank lines after it when a kept block scalar would grow",
         "---\ntitle: T\nstatus: inbox\nnotes: |+\n  x\n\ndue: 2025-01-01\n\npriority: 3\n---\n",
         {{"due", ""}},
         {"title", "status", "notes", "priority", "updated-at"},
         {"notes: |+\n  x\n\npriority: 3\n"},
         {"due:"}},
        {"an empty project removes the projects list",
         "---\ntitle: T\nstatus: inbox\nprojects:\n- '[[A]]'\n- '[[B]]'\n---\n",
         {{"project", ""}},
         {"title", "status", "updated-at"},
         {},
         {"projects"}},
        {"a project replaces the whole list",
         "---\ntitle: T\nstatus: inbox\nprojects: ['[[A]]', '[[B]]']\n---\n",
         {{"project", "C"}},
         {"title", "status", "projects", "updated-at"},
         {"projects:\n- '[[C]]'\n"},
         {"[[A]]"}},
        {"an empty title is stored as empty",
         "---\ntitle: T\nstatus: inbox\n---\n",
         {{"title", ""}},
         {"title", "status", "updated-at"},
         {"title: ''\n"},
         {}},
        {"done adds completed-at",
         "---\ntitle: T\nstatus: inbox\n---\n",
         {{"status", "done"}},
         {"title", "status", "updated-at", "completed-at"},
         {"status: done\n"},
         {}},
        {"a title change on a done file adds completed-at",
         "---\ntitle: T\nstatus: done\n---\n",
         {{"title", "U"}},
         {"title", "status", "updated-at", "completed-at"},
         {},
         {}},
        {"leaving done keeps completed-at",
         "---\ntitle: T\nstatus: done\ncompleted-at: 2025-01-01T00:00:00Z\n---\n",
         {{"status", "ready"}},
         {"title", "status", "completed-at", "updated-at"},
         {"completed-at: 2025-01-01T00:00:00Z\n"},
         {}},
        {"an alias keeps its value when the anchored key is replaced",
         "---\ntitle: &t Old\nstatus: inbox\nsame: *t\n---\n",
         {{"title", "New"}},
         {"title", "status", "same", "updated-at"},
         {"title: New\n", "same: Old\n"},
         {"*t"}},
        {"an alias keeps its value when the anchored key is removed",
         "---\ntitle: T\nstatus: inbox\ndue: &d 2025-01-01\ncopy: *d\nother: *d\n---\n",
         {{"due", ""}},
         {"title", "status", "copy", "other", "updated-at"},
         {"copy: &d 2025-01-01\n", "other: *d\n"},
         {"due"}},
        {"unknown keys and comments survive",
         "---\ntitle: T # note\nstatus: inbox\ntags: [a, b]\n# kept\n---\nBody\n",
         {{"area", "Home"}},
         {"title", "status", "tags", "area", "updated-at"},
         {"---\ntitle: T # note\nstatus: inbox\ntags: [a, b]\n# kept\narea: '[[Home]]'\n",
          "---\nBody\n"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row overwrites the same file, and the rescan inside put_task replaces the record
        // the previous row left in memory.
        const std::string id = put_task("t.md", c.file);
        json update = c.update;
        update["id"] = id;
        const json task = ok("update_task", {{"update", update}});
        EXPECT_EQ(keys_of(task_path("t.md")), c.keys);
        const std::string text = read_file(task_path("t.md"));
        // A plain search over the whole file, body included, so the texts in a row must not occur
        // elsewhere by chance.
        for (const auto& line : c.contains)
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        for (const auto& gone : c.lacks)
            EXPECT_EQ(text.find(gone), std::string::npos) << gone << "\n" << text;
        // The record in memory must equal the answer without a refresh; otherwise the next read
        // would show a state that the edit did not return.
        EXPECT_EQ(ok("get_task", {{"id", id}}), task);
    }
}

// A repeated key makes a file unreadable, so no edit can clear one copy and leave the other.
TEST_F(WriterThroughRouter, ClearingAFieldLeavesNoCopyOfIt) {
    init();
    // The two copies of due have different values, so clearing just the first would let the second
    // one come back as the task's date.
    const std::string twice =
        "---\ntitle: T\nstatus: inbox\ndue: 2025-01-01\nnote: x\ndue: 2025-02-02\n---\n";
    // put_task derives the id from the path, so there is an id to ask for although the scan took
    // no record from this file.
    const std::string hidden = put_task("twice.md", twice);
    EXPECT_EQ(error("get_task", {{"id", hidden}})["type"], "entityNotFound")
        << "the scan skips the file with its warning";

    // Listed before another program repeated the key: the front matter no longer reads as the
    // file the vault knew, so the edit refuses and writes nothing.
    const std::string id = put_task("t.md", "---\ntitle: T\nstatus: inbox\ndue: 2025-01-01\n---\n");
    // There is no refresh after this write. The vault still holds the readable record, so the
    // update gets past the lookup and must notice the repeated key when it reads the file.
    write_file(task_path("t.md"), twice);
    const json refused = error("update_task", {{"update", {{"id", id}, {"due", ""}}}});
    EXPECT_EQ(refused["type"], "conflict");
    EXPECT_EQ(read_file(task_path("t.md")), twice);

    // Same path, so the id from above is valid again, now for a readable file. This shows that the
    // refusal was about the content and left nothing behind that blocks later edits.
    put_task("t.md", "---\ntitle: T\nstatus: inbox\ndue: 2025-01-01\n---\n");
    EXPECT_TRUE(ok("update_task", {{"update", {{"id", id}, {"due", ""}}}})["due"].is_null());
    EXPECT_EQ(read_file(task_path("t.md")).find("due"), std::string::npos);
}

TEST_F(WriterThroughRouter, UpdateTaskBodyAloneKeepsUpdatedAt) {
    init();
    const std::string id = put_task(
        "t.md", "---\ntitle: T\nstatus: inbox\nupdated-at: 2020-01-01T00:00:00Z\n---\nold");
    // The stamp from 2020 makes any restamping visible, since a fresh one could not equal it. A
    // body edit leaves the front matter alone, while a change of a field sets updated-at.
    const json task = ok("update_task", {{"update", {{"id", id}, {"body", "new\nbody"}}}});
    EXPECT_EQ(task["updatedAt"], "2020-01-01T00:00:00Z");
    EXPECT_EQ(task["body"], "new\nbody");
    ok("update_task", {{"update", {{"id", id}, {"body", ""}}}});
    // Clearing the body leaves the file ending with the closing fence and its newline, with no
    // blank line after it.
    EXPECT_EQ(read_file(task_path("t.md")),
              "---\ntitle: T\nstatus: inbox\nupdated-at: 2020-01-01T00:00:00Z\n---\n");
    EXPECT_EQ(ok("update_task", {{"update", {{"id", id}}}})["body"], "")
        << "an empty update returns the file as it is";
}

TEST_F(WriterThroughRouter, UpdateOfFieldsAndBodyLandsAsOneFile) {
    init();
    const std::string id = put_task("t.md", "---\ntitle: T\nstatus: inbox\n---\nold");
    const json task =
        ok("update_task", {{"update", {{"id", id}, {"status", "ready"}, {"body", "new"}}}});
    EXPECT_EQ(task["status"], "ready");
    EXPECT_EQ(task["body"], "new");
    const std::string text = read_file(task_path("t.md"));
    EXPECT_NE(text.find("status: ready\n"), std::string::npos) << text;
    // The end is checked apart from the status line because the new updated-at between them is not
    // known here. The old body had no final newline, and none is added to the new one.
    EXPECT_TRUE(text.ends_with("---\nnew")) << text;
}

TEST_F(WriterThroughRouter, UpdateProjectWritesTimestampsItDoesNotExpose) {
    init();
    // Written by hand because put_task serves just the tasks folder; the refresh that follows is
    // what gives the vault its record.
    write_file(tmp_.root() / "projects" / "p.md", "---\ntitle: P\nstatus: ready\n---\n");
    ok("refresh_vault", json::object());
    const std::string id = entity_id_for_path((tmp_.root() / "projects" / "p.md").string());
    const json project =
        ok("update_project", {{"update", {{"id", id}, {"status", "done"}, {"area", "Home"}}}});
    EXPECT_EQ(project["area"], "[[Home]]");
    // The answer for a project does not show these two stamps, so the file is the place to check
    // them. Both are appended after the new area key, in the same order as for a task.
    EXPECT_EQ(keys_of(tmp_.root() / "projects" / "p.md"),
              (std::vector<std::string>{"title", "status", "area", "updated-at", "completed-at"}));
    // Clearing one key and adding another in one update: area goes, description lands at the end,
    // and both stamps keep their places instead of being removed and added again.
    ok("update_project", {{"update", {{"id", id}, {"area", ""}, {"description", "d"}}}});
    EXPECT_EQ(
        keys_of(tmp_.root() / "projects" / "p.md"),
        (std::vector<std::string>{"title", "status", "updated-at", "completed-at", "description"}));
}

TEST_F(WriterThroughRouter, FailuresAreTypedAndLeaveFilesAndMemoryAlone) {
    EXPECT_EQ(error("update_task", {{"update", {{"id", "x"}, {"title", "T"}}}})["type"],
              "notConfigured");
    init();
    // The update changes nothing, yet an unknown id is still an error, so the lookup comes before
    // any shortcut for an empty update. The comparison covers the whole object and so fixes its
    // field names, entity_type with an underscore included.
    const json unknown = error("update_task", {{"update", {{"id", "0000000000000000"}}}});
    EXPECT_EQ(
        unknown,
        json({{"type", "entityNotFound"}, {"entity_type", "Task"}, {"id", "0000000000000000"}}));
    EXPECT_EQ(error("update_project", {{"update", {{"id", "x"}}}})["entity_type"], "Project");
    EXPECT_EQ(error("update_task", {{"update", {{"id", "x"}, {"status", "Done"}}}}).type(),
              json::value_t::string)
        << "an unknown status spelling is rejected before the vault";
    EXPECT_TRUE(error("delete_task", {{"id", "x"}}).is_string()) << "permanent is required";

    // A key that is a list is no field, but the file stays editable and keeps it.
    const std::string odd = "---\ntitle: T\nstatus: inbox\n? [complex, key]\n: v\n---\nBody";
    // The list used as a key has to survive as written, and the new due line goes after it. The
    // value "x" also shows that due is stored as given and not checked for being a date.
    const std::string odd_id = put_task("odd.md", odd);
    EXPECT_EQ(ok("update_task", {{"update", {{"id", odd_id}, {"due", "x"}}}})["due"], "x");
    EXPECT_TRUE(read_file(task_path("odd.md"))
                    .starts_with("---\ntitle: T\nstatus: inbox\n? [complex, key]\n: v\ndue: x\n"));

    // Removed by another program since the last scan.
    const std::string id = put_task("gone.md", "---\ntitle: G\nstatus: inbox\n---\n");
    // Without a refresh the vault still knows the task, so the failures below come from the file
    // system and not from the lookup. An update says fileNotFound, while a delete reports a
    // writeError.
    std::filesystem::remove(task_path("gone.md"));
    EXPECT_EQ(error("update_task", {{"update", {{"id", id}, {"title", "New"}}}}),
              json({{"type", "fileNotFound"}, {"path", task_path("gone.md").string()}}));
    const json deleted = error("delete_task", {{"id", id}, {"permanent", true}});
    EXPECT_EQ(deleted["type"], "writeError");
    // Just the start is compared, because the rest of the message is not fixed by this test.
    EXPECT_TRUE(deleted["message"].get<std::string>().starts_with("Failed to delete: "));
    EXPECT_EQ(ok("get_task", {{"id", id}})["title"], "G") << "memory keeps it until a refresh";

    // A recycle bin that refuses keeps both the file and the record.
    const std::string kept = put_task("kept.md", "---\ntitle: K\nstatus: inbox\n---\n");
    // The recording platform has no recycle bin. The file must not be deleted for good as a
    // fallback, and the record may leave memory just when the file has really gone.
    const json refused_trash = error("delete_task", {{"id", kept}, {"permanent", false}});
    EXPECT_EQ(refused_trash["message"], "Failed to move to trash: no recycle bin here");
    EXPECT_TRUE(std::filesystem::exists(task_path("kept.md")));
    EXPECT_EQ(ok("get_task", {{"id", kept}})["title"], "K");
}

TEST_F(WriterThroughRouter, TextWritesNeverOverwriteAnOutsideEditNotYetRead) {
    init();
    const std::string id = put_task("t.md", "---\ntitle: T\nstatus: inbox\n---\nmine");
    // Another program rewrites the file; the vault has not read it again yet.
    const std::string theirs = "---\ntitle: Theirs\nstatus: inbox\n---\ntheirs";
    // No refresh follows, so memory says "mine" while the disk says "theirs". These updates carry
    // no expected text, so the vault's last reading is what the disk is held against.
    write_file(task_path("t.md"), theirs);

    struct Case {
        const char* what;
        json update;
    };
    // The third row mixes a body with a status. A status alone would be merged, but the update is
    // taken as a whole: the refused body takes the status with it, and the file stays byte for
    // byte as the other program left it.
    for (const Case& c : {Case{"body", {{"body", "typed"}}}, Case{"title", {{"title", "Typed"}}},
                          Case{"body with a field", {{"body", "typed"}, {"status", "ready"}}}}) {
        json update = c.update;
        update["id"] = id;
        const json refused = error("update_task", {{"update", update}});
        EXPECT_EQ(refused["type"], "conflict") << c.what;
        EXPECT_EQ(refused["path"], task_path("t.md").string()) << c.what;
        EXPECT_EQ(read_file(task_path("t.md")), theirs) << c.what;
    }

    // A field edit changes only its own line, so it keeps the other program's text.
    EXPECT_EQ(ok("update_task", {{"update", {{"id", id}, {"status", "ready"}}}})["body"], "theirs");
    // Once read, the text is the user's to replace.
    EXPECT_EQ(ok("update_task", {{"update", {{"id", id}, {"body", "typed"}}}})["body"], "typed");
}

TEST_F(WriterThroughRouter, TextWritesHoldToTheTextTheEditStartedFrom) {
    init();
    const std::string id = put_task("t.md", "---\ntitle: T\nstatus: inbox\n---\nmine");
    // Takes the fields by value, so adding the id does not touch the caller's object, and wraps
    // them in the "update" argument that the command expects.
    const auto update = [&](json fields) {
        fields["id"] = id;
        return json{{"update", fields}};
    };
    // The editor started from the text on disk: its write goes through.
    EXPECT_EQ(ok("update_task", update({{"body", "typed"}, {"expectedBody", "mine"}}))["body"],
              "typed");
    EXPECT_EQ(ok("update_task", update({{"title", "T2"}, {"expectedTitle", "T"}}))["title"], "T2");

    // Another program rewrites the file and the vault reads it (a field edit reads the file
    // back) before the editor has seen it: the editor's write is still refused.
    const std::string theirs = "---\ntitle: Theirs\nstatus: inbox\n---\ntheirs";
    write_file(task_path("t.md"), theirs);
    // The status does not change, but the update reads the file back into memory. From here on
    // memory and disk agree, so just the expected text sent by the editor can reveal that it
    // started from something older.
    EXPECT_EQ(ok("update_task", update({{"status", "inbox"}}))["body"], "theirs");
    // Taken after the field edit, which may have changed the front matter, so theirs is no longer
    // the right text to compare with.
    const std::string on_disk = read_file(task_path("t.md"));
    // On disk are the title "Theirs" and the body "theirs", while the editor still expects "T2"
    // and "typed". Each field is held against its own expectation.
    for (const json& fields : {json{{"body", "typed again"}, {"expectedBody", "typed"}},
                               json{{"title", "T3"}, {"expectedTitle", "T2"}}}) {
        EXPECT_EQ(error("update_task", update(fields))["type"], "conflict") << fields.dump();
        EXPECT_EQ(read_file(task_path("t.md")), on_disk) << fields.dump();
    }
    // Having seen the outside text, the editor may replace it.
    EXPECT_EQ(
        ok("update_task", update({{"body", "mine again"}, {"expectedBody", "theirs"}}))["body"],
        "mine again");

    // An editor expects the text it sent last, which may read back a little differently
    // (blank lines at the ends, line endings): its next keystroke must still go through.
    std::string title = "Theirs", body = "mine again";
    // Every row sends the previous row's title as the expected one, so the chain breaks at the
    // first title that does not survive being written and read. The samples have blanks at the
    // ends or characters with a meaning in YAML, such as a colon, a hash or quotes.
    for (const char* text : {"Trailing space ", " leading", "colon: here", "#hash", "'quoted'",
                             "\"double\"", "- dash", "[[Link]]", "tab\there", "ünïcödé"}) {
        SCOPED_TRACE(json(text).dump());
        const json wrote = ok("update_task", update({{"title", text}, {"expectedTitle", title}}));
        EXPECT_EQ(wrote["title"], text);
        title = text;
    }
    // The body that comes back is not compared, since it may differ at its ends or in its line
    // endings. What counts is that the next row, which expects the text exactly as sent, is not
    // refused. One row looks like front matter itself and must stay body text.
    for (const char* text : {"", "\nleading newline", "trailing newlines\n\n", "  indented",
                             "---\nlooks like front matter\n---\n", "crlf\r\nline", "x"}) {
        SCOPED_TRACE(json(text).dump());
        ok("update_task", update({{"body", text}, {"expectedBody", body}}));
        body = text;
    }
}

TEST_F(WriterThroughRouter, DeletePermanentlyRemovesFileAndRecord) {
    init();
    const json task = ok("create_task", {{"options", {{"title", "Bye"}}}});
    ok("delete_task", {{"id", task["id"]}, {"permanent", true}});
    EXPECT_FALSE(std::filesystem::exists(task["path"].get<std::string>()));
    // No refresh comes between, so the command itself must have dropped the record along with the
    // file.
    EXPECT_EQ(error("get_task", {{"id", task["id"]}})["type"], "entityNotFound");
}

// The desktop platform's real recycle bin, kept inside the test's own data directory.
class WriterWithRealTrash : public WriterThroughRouter {
  protected:
    // The base class is built before any member of this one, so the platform has to come from a
    // static function; a member could not be handed to the base in a usable state.
    WriterWithRealTrash() : WriterThroughRouter(&core_platform()) {}
    static CorePlatform& core_platform() {
        // One instance serves every test of this fixture. The callback takes an event name and its
        // payload and ignores both, as nothing here looks at events.
        static CorePlatform platform([](std::string_view, const nlohmann::json&) {});
        return platform;
    }
};

TEST_F(WriterWithRealTrash, DeleteMovesTheFileToTheRecycleBin) {
#ifndef _WIN32
    const std::filesystem::path data_home = tmp_.root() / "data-home";
    std::filesystem::create_directories(data_home);
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards old is
    // used just to tell whether the variable was set at all.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
#endif

    init();
    const json task = ok("create_task", {{"options", {{"title", "Trash me"}}}});
    ok("delete_task", {{"id", task["id"]}, {"permanent", false}});
    EXPECT_FALSE(std::filesystem::exists(task_path("trash-me.md")));
    EXPECT_TRUE(ok("list_tasks", json::object()).empty());

#ifndef _WIN32  // the Windows recycle bin is the system's own, with no folder to look into
    EXPECT_TRUE(std::filesystem::exists(data_home / "Trash" / "files" / "trash-me.md"));
    // A variable that was unset must be unset again, not set to an empty string, or later tests in
    // this process would see a different environment.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
#endif
}

// Lines of `after` that are not in `before` at the same place, and the other way round: what
// a diff of the two texts would show, for files whose line count an edit keeps.
std::vector<std::string> changed_lines(const std::string& before, const std::string& after) {
    // Splits at newlines without keeping them. "a\nb\n" gives a and b with no empty line at the
    // end, and a last line without a newline is still taken, because substr accepts npos as its
    // length.
    const auto split = [](const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? end : end - start);
            if (!line.starts_with("updated-at:"))  // every edit stamps it, maybe as a new line
                lines.push_back(std::move(line));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    };
    const auto a = split(before);
    const auto b = split(after);
    std::vector<std::string> out;
    // Lines are paired by position, so one inserted line would make the lines after it count as
    // changed. That is why the stamp lines are left out before the pairing. The shorter text is
    // filled up with empty lines.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "";
        const std::string y = i < b.size() ? b[i] : "";
        if (x != y)
            out.push_back(x + " => " + y);
    }
    return out;
}

// Whether every changed line is the expected reference line or the `updated-at` stamp.
void expect_only_reference_changed(const std::string& before, const std::string& after,
                                   const std::string& from, const std::string& to) {
    // Without this flag a file that was not rewritten at all would pass, because the loop below
    // would have nothing to look at.
    bool saw_reference = false;
    for (const std::string& line : changed_lines(before, after)) {
        if (line.starts_with("updated-at:") || line.find(" => updated-at:") != std::string::npos)
            continue;
        EXPECT_EQ(line, from + " => " + to);
        saw_reference = true;
    }
    EXPECT_TRUE(saw_reference) << "no reference line changed in:\n" << after;
}

// A vault with an area, projects and tasks referring to it in every form.
class RenameThroughRouter : public WriterThroughRouter {
  protected:
    void SetUp() override {
        init();
        put(tmp_.root() / "areas" / "home.md", "---\ntitle: Home\n---\nAbout home\n");
        // A title that begins with "Home". It catches a rename that matches by prefix instead of
        // by the whole name.
        put(tmp_.root() / "areas" / "homework.md", "---\ntitle: Homework\n---\n");
        put(project("kitchen.md"),
            "---\ntitle: Kitchen\n# where it lives\narea: '[[Home]]'\nstatus: ready\n---\n");
        put(project("garden.md"), "---\ntitle: Garden\narea: \"[[Home|house and yard]]\"\n---\n");
        put(project("essays.md"), "---\ntitle: Essays\narea: '[[Homework]]'\n---\n");
        put(task_path("plain.md"), "---\ntitle: Plain\nstatus: ready\narea: Home\n---\nBody\n");
        put(task_path("path.md"), "---\ntitle: Path\narea: '[[areas/Home]]'\nstatus: ready\n---\n");
        put(task_path("file.md"), "---\ntitle: File\narea: Home.md\nstatus: ready\n---\n");
        put(task_path("part.md"),
            "---\ntitle: Part\narea: \"[[Home#Chores]]\"\nstatus: ready\n---\n");
        put(task_path("other.md"), "---\ntitle: Other\narea: '[[Homework]]'\nstatus: ready\n---\n");
        // The two items take their place in a list with its own indentation, one of them with an
        // alias, for the project rename. No area is named here, so the area rename has to leave
        // this file alone.
        put(task_path("lists.md"),
            "---\ntitle: Lists\nstatus: ready\nprojects:\n  - '[[Kitchen]]'\n  - "
            "'[[Garden|g]]'\n---\n");
        ASSERT_TRUE(call("refresh_vault", json::object()));
        // Scanning must not write. Checking it here makes sure that later differences from
        // originals_ come from the command under test.
        for (const auto& [path, text] : originals_)
            ASSERT_EQ(read_file(path), text);
    }

    // Writes a file and remembers its text as the state before the command. Files changed without
    // put() keep their old entry in originals_.
    void put(const std::filesystem::path& path, std::string_view text) {
        write_file(path, text);
        originals_[path] = std::string(text);
    }
    std::filesystem::path project(std::string_view name) { return tmp_.root() / "projects" / name; }
    static std::string id_of(const std::filesystem::path& path) {
        return entity_id_for_path(path.string());
    }

    std::map<std::filesystem::path, std::string> originals_;
};

TEST_F(RenameThroughRouter, RenamingAnAreaRewritesEachReferenceInItsOwnForm) {
    const json answer = ok("rename_entity", {{"entityType", "area"},
                                             {"id", id_of(tmp_.root() / "areas" / "home.md")},
                                             {"title", "House"}});
    EXPECT_EQ(answer["entity"]["title"], "House");
    EXPECT_EQ(answer["entity"]["path"], (tmp_.root() / "areas" / "home.md").string())
        << "a file named by the user keeps its name";
    // Four tasks name the area: plain, path, file and part. The two projects are kitchen and
    // garden; Homework and the project list are not counted.
    EXPECT_EQ(answer["tasks"].size(), 4u);
    EXPECT_EQ(answer["projects"].size(), 2u);

    // Checks that in this file one kind of line changed, from exactly one text to another, apart
    // from the stamp. The comment line in kitchen.md is covered by this too.
    const auto check = [&](const std::filesystem::path& path, const std::string& from,
                           const std::string& to) {
        SCOPED_TRACE(path.string());
        expect_only_reference_changed(originals_[path], read_file(path), from, to);
    };
    check(tmp_.root() / "areas" / "home.md", "title: Home", "title: House");
    check(project("kitchen.md"), "area: '[[Home]]'", "area: '[[House]]'");
    // The alias after the bar is the user's wording and stays. The quotes do change: a rewritten
    // link gets single quotes even where it had double ones, while a plain value such as Home
    // stays plain.
    check(project("garden.md"), "area: \"[[Home|house and yard]]\"",
          "area: '[[House|house and yard]]'");
    check(task_path("plain.md"), "area: Home", "area: House");
    check(task_path("path.md"), "area: '[[areas/Home]]'", "area: '[[areas/House]]'");
    check(task_path("file.md"), "area: Home.md", "area: House.md");
    check(task_path("part.md"), "area: \"[[Home#Chores]]\"", "area: '[[House#Chores]]'");
    // Equal bytes also mean that no updated-at was added, so files without a reference are not
    // written at all.
    for (const auto& untouched : {project("essays.md"), task_path("other.md"),
                                  task_path("lists.md"), tmp_.root() / "areas" / "homework.md"})
        EXPECT_EQ(read_file(untouched), originals_[untouched]) << untouched;

    // Memory holds what the files hold, without a refresh.
    EXPECT_EQ(ok("get_task", {{"id", id_of(task_path("plain.md"))}})["area"], "House");
    EXPECT_EQ(ok("get_project", {{"id", id_of(project("garden.md"))}})["area"],
              "[[House|house and yard]]");
}

TEST_F(RenameThroughRouter, RenamingAProjectRewritesEveryListItemNamingIt) {
    ok("rename_entity",
       {{"entityType", "project"}, {"id", id_of(project("garden.md"))}, {"title", "Kitchen"}});
    // The new title is another project's: both items now name it, as the user asked.
    EXPECT_EQ(read_file(project("garden.md")).substr(0, 21), "---\ntitle: Kitchen\nar");
    // Garden's item becomes [[Kitchen|g]] beside the existing [[Kitchen]]. Two entities may share
    // a title, and the equal items are neither merged nor dropped.
    const std::string lists = read_file(task_path("lists.md"));
    // The list keeps its indentation, so the item left alone keeps its line.
    EXPECT_NE(lists.find("  - '[[Kitchen]]'\n  - '[[Kitchen|g]]'\n"), std::string::npos) << lists;

    // A title equal to another entity's file name touches nothing of that entity.
    ok("rename_entity",
       {{"entityType", "project"}, {"id", id_of(project("kitchen.md"))}, {"title", "essays"}});
    // References go by title here: renaming kitchen.md to "essays" must not touch essays.md, whose
    // title is "Essays", nor move the renamed project onto that file name.
    EXPECT_EQ(read_file(project("essays.md")), originals_[project("essays.md")]);
    EXPECT_TRUE(std::filesystem::exists(project("kitchen.md")));
}

TEST_F(RenameThroughRouter, AFileThatCannotBeRewrittenPutsEveryOtherBack) {
    // A folder where a task file was: the vault still holds the task, but it cannot be written.
    std::filesystem::remove(task_path("path.md"));
    // A folder makes the path exist without being a file that can be read or replaced. There is no
    // refresh, so the rename still counts this task among those to rewrite and fails on it.
    std::filesystem::create_directory(task_path("path.md"));
    const json failed = error("rename_entity", {{"entityType", "area"},
                                                {"id", id_of(tmp_.root() / "areas" / "home.md")},
                                                {"title", "House"}});
    const std::string message = failed["message"].get<std::string>();
    EXPECT_NE(message.find(task_path("path.md").string()), std::string::npos) << message;
    // The message has to name the files that were restored as well as the one that failed, so the
    // user knows the state of the vault. The area itself is the first of them.
    EXPECT_NE(message.find("Put back: " + (tmp_.root() / "areas" / "home.md").string()),
              std::string::npos)
        << message;
    // Whole texts are compared, so the stamps written by the rename must be gone too. path.md is
    // left out because it is now a folder.
    for (const auto& [path, text] : originals_) {
        if (path != task_path("path.md")) {
            EXPECT_EQ(read_file(path), text) << path << " is left half-renamed";
        }
    }
    // Memory has to go back along with the files, for the renamed area and for the tasks that
    // refer to it, without waiting for a refresh.
    EXPECT_EQ(ok("get_area", {{"id", id_of(tmp_.root() / "areas" / "home.md")}})["title"], "Home");
    EXPECT_EQ(ok("get_task", {{"id", id_of(task_path("plain.md"))}})["area"], "Home");
}

TEST_F(RenameThroughRouter, RefusesAnEmptyTitleATitleLinksCannotNameAndTasks) {
    const std::string area = id_of(tmp_.root() / "areas" / "home.md");
    // "[[Home]]" rewritten to "[[Home|Garden]]" would name Home again, aliased, and so on.
    for (const char* title : {"  ", "Home|Garden", "C# notes", "See [[x", "a]]b"})
        EXPECT_EQ(error("rename_entity",
                        {{"entityType", "area"}, {"id", area}, {"title", title}})["type"],
                  "validationError")
            << title;
    EXPECT_TRUE(
        error("rename_entity",
              {{"entityType", "task"}, {"id", id_of(task_path("plain.md"))}, {"title", "X"}})
            .is_string());
    // The id exists, but as an area. The lookup goes by the given type, so a wrong pair of type
    // and id cannot rename something else.
    EXPECT_EQ(
        error("rename_entity", {{"entityType", "project"}, {"id", area}, {"title", "X"}})["type"],
        "entityNotFound");
    // Each refusal above has to come before the first write, so even the stamps are unchanged.
    for (const auto& [path, text] : originals_)
        EXPECT_EQ(read_file(path), text);
}

TEST_F(RenameThroughRouter, DeletingKeepsTheReferencesThatPointedThere) {
    const std::string area = id_of(tmp_.root() / "areas" / "home.md");
    ok("delete_area", {{"id", area}, {"permanent", true}});
    ok("delete_project", {{"id", id_of(project("garden.md"))}, {"permanent", true}});
    EXPECT_FALSE(std::filesystem::exists(tmp_.root() / "areas" / "home.md"));
    EXPECT_FALSE(std::filesystem::exists(project("garden.md")));
    EXPECT_EQ(error("get_area", {{"id", area}})["type"], "entityNotFound");
    // A delete does not edit other files: kitchen.md still says [[Home]] and lists.md still names
    // Garden, both now pointing at nothing.
    EXPECT_EQ(read_file(project("kitchen.md")), originals_[project("kitchen.md")]);
    EXPECT_EQ(read_file(task_path("lists.md")), originals_[task_path("lists.md")]);

    const json refused =
        error("delete_project", {{"id", id_of(project("kitchen.md"))}, {"permanent", false}});
    EXPECT_EQ(refused["message"], "Failed to move to trash: no recycle bin here");
    EXPECT_TRUE(std::filesystem::exists(project("kitchen.md")));
}

TEST_F(WriterThroughRouter, CreateAndUpdateAreaWriteOnlyWhatIsGiven) {
    init();
    // The ampersand drops out and the blanks on both sides of it make one hyphen, so the file is
    // health-body.md. Like a project, an area starts with nothing but what was given.
    const json area = ok("create_area", {{"options", {{"title", "Health & Body"}}}});
    EXPECT_EQ(area["path"], (tmp_.root() / "areas" / "health-body.md").string());
    EXPECT_EQ(read_file(area["path"].get<std::string>()), "---\ntitle: Health & Body\n---\n");
    EXPECT_EQ(error("create_area", {{"options", json::object()}}).type(), json::value_t::string);

    // The title is not part of this update, so the file keeps its name and with it the id.
    const json updated =
        ok("update_area", {{"update", {{"id", area["id"]}, {"status", "archived"}}}});
    EXPECT_EQ(updated["status"], "archived");
    EXPECT_EQ(updated["id"], area["id"]);
    EXPECT_EQ(error("update_area", {{"update", {{"id", "nope"}}}})["type"], "entityNotFound");
}

TEST_F(WriterThroughRouter, UntitledFilesTakeTheNameOfTheirFirstTitle) {
    init();
    // Created without a title, as a list does, then titled.
    const json blank = ok("create_task", {{"options", json::object()}});
    // The missing title gives the placeholder name, which is what later allows the file to be
    // named after its first real title.
    EXPECT_EQ(blank["path"], task_path("untitled.md").string());
    // Put there without a refresh, so the vault has no record of it. The rename has to look at the
    // disk to find the name taken and go on to buy-milk-1.md.
    write_file(task_path("buy-milk.md"), "---\ntitle: Someone else's\n---\n");
    const json titled =
        ok("update_task", {{"update", {{"id", blank["id"]}, {"title", "Buy milk"}}}});
    EXPECT_EQ(titled["path"], task_path("buy-milk-1.md").string()) << "never over a file";
    // Ids follow paths, so the move gives the task a new id. A caller must go on with the id from
    // the answer, as the old one is no longer found.
    EXPECT_EQ(titled["id"], entity_id_for_path(task_path("buy-milk-1.md").string()));
    EXPECT_FALSE(std::filesystem::exists(task_path("untitled.md")));
    EXPECT_EQ(read_file(task_path("buy-milk.md")), "---\ntitle: Someone else's\n---\n");
    EXPECT_EQ(error("get_task", {{"id", blank["id"]}})["type"], "entityNotFound");
    EXPECT_EQ(ok("get_task", {{"id", titled["id"]}})["title"], "Buy milk");

    // Once named, a file keeps its name; so does any name the user gave.
    const json renamed = ok("update_task", {{"update", {{"id", titled["id"]}, {"title", "Tea"}}}});
    EXPECT_EQ(renamed["path"], task_path("buy-milk-1.md").string());
    // Starts with "untitled" but is not a placeholder: those are "untitled" alone or with a
    // number, such as untitled-1. A title must not rename a file the user named.
    const std::string own = put_task("untitled-notes.md", "---\ntitle: ''\nstatus: inbox\n---\n");
    EXPECT_EQ(ok("update_task", {{"update", {{"id", own}, {"title", "Notes"}}}})["path"],
              task_path("untitled-notes.md").string());
    // A title that gives no name leaves the file as it is.
    const std::string stars = put_task("untitled-7.md", "---\ntitle: ''\nstatus: inbox\n---\n");
    EXPECT_EQ(ok("update_task", {{"update", {{"id", stars}, {"title", "***"}}}})["path"],
              task_path("untitled-7.md").string());

    // An empty title is accepted here although a missing one is refused. The area then goes
    // through the same first naming as a task, in its own folder.
    const json area = ok("create_area", {{"options", {{"title", ""}}}});
    const json named = ok("update_area", {{"update", {{"id", area["id"]}, {"title", "Work"}}}});
    EXPECT_EQ(named["path"], (tmp_.root() / "areas" / "work.md").string());
}

}  // namespace
}  // namespace pellix
