/*
 * Checks how a Markdown file with YAML front matter becomes a task, project or area, how ids and
 * joined paths are formed, and how failures are worded and serialised. The file-based tests write
 * text below a temporary directory and read it back through the parser, so the file read, the
 * front matter split and the field rules are exercised together. describe_field_problem is tested
 * apart from that path, on bare front matter. Results come as std::expected, so a test settles
 * success or failure before it looks inside. The tests share no state and may run in any order.
 */
#include "vault/entity_parser.h"
#include "vault/entity_id.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace pellix {
namespace {

using test::TempDir;
using test::write_file;

// Goes through a real file so that byte-order marks, CR LF and missing closing lines meet the same
// reading code as a user's file would. The result is returned by value and stays usable after the
// local directory object is gone.
std::expected<Entity, VaultError> parse_text_as(EntityKind kind, const std::string& text) {
    TempDir dir;
    const auto path = dir / "file.md";
    write_file(path, text);
    return parse_entity_file(kind, path.string());
}

// The ids are fixed text: a change to the hash, or to how the path is fed to it, would give known
// files new ids. The first input is a Windows path, and its id must come out the same on each
// platform the test is built for.
TEST(EntityId, MatchesKnownHashes) {
    EXPECT_EQ(entity_id_for_path("C:\\Vault\\tasks\\buy-milk.md"), "93765fdd063a5b90");
    EXPECT_EQ(entity_id_for_path("abc"), "44bc2cf5ad770999");
}

TEST(EntityId, DirectoryWithOrWithoutTrailingSeparatorGivesTheSameId) {
#ifdef _WIN32  // Windows joins with its own separator
    EXPECT_EQ(join_vault_path("/vault/tasks", "a.md"), "/vault/tasks\\a.md");
#else
    EXPECT_EQ(join_vault_path("/vault/tasks", "a.md"), "/vault/tasks/a.md");
#endif
    // A directory that already ends in a separator gets no second one, which would make a
    // different path text and so a different id.
    EXPECT_EQ(join_vault_path("/vault/tasks/", "a.md"), "/vault/tasks/a.md");
    // Letter case counts: /Vault/tasks and /vault/tasks lead to different ids, even where a file
    // system would treat them as one folder.
    EXPECT_NE(entity_id_for_path(join_vault_path("/Vault/tasks", "a.md")),
              entity_id_for_path(join_vault_path("/vault/tasks", "a.md")));
}

TEST(EntityParser, MinimalTaskHasEveryOptionalFieldNull) {
    TempDir dir;
    const auto path = (dir / "buy-milk.md").string();
    write_file(path, "---\ntitle: Buy milk\nstatus: inbox\n---\n");
    auto task = parse_task_file(path);
    // ASSERT rather than EXPECT, because the lines below dereference the result, which is
    // undefined when it holds an error.
    ASSERT_TRUE(task) << task.error().text();
    EXPECT_EQ(task->id, entity_id_for_path(path));
    EXPECT_EQ(task->path, path);
    EXPECT_EQ(task->title, "Buy milk");
    EXPECT_EQ(task->status, TaskStatus::Inbox);
    EXPECT_EQ(task->body, "");
    const auto json = to_json(*task);
    // The expected keys in their expected order. Fields without a value must still appear, so a
    // key that is left out when empty fails here just as a misplaced one does.
    const std::vector<std::string> keys = {"id",
                                           "path",
                                           "title",
                                           "status",
                                           "createdAt",
                                           "updatedAt",
                                           "completedAt",
                                           "due",
                                           "scheduled",
                                           "deferUntil",
                                           "area",
                                           "project",
                                           "recurrence",
                                           "recurrenceFrom",
                                           "recurrenceStart",
                                           "completedInstances",
                                           "reminder",
                                           "recurrenceProblem",
                                           "body",
                                           "conflicts"};
    std::vector<std::string> actual;
    // The JSON object keeps insertion order, so this walk yields the keys as they would be
    // written, and the comparison below covers order as well as presence.
    for (const auto& [key, value] : json.items())
        actual.push_back(key);
    EXPECT_EQ(actual, keys);
    for (const char* key : {"createdAt", "updatedAt", "completedAt", "due", "scheduled",
                            "deferUntil", "area", "project"})
        EXPECT_TRUE(json[key].is_null()) << key;
    // Without conflicts the value is an empty list, not null, so a reader can loop over it without
    // a null check.
    EXPECT_EQ(json["conflicts"], nlohmann::ordered_json::array());
}

TEST(EntityParser, ReadsEveryTaskFieldAndIgnoresUnknownKeys) {
    // Mixes plain, single-quoted and double-quoted dates to show that each arrives as the same
    // bare text, with no conversion to a date. The unknown keys hold a list and a number, so their
    // types must not matter either.
    auto entity = parse_text_as(EntityKind::Task,
                                "---\ntitle: Call Sam\nstatus: in-progress\ncreated-at: "
                                "2025-01-02T10:00:00Z\nupdated-at: 2025-01-03\ncompleted-at: "
                                "'2025-01-04'\ndue: 2025-01-15\nscheduled: \"2025-01-10\"\n"
                                "defer-until: 2025-01-05\narea: \"[[Work]]\"\nprojects:\n  - "
                                "\"[[Alpha]]\"\n  - \"[[Beta]]\"\ntags: [a, b]\npriority: 3\n"
                                "---\n\nNotes here\n");
    ASSERT_TRUE(entity) << entity.error().text();
    // std::get throws if the variant holds another type, so this line also confirms that the kind
    // passed in decided which entity was built.
    const Task& t = std::get<Task>(*entity);
    EXPECT_EQ(t.status, TaskStatus::InProgress);
    EXPECT_EQ(t.created_at, "2025-01-02T10:00:00Z");
    EXPECT_EQ(t.updated_at, "2025-01-03");
    EXPECT_EQ(t.completed_at, "2025-01-04");
    EXPECT_EQ(t.due, "2025-01-15");
    EXPECT_EQ(t.scheduled, "2025-01-10");
    EXPECT_EQ(t.defer_until, "2025-01-05");
    EXPECT_EQ(t.area, "[[Work]]");
    // The file lists Alpha and Beta; the task keeps just the first entry as its project.
    EXPECT_EQ(t.project, "[[Alpha]]");
    // The text after the closing line is a blank line, the note and a line end. The blank line and
    // the final line end are dropped, which leaves "Notes here".
    EXPECT_EQ(t.body, "Notes here");
}

// One row of the table below: the file's text, the kind it is read as, and whether that must
// succeed. The name only labels a failure.
struct ReadCase {
    const char* name;
    EntityKind kind;
    std::string text;
    bool readable;
};

TEST(EntityParser, DecidesWhichFilesAreEntities) {
    // Rows are best read in pairs. A due of 20250115 is a YAML number and is refused, while
    // '20250115' in quotes is text and passes. A null title is refused, but '' counts as a title.
    // The word true is a boolean, whereas yes is plain text. Only a task needs a status. One
    // byte-order mark is skipped, but after a second one the text no longer starts with the
    // opening line.
    const std::vector<ReadCase> cases = {
        {"capitalised status", EntityKind::Task, "---\ntitle: A\nstatus: Done\n---\n", false},
        {"task without status", EntityKind::Task, "---\ntitle: A\n---\n", false},
        {"project without status", EntityKind::Project, "---\ntitle: A\n---\n", true},
        {"area without status", EntityKind::Area, "---\ntitle: A\n---\n", true},
        {"no title", EntityKind::Area, "---\nstatus: active\n---\n", false},
        {"null title", EntityKind::Project, "---\ntitle: ~\n---\n", false},
        {"empty quoted title", EntityKind::Project, "---\ntitle: ''\n---\n", true},
        {"numeric due", EntityKind::Task, "---\ntitle: A\nstatus: inbox\ndue: 20250115\n---\n",
         false},
        {"quoted numeric due", EntityKind::Task,
         "---\ntitle: A\nstatus: inbox\ndue: '20250115'\n---\n", true},
        {"boolean title", EntityKind::Task, "---\ntitle: true\nstatus: inbox\n---\n", false},
        {"yes is text", EntityKind::Task, "---\ntitle: yes\nstatus: inbox\n---\n", true},
        {"float title", EntityKind::Task, "---\ntitle: 1.5\nstatus: inbox\n---\n", false},
        {"list title", EntityKind::Task, "---\ntitle: [a]\nstatus: inbox\n---\n", false},
        {"mapping due", EntityKind::Task, "---\ntitle: A\nstatus: inbox\ndue: {a: 1}\n---\n",
         false},
        {"projects as single text", EntityKind::Task,
         "---\ntitle: A\nstatus: inbox\nprojects: \"[[Alpha]]\"\n---\n", false},
        {"projects item number", EntityKind::Task,
         "---\ntitle: A\nstatus: inbox\nprojects:\n  - 5\n---\n", false},
        {"unknown project status", EntityKind::Project, "---\ntitle: A\nstatus: doing\n---\n",
         false},
        {"archived area", EntityKind::Area, "---\ntitle: A\nstatus: archived\n---\n", true},
        {"blocked-by single text", EntityKind::Project, "---\ntitle: A\nblocked-by: x\n---\n",
         false},
        {"not a mapping", EntityKind::Area, "---\n- a\n- b\n---\n", false},
        {"yaml syntax error", EntityKind::Area, "---\ntitle: [unclosed\n---\n", false},
        {"no closing line", EntityKind::Area, "---\ntitle: A\n", false},
        {"white space only", EntityKind::Area, "---\n   \n---\nbody", false},
        {"three bytes", EntityKind::Area, "---", false},
        // Read as if the mark were not there (editors add it; the user never sees it).
        {"byte-order mark", EntityKind::Area, "\xEF\xBB\xBF---\ntitle: A\n---\n", true},
        {"byte-order mark and CR LF", EntityKind::Area, "\xEF\xBB\xBF---\r\ntitle: A\r\n---\r\n",
         true},
        {"byte-order mark twice", EntityKind::Area, "\xEF\xBB\xBF\xEF\xBB\xBF---\ntitle: A\n---\n",
         false},
        {"anchors and aliases", EntityKind::Task,
         "---\nbase: &b Foo\ntitle: *b\nstatus: inbox\n---\n", true},
        {"comment lines", EntityKind::Task, "---\n# note\ntitle: A # x\nstatus: inbox\n---\n",
         true},
        {"block scalar title", EntityKind::Task,
         "---\ntitle: |\n  Two\n  lines\nstatus: inbox\n---\n", true},
        {"unknown tag", EntityKind::Task, "---\ntitle: !custom A\nstatus: inbox\n---\n", false},
        {"str tag on number", EntityKind::Task, "---\ntitle: !!str 5\nstatus: inbox\n---\n", true},
    };
    for (const auto& c : cases) {
        auto entity = parse_text_as(c.kind, c.text);
        // EXPECT lets the loop go on, so one run reports each row that went wrong.
        EXPECT_EQ(entity.has_value(), c.readable) << c.name;
        // error() may be called only when there is no value. A row that fails against expectation
        // was already reported above, so its error is not examined further.
        if (!entity.has_value() && !c.readable) {
            EXPECT_EQ(entity.error().kind, VaultErrorKind::ParseError) << c.name;
            // The message is the same for a syntax error, a wrong type or a missing field. The
            // wording that names the field comes from describe_field_problem, tested next.
            EXPECT_EQ(entity.error().message, "Failed to parse frontmatter") << c.name;
        }
    }
}

// Pairs a missing key with one that is present but null: "title: A" alone reports status as
// missing, while an added "status:" with nothing after it reports that it has no value. The listed
// status names differ by kind, so the message must be built from the kind's own set.
TEST(EntityParser, NamesTheFieldThatKeepsAFileFromBeingAnEntity) {
    const struct {
        EntityKind kind;
        // Only the text between the two --- lines, which is what describe_field_problem expects.
        const char* front_matter;
        // No value means that no field is to blame, which covers both a good file and one that is
        // not a mapping at all.
        std::optional<std::string> problem;
    } cases[] = {
        {EntityKind::Task, "title: A\nstatus: inbox\n", std::nullopt},
        {EntityKind::Task, "title: A\n", "The required field status is missing"},
        {EntityKind::Task, "title: A\nstatus:\n", "The required field status has no value"},
        {EntityKind::Task, "status: inbox\n", "The required field title is missing"},
        {EntityKind::Area, "status: active\n", "The required field title is missing"},
        {EntityKind::Project, "title: ~\n", "The required field title has no value"},
        {EntityKind::Task, "title: A\nstatus: Done\n",
         "The status \"Done\" is not one of: inbox, icebox, ready, in-progress, blocked, dropped, "
         "done"},
        {EntityKind::Project, "title: A\nstatus: doing\n",
         "The status \"doing\" is not one of: planning, ready, blocked, in-progress, paused, done"},
        {EntityKind::Task, "title: A\nstatus: inbox\ndue: 20250115\n",
         "The field due must hold text"},
        {EntityKind::Task, "title: true\nstatus: inbox\n", "The field title must hold text"},
        {EntityKind::Task, "title: A\nstatus: inbox\nprojects: \"[[Alpha]]\"\n",
         "The field projects must be a list of texts"},
        {EntityKind::Project, "title: A\nblocked-by:\n  - 5\n",
         "The field blocked-by must be a list of texts"},
        {EntityKind::Area, "- a\n- b\n",
         std::nullopt},  // no mapping: a YAML problem, not a field's
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe_field_problem(c.kind, c.front_matter), c.problem) << c.front_matter;
}

TEST(EntityParser, ProjectListAndAreaTypeAreRead) {
    auto entity = parse_text_as(
        EntityKind::Task, "---\ntitle: A\nstatus: inbox\nprojects: []\nproject: \"[[X]]\"\n---\n");
    ASSERT_TRUE(entity);
    // The empty projects list gives no project, and the singular key project is ignored like an
    // unknown key, so its [[X]] must not turn up here.
    EXPECT_EQ(std::get<Task>(*entity).project, std::nullopt);

    auto area =
        parse_text_as(EntityKind::Area, "---\ntitle: Acme\ntype: client\nstatus: active\n---\n");
    ASSERT_TRUE(area);
    EXPECT_EQ(std::get<Area>(*area).area_type, "client");
    EXPECT_EQ(std::get<Area>(*area).status, AreaStatus::Active);

    auto project = parse_text_as(EntityKind::Project,
                                 "---\ntitle: P\nblocked-by:\n- \"[[Q]]\"\n- \"[[R]]\"\n---\n");
    ASSERT_TRUE(project);
    // The whole list is kept in file order, unlike a task's projects. The extra parentheses keep
    // the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(std::get<Project>(*project).blocked_by, (std::vector<std::string>{"[[Q]]", "[[R]]"}));
}

TEST(EntityParser, FileErrorsAreReportedByKind) {
    TempDir dir;
    const auto missing = (dir / "missing.md").string();
    auto result = parse_entity_file(EntityKind::Task, missing);
    ASSERT_FALSE(result);
    // Compares the whole error, so the path must be carried along unchanged as well as the kind.
    EXPECT_EQ(result.error(), VaultError::file_not_found(missing));

    const auto latin1 = (dir / "latin1.md").string();
    // The byte E9 is é in Latin-1. In UTF-8 it opens a three-byte sequence, which the line end
    // after it cannot continue, so the file is not valid UTF-8. That counts as a read error, not
    // as bad front matter.
    write_file(latin1, "---\ntitle: Caf\xE9\nstatus: inbox\n---\n");
    result = parse_entity_file(EntityKind::Task, latin1);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, VaultErrorKind::ReadError);
    EXPECT_EQ(result.error().path, latin1);

