// Edits touch only the lines they must: real-world front-matter shapes, each edited four ways,
// must show exactly the expected lines in a line diff, and a status toggle on the sample vault
// changes one file by the status and timestamp lines alone.

#include "app/app_commands.h"
#include "temp_vault.h"
#include "vault/entity_id.h"

#include <gtest/gtest.h>

#include <map>

namespace pellix {
namespace {

using nlohmann::json;
using testing::read_file;
using testing::write_file;

// The lines of a text, without their line endings (a CR before LF is an ending too).
std::vector<std::string> lines_of(std::string_view text) {
    // A text that ends in a line feed yields no empty last line, because the loop stops once pos
    // reaches the size: "a\nb\n" and "a\nb" both give {"a", "b"}. A diff built on these lines
    // therefore shows neither a lost final newline nor a changed line ending, and the tests check
    // those separately.
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        // When no line feed was left, end is the size, so this puts pos one past it and the loop
        // ends as well.
        pos = end + 1;
    }
    return lines;
}

// A line diff: "-old" and "+new" lines in file order, unchanged lines left out.
std::vector<std::string> line_diff(std::string_view before, std::string_view after) {
    const auto a = lines_of(before);
    const auto b = lines_of(after);
    // common[i][j] is the length of the longest common subsequence of a from line i on and b from
    // line j on. The extra row and column stay 0 for an empty rest, which keeps the i + 1 and j +
    // 1 lookups in range.
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    // Filled from the end backwards because a cell needs its neighbours at i + 1 and j + 1. The
    // test in `i-- > 0` comes before the decrement, so the body sees size - 1 down to 0.
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1
                                        : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<std::string> diff;
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        // Follows the table forward. On a tie the old line goes first, so a replaced line reads
        // "-old", "+new", and two adjacent replaced lines read as two removals followed by two
        // additions.
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i, ++j;
        } else if (j == b.size() || (i < a.size() && common[i + 1][j] >= common[i][j + 1])) {
            diff.push_back("-" + a[i++]);
        } else {
            // Reached only while b has lines left: with j at the end, the branch above has taken
            // the line from a.
            diff.push_back("+" + b[j++]);
        }
    }
    return diff;
}