    // The path exists but is a folder, so the answer must be a read error rather than file not
    // found.
    std::filesystem::create_directories(dir / "folder.md");
    result = parse_entity_file(EntityKind::Task, (dir / "folder.md").string());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, VaultErrorKind::ReadError);
}

// Every scan reads its files on a pool of threads that end with it. Nothing the reader
// keeps per thread may outlive its storage when such a thread ends: with the Windows
// toolchain, a per-thread object with a destructor is torn down after its memory is freed.
TEST(EntityParser, ThreadsThatReadFilesEndCleanly) {
    TempDir dir;
    const auto path = (dir / "task.md").string();
    write_file(path, "---\ntitle: Short-lived\nstatus: inbox\n---\n" + std::string(4096, 'b'));
    // Starts and joins one fresh thread per round, so the teardown described above happens 200
    // times rather than once.
    for (int round = 0; round < 200; ++round) {
        std::string title;
        // The thread writes title by reference. join() comes before title is read and before it
        // leaves scope, so the two threads do not use it at the same time.
        std::thread reader([&] {
            auto task = parse_entity_file(EntityKind::Task, path);
            if (task)
                title = std::get<Task>(*task).title;
        });
        reader.join();
        // Checked on the main thread. If the read failed in the worker, title is still empty and
        // the test stops at that round.
        ASSERT_EQ(title, "Short-lived");
    }
}

// to_json is compared as dumped text, so key order counts. The type names are in camel case while
// field names such as entity_type keep their underscore. text() is the sentence form, and
// structural() spells out the kind with its fields.
TEST(VaultErrorJson, CarriesTypeFirstAndTheKindsFields) {
    EXPECT_EQ(VaultError::entity_not_found("Task", "abc").to_json().dump(),
              R"({"type":"entityNotFound","entity_type":"Task","id":"abc"})");
    EXPECT_EQ(
        VaultError::validation("entity_type", "Unknown entity type: Task").to_json().dump(),
        R"({"type":"validationError","field":"entity_type","message":"Unknown entity type: Task"})");
    EXPECT_EQ(VaultError::read_error("/p", "boom").text(), "Read error (/p): boom");
    EXPECT_EQ(VaultError::not_configured("x").text(), "Vault not configured: x");
    EXPECT_EQ(VaultError::entity_not_found("Area", "1").text(), "Area not found: 1");
    EXPECT_EQ(VaultError::not_configured("One").structural(),
              R"(NotConfigured { message: "One" })");
}

}  // namespace
}  // namespace pellix