// Replaces every occurrence of `what` by `with`.
std::string replace_all(std::string text, const std::string& what, const std::string& with) {
    // An empty pattern is found at any position, so the loop below would never end.
    if (what.empty())
        return text;
    // The search goes on behind the inserted text, so a replacement that contains the pattern
    // isn't replaced again: turning "\n" into "\r\n" adds one CR per line.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Drives the real commands in process. A test calls init() first, writes its files straight to
// disk, dispatches refresh_vault and then edits through update(), which returns text that can be
// compared without knowing the clock.
class FaithfulEdits : public ::testing::Test {
  protected:
    FaithfulEdits() : context_{platform_, vault_} { register_app_commands(router_, context_); }

    // The assertion leaves only this helper, not the calling test, so a test carries on after a
    // failed init with the failure recorded.
    void init(const std::filesystem::path& root) {
        auto result = router_.dispatch("init_vault", {{"tasksDir", (root / "tasks").string()},
                                                      {"projectsDir", (root / "projects").string()},
                                                      {"areasDir", (root / "areas").string()}});
        ASSERT_TRUE(result) << result.error().dump();
    }

    // Applies the update and returns the file's new text with the timestamps the writer chose
    // replaced by {now} and {completed}.
    std::string update(const std::filesystem::path& path, json update) {
        // Read before the dispatch, since it later tells a timestamp the writer chose from one the
        // file already had.
        const std::string before = read_file(path);
        // The command finds the task by an id derived from its path. `update` is a copy, so the
        // caller's table of cases stays as it was.
        update["id"] = entity_id_for_path(path.string());
        auto result = router_.dispatch("update_task", {{"update", update}});
        // EXPECT instead of ASSERT, because a fatal assertion needs a function that returns void.
        // The early return below then keeps a failed result from being dereferenced.
        EXPECT_TRUE(result) << result.error().dump();
        std::string text = read_file(path);
        if (!result)
            return text;
        // The json is const, and its operator[] must not be given a missing key there, so the
        // answer has to carry both timestamp keys, with a non-string such as null where there is
        // no value.
        const json task = *result;
        if (task["completedAt"].is_string())
            text = replace_all(text, "completed-at: " + task["completedAt"].get<std::string>(),
                               "completed-at: {completed}");
        // A timestamp that was in the file before stays as it is. That is how a body edit, which
        // must leave updated-at alone, can be told from one that rewrote the line: only a new
        // value turns into {now}.
        if (task["updatedAt"].is_string() &&
            before.find("updated-at: " + task["updatedAt"].get<std::string>()) == std::string::npos)
            text = replace_all(text, "updated-at: " + task["updatedAt"].get<std::string>(),
                               "updated-at: {now}");
        return text;
    }

    // The order of these members matters. context_ is built from platform_ and vault_, so both
    // come before it, and tmp_ comes first so that it is destroyed after the objects that work on
    // its folder.
    testing::TempVault tmp_;
    testing::RecordingPlatform platform_;
    VaultManager vault_;
    AppContext context_;
    CommandRouter router_;
};

using Diff = std::vector<std::string>;

// A task file around `extra` front-matter lines; `due` is its due line.
std::string task_file(const std::string& extra, const std::string& due = "due: 2025-01-01",
                      const std::string& body = "Old body\n") {
    // `extra` must be empty or end in a line feed, or the closing line would be glued to its last
    // line. `due` is given without one, and `body` is used as it stands, so it decides whether the
    // file has a final newline.
    return "---\ntitle: Old\nstatus: inbox\n" + due + "\nupdated-at: 2025-01-01T00:00:00Z\n" +
           extra + "---\n" + body;
}

// Runs the 4 edits on each of the 15 shapes, 60 files in all, and compares the line diff with the
// edit's usual one unless the shape names its own.
TEST_F(FaithfulEdits, EachShapeChangesOnlyTheLinesOfTheEditedKeys) {
    init(tmp_.root());
    struct Edit {
        std::string name;
        json update;
        Diff diff;
    };
    // The usual diffs. An empty due removes the whole line instead of leaving an empty value, and
    // the body edit lists no updated-at lines, since changing the body alone must leave the front
    // matter untouched.
    const std::vector<Edit> edits = {
        {"status",
         {{"status", "ready"}},
         {"-status: inbox", "+status: ready", "-updated-at: 2025-01-01T00:00:00Z",
          "+updated-at: {now}"}},
        {"title",
         {{"title", "New title"}},
         {"-title: Old", "+title: New title", "-updated-at: 2025-01-01T00:00:00Z",
          "+updated-at: {now}"}},
        {"clear due",
         {{"due", ""}},
         {"-due: 2025-01-01", "-updated-at: 2025-01-01T00:00:00Z", "+updated-at: {now}"}},
        {"body", {{"body", "New body"}}, {"-Old body", "+New body"}},
    };
    struct Shape {
        std::string name;
        std::string file;
        std::map<std::string, Diff> diff_for;  // where an edit's diff differs from the usual
    };
    // Each shape has a title, status, due and updated-at, so that the four edits apply to it. The
    // hard part is what belongs to a value: "  # part of the title" is text inside a block scalar
    // and goes with the old title, while the indented "# Strip" line after status is a real
    // comment and must stay. With |+ the trailing blank lines are part of the value too. The
    // indented mapping needs its own diffs because the rewritten lines keep their two spaces.
    const std::vector<Shape> shapes = {
        {"comment lines and trailing comments",
         "---\n# Planning notes\ntitle: Old\nstatus: inbox\ndue: 2025-01-01  # soon\n"
         "updated-at: 2025-01-01T00:00:00Z\n\n# what was agreed\npriority: high  # raised\n"
         "# end\n---\nOld body\n",
         {{"clear due",
           {"-due: 2025-01-01  # soon", "-updated-at: 2025-01-01T00:00:00Z",
            "+updated-at: {now}"}}}},
        {"indented comment lines after a value",
         "---\ntitle: Old\nstatus: inbox\n # Strip\n  # Comments:\ndue: 2025-01-01\n"
         "updated-at: 2025-01-01T00:00:00Z\n---\nOld body\n",
         {}},
        {"block scalar whose text looks like comments",
         "---\ntitle: |-\n  Old\n  # part of the title\nstatus: inbox\ndue: 2025-01-01\n"
         "updated-at: 2025-01-01T00:00:00Z\n---\nOld body\n",
         {{"title",
           {"-title: |-", "-  Old", "-  # part of the title", "+title: New title",
            "-updated-at: 2025-01-01T00:00:00Z", "+updated-at: {now}"}}}},
        {"literal block scalar last", task_file("notes: |\n  first line\n  second line\n"), {}},
        {"strip block scalar", task_file("notes: |-\n  kept as it is\n"), {}},
        {"keep block scalar with trailing blank lines",
         task_file("notes: |+\n  trailing lines kept\n\n\n"),
         {}},
        {"folded block scalar", task_file("summary: >\n  folded\n  text\n"), {}},
        {"flow list", task_file("tags: [home, errand]\n"), {}},
        {"nested mapping", task_file("meta:\n  source: email\n  thread:\n    id: 42\n"), {}},
        {"anchors and aliases", task_file("base: &who Alice\nowner: *who\n"), {}},
        {"quoted numbers", task_file("estimate: '20250115'\nref: \"0042\"\n"), {}},
        {"tabs inside quoted values", task_file("where: \"desk\tdrawer\"\nwho: 'a\tb'\n"), {}},
        {"CRLF", replace_all(task_file("tags:\n  - a\nnotes: |\n  x\n"), "\n", "\r\n"), {}},
        {"no final newline", task_file("tags: [a]\n", "due: 2025-01-01", "Old body"), {}},
        {"indented mapping",
         "---\n  title: Old\n  status: inbox\n  due: 2025-01-01\n  updated-at: "
         "2025-01-01T00:00:00Z\n  tags: [a]\n---\nOld body\n",
         {{"status",
           {"-  status: inbox", "+  status: ready", "-  updated-at: 2025-01-01T00:00:00Z",
            "+  updated-at: {now}"}},
          {"title",
           {"-  title: Old", "+  title: New title", "-  updated-at: 2025-01-01T00:00:00Z",
            "+  updated-at: {now}"}},
          {"clear due",
           {"-  due: 2025-01-01", "-  updated-at: 2025-01-01T00:00:00Z", "+  updated-at: {now}"}}}},
    };
    // Counts across both loops, so no two pairs share a file name, nor the id made from it.
    int n = 0;
    for (const auto& shape : shapes) {
        for (const auto& edit : edits) {
            SCOPED_TRACE(shape.name + " / " + edit.name);
            const auto path = tmp_.root() / "tasks" / ("shape-" + std::to_string(n++) + ".md");
            write_file(path, shape.file);
            // The file was written behind the router's back, so the vault has to look at the disk
            // again before an update can name the task.
            ASSERT_TRUE(router_.dispatch("refresh_vault", json::object()));
            const std::string after = update(path, edit.update);
            const auto special = shape.diff_for.find(edit.name);
            EXPECT_EQ(line_diff(shape.file, after),
                      special == shape.diff_for.end() ? edit.diff : special->second)
                << after;
            // The diff drops line endings, so the final newline is compared here: "Old body"
            // without one must become "New body" without one.
            EXPECT_EQ(after.ends_with('\n'), shape.file.ends_with('\n')) << after;
            if (shape.file.find("\r\n") != std::string::npos) {
                // With the CRLF pairs taken out, a line feed that is left belongs to a line
                // written without its CR.
                EXPECT_EQ(replace_all(after, "\r\n", "").find('\n'), std::string::npos)
                    << "a line without CR: " << after;
            }
        }
    }
}

// A changed one-line value keeps its quoting and the comment after it; only its own bytes change.
TEST_F(FaithfulEdits, AChangedValueKeepsItsQuotingAndTheCommentAfterIt) {
    init(tmp_.root());
    struct Case {
        std::string name;
        std::string line;  // the front-matter line before the edit
        json update;
        std::string expected;  // the same line after it
    };
    // Quotes are kept where they were a choice and follow the new text where they were not. 'It''s
    // old' would also do as plain text, so its quotes stay and the new apostrophe is doubled. 'Old
    // ' needed them for its trailing blank, so "Old now" is written plain. "a: b" gets quotes
    // because a colon and a blank would read as a nested mapping.
    const std::vector<Case> cases = {
        {"plain with a comment",
         "due: 2025-01-01  # soon",
         {{"due", "2025-02-03"}},
         "due: 2025-02-03  # soon"},
        {"double-quoted", "due: \"2025-01-01\"", {{"due", "2025-02-03"}}, "due: \"2025-02-03\""},
        {"single-quoted with a comment",
         "due: '2025-01-01' # fixed",
         {{"due", "2025-02-03"}},
         "due: '2025-02-03' # fixed"},
        {"status with a comment",
         "status: inbox # triage",
         {{"status", "ready"}},
         "status: ready # triage"},
        {"quote inside single quotes",
         "title: 'It''s old'  # c",
         {{"title", "Won't do"}},
         "title: 'Won''t do'  # c"},
        {"quotes the old text needed",
         "title: 'Old '  # typing",
         {{"title", "Old now"}},
         "title: Old now  # typing"},
        {"quote inside double quotes",
         "title: \"Old\"",
         {{"title", "say \"hi\" \\o/"}},
         "title: \"say \\\"hi\\\" \\\\o/\""},
        {"plain that must be quoted now",
         "title: Old # note",
         {{"title", "a: b"}},
         "title: 'a: b' # note"},
        {"an empty title gets the emitter's form",
         "title: ''  # new",
         {{"title", "Allotment"}},
         "title: Allotment  # new"},
        {"wide spacing after the colon",
         "due:    2025-01-01",
         {{"due", "2025-02-03"}},
         "due:    2025-02-03"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything up to the first colon, so the wide spacing in "due:    2025-01-01" doesn't
        // matter.
        const std::string key = c.line.substr(0, c.line.find(':'));
        std::string file = "---\ntitle: Old\nstatus: inbox\nupdated-at: 2025-01-01T00:00:00Z\n";
        // Takes out the base line of the key under test, since a repeated key would make the front
        // matter unreadable. For due the pattern "due: inbox" matches nothing, and title and
        // status both stay.
        file = replace_all(file, key + ": " + (key == "title" ? "Old" : "inbox") + "\n", "");
        file += c.line + "\n---\nBody\n";
        // Runs the 10 cases with both line endings, which makes 20 files.
        for (const std::string eol : {"\n", "\r\n"}) {
            const auto path = tmp_.root() / "tasks" / ("kept-" + std::to_string(n++) + ".md");
            const std::string original = replace_all(file, "\n", eol);
            write_file(path, original);
            ASSERT_TRUE(router_.dispatch("refresh_vault", json::object()));
            const std::string after = update(path, c.update);
            // The two edited lines sit side by side, so compare the diff's lines in any order.
            Diff diff =
                line_diff(replace_all(original, "\r\n", "\n"), replace_all(after, "\r\n", "\n"));
            Diff expected = {"-updated-at: 2025-01-01T00:00:00Z", "+updated-at: {now}",
                             "-" + c.line, "+" + c.expected};
            std::ranges::sort(diff);
            std::ranges::sort(expected);
            EXPECT_EQ(diff, expected) << after;
            // The diff above was taken with CRLF turned into LF, so this checks that the edited
            // line still ends the way the file's lines do.
            EXPECT_NE(after.find(c.expected + eol), std::string::npos) << after;
        }
    }
}

// The new body takes the file's line endings, and a file that ended with a line feed still does.
TEST_F(FaithfulEdits, ANewBodyFollowsTheFilesLineEndings) {
    init(tmp_.root());
    const auto path = tmp_.root() / "tasks" / "crlf.md";
    write_file(path, "---\r\ntitle: T\r\nstatus: inbox\r\n---\r\nold\r\n");
    ASSERT_TRUE(router_.dispatch("refresh_vault", json::object()));
    // The new body has a bare line feed inside and none at its end. Both must come out as CRLF,
    // the last one because the old body ended with a line ending. The status change sends the
    // front matter through the same check.
    update(path, {{"body", "one\ntwo"}, {"status", "ready"}});
    const std::string text = read_file(path);
    EXPECT_TRUE(text.ends_with("---\r\none\r\ntwo\r\n")) << text;
    EXPECT_NE(text.find("status: ready\r\n"), std::string::npos) << text;

    // A closing line that ends the file gets a line ending before the new body.
    const auto bare = tmp_.root() / "tasks" / "bare.md";
    write_file(bare, "---\ntitle: T\nstatus: inbox\n---");
    ASSERT_TRUE(router_.dispatch("refresh_vault", json::object()));
    update(bare, {{"body", "text"}});
    // The exact match also shows that a body edit adds no updated-at line, and that no final
    // newline appears where the file had none.
    EXPECT_EQ(read_file(bare), "---\ntitle: T\nstatus: inbox\n---\ntext");
}

// The reader drops the empty lines after the closing line; a new body still gets them, with the
// file's line endings, whether it comes alone or with a field change.
TEST_F(FaithfulEdits, ANewBodyKeepsTheSeparatorAfterTheFrontMatter) {
    init(tmp_.root());
    struct Case {
        std::string name;
        std::string file;
        json update;
        std::string after;
    };
    const std::string fm = "---\ntitle: T\nstatus: inbox\n---\n";
    const std::string fm_crlf = "---\r\ntitle: T\r\nstatus: inbox\r\n---\r\n";
    // Only truly empty lines count as separator: the line of two blanks is body and is replaced
    // with it. Clearing the body drops the separator as well, leaving just the front matter. The
    // case with a field also gains an updated-at line, which the file lacked, while the cases that
    // change only the body don't.
    const std::vector<Case> cases = {
        {"blank line", fm + "\nold\n", {{"body", "new"}}, fm + "\nnew\n"},
        {"no blank line", fm + "old\n", {{"body", "new"}}, fm + "new\n"},
        {"two blank lines", fm + "\n\nold", {{"body", "a\nb"}}, fm + "\n\na\nb"},
        {"CRLF blank line",
         fm_crlf + "\r\nold\r\n",
         {{"body", "a\nb"}},
         fm_crlf + "\r\na\r\nb\r\n"},
        {"with a field",
         fm + "\nold\n",
         {{"body", "new"}, {"title", "U"}},
         "---\ntitle: U\nstatus: inbox\nupdated-at: {now}\n---\n\nnew\n"},
        {"blank lines only", fm + "\n", {{"body", "new"}}, fm + "\nnew\n"},
        {"empty body", fm + "\nold\n", {{"body", ""}}, fm},
        {"a line of blanks is body", fm + "  \nold\n", {{"body", "new"}}, fm + "new\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = tmp_.root() / "tasks" / ("separator-" + std::to_string(n++) + ".md");
        write_file(path, c.file);
        ASSERT_TRUE(router_.dispatch("refresh_vault", json::object()));
        // Compares whole texts, because a line diff would hide the line endings and the final
        // newline.
        EXPECT_EQ(update(path, c.update), c.after);
    }
}

// Works on a copy below the temporary root, so the sample vault in the source tree isn't edited.
TEST_F(FaithfulEdits, TogglingASampleTaskDoneChangesOnlyItsStatusAndTimestamps) {
    const auto root = tmp_.root() / "sample";
    std::filesystem::copy(std::string(PELLIX_SOURCE_DIR) + "/examples/vault", root,
                          std::filesystem::copy_options::recursive);
    // Taken before init(), so a file changed by setting up the vault would show up below just like
    // one changed by the edit.
    std::map<std::filesystem::path, std::string> before;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            before[entry.path()] = read_file(entry.path());
    init(root);

    const auto path = root / "tasks" / "turn-off-legacy-invoice-cron.md";
    // Makes sure that the completed-at line expected below is added by the edit and wasn't there
    // before.
    ASSERT_EQ(before[path].find("completed-at"), std::string::npos);
    const std::string after = update(path, {{"status", "done"}});
    EXPECT_EQ(line_diff(before[path], after),
              (Diff{"-status: icebox", "+status: done", "-updated-at: 2025-01-10T12:00:00Z",
                    "+updated-at: {now}", "+completed-at: {completed}"}));
    // Byte for byte, so even a changed line ending in an unrelated file fails, with its path in
    // the message.
    for (const auto& [file, text] : before)
        if (file != path) {
            EXPECT_EQ(read_file(file), text) << file;
        }
}

}  // namespace
}  // namespace pellix
