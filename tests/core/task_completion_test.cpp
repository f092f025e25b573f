/*
 * Checks how repeating tasks are completed, described and listed by sending named commands through
 * a router to a vault of real Markdown files in a temporary directory. A test writes a task's
 * front matter, refreshes the vault so that the next command sees the file, and addresses the task
 * by the id derived from its path. It then compares the JSON answer, and in one case the file's
 * bytes, with fixed dates. Completions get their day as the `today` argument, so the expected
 * dates do not depend on the clock. Larger sets of rules are kept in tables and run in one loop.
 */
#include "vault/task_completion.h"

#include "app/app_commands.h"
#include "core_platform.h"
#include "scoped_time_zone.h"
#include "temp_vault.h"
#include "vault/entity_id.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace pellix {
namespace {

using nlohmann::json;
using testing::read_file;
using testing::write_file;

// complete_task and describe_recurrence through the router, on real files.
class RepeatingTasks : public ::testing::Test {
  protected:
    RepeatingTasks() : context_{recording_, vault_} {
        // The commands have to be registered before the first dispatch, which is the `init_vault`
        // just below. It points the vault at the temporary folders that the helpers then write
        // into.
        register_app_commands(router_, context_);
        auto result = router_.dispatch("init_vault", {{"tasksDir", tmp_.tasks()},
                                                      {"projectsDir", tmp_.projects()},
                                                      {"areasDir", tmp_.areas()}});
        // A failure here is recorded but the test body still runs, since gtest's ASSERT macros
        // cannot be used in a constructor.
        EXPECT_TRUE(result) << result.error().dump();
    }

    // Runs a command that is expected to succeed and returns its data. On failure it records the
    // error and returns a null json, so a later lookup by key on a const result throws instead of
    // comparing made-up values.
    json ok(std::string_view name, const json& args) {
        auto result = router_.dispatch(name, args);
        // The message is built only when the expectation fails, so `error()` is never read from a
        // successful result.
        EXPECT_TRUE(result) << name << ": " << result.error().dump();
        return result ? json(*result) : json();
    }

    std::filesystem::path path(std::string_view name) { return tmp_.root() / "tasks" / name; }

    // Writes the file first and refreshes second, so that a command sent right after this call
    // finds the task. The id is worked out from the path here, not taken from an answer, which
    // lets a test name a task without listing the vault.
    std::string put_task(std::string_view name, std::string_view text) {
        write_file(path(name), text);
        EXPECT_TRUE(router_.dispatch("refresh_vault", json::object()));
        return entity_id_for_path(path(name).string());
    }

    // The file's text with its updated-at stamp replaced by a fixed one.
    std::string stamped(std::string_view name) {
        // Only a UTC stamp with whole seconds matches. A stamp written in another form stays as it
        // is and makes the comparison of the text fail, so the format is checked as well.
        static const std::regex stamp(R"(updated-at: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
        return std::regex_replace(read_file(path(name)), stamp, "updated-at: STAMP");
    }

    // Members are constructed from top to bottom and destroyed in reverse. `context_` therefore
    // receives a platform and a vault that already exist, and the temporary directory is removed
    // after the router, context and vault are gone.
    testing::TempVault tmp_;
    testing::RecordingPlatform recording_;
    VaultManager vault_;
    AppContext context_;
    CommandRouter router_;
};

// Completing a weekly task changes its date lines, the completed days and the stamp; every
// other byte stays, comments and quoting included.
TEST_F(RepeatingTasks, CompletingMovesTheDatesAndChangesNothingElse) {
    // The input mixes CRLF line ends, single and double quotes and a trailing comment, so that
    // rewriting the whole front matter would show up as a difference.
    const std::string id = put_task("plants.md",
                                    "---\r\n"
                                    "title: 'Water the plants'  # balcony too\r\n"
                                    "status: ready\r\n"
                                    "scheduled: 2026-12-12\r\n"
                                    "due: \"2026-12-13\"\r\n"
                                    "reminder: 2026-12-12T09:00\r\n"
                                    "recurrence: FREQ=WEEKLY;BYDAY=SA\r\n"
                                    "tags: [home]\r\n"
                                    "---\r\n"
                                    "Both rooms.\r\n");
    // The scheduled Saturday moves seven days, from the 12th to the 19th, and the other dates move
    // with it: due from the 13th to the 20th, the reminder to the 19th with its 09:00 kept.
    const json answer = ok("complete_task", {{"id", id}, {"today", "2026-12-12"}});
    EXPECT_EQ(answer["next"], "2026-12-19");
    EXPECT_EQ(answer["task"]["status"], "ready");
    EXPECT_EQ(answer["task"]["completedInstances"], json::array({"2026-12-12"}));
    // The input has neither `completed-instances` nor `updated-at`; both are expected as new lines
    // before the closing fence, with CRLF like the rest.
    EXPECT_EQ(stamped("plants.md"),
              "---\r\n"
              "title: 'Water the plants'  # balcony too\r\n"
              "status: ready\r\n"
              "scheduled: 2026-12-19\r\n"
              "due: \"2026-12-20\"\r\n"
              "reminder: 2026-12-19T09:00\r\n"
              "recurrence: FREQ=WEEKLY;BYDAY=SA\r\n"
              "tags: [home]\r\n"
              "completed-instances:\r\n"
              "- 2026-12-12\r\n"
              "updated-at: STAMP\r\n"
              "---\r\n"
              "Both rooms.\r\n");

    // Late, on Tuesday the 22nd: the Saturday already past is skipped.
    ok("complete_task", {{"id", id}, {"today", "2026-12-22"}});
    const json task = ok("get_task", {{"id", id}});
    // The first Saturday after the 22nd is the 26th, and the due date stays one day behind it.
    EXPECT_EQ(task["scheduled"], "2026-12-26");
    EXPECT_EQ(task["due"], "2026-12-27");
    // The day recorded is the one the task was completed on, the 22nd, not the 19th it was
    // scheduled for.
    EXPECT_EQ(task["completedInstances"], json::array({"2026-12-12", "2026-12-22"}));
    EXPECT_EQ(task["completedAt"], nullptr) << "a repeating task is never marked done";
}

TEST_F(RepeatingTasks, CompletionCases) {
    struct Case {
        const char* what;
        const char* front_matter;  // between title/status and the end
        const char* today;
        json next;    // the answer's next date, null when it completes as usual
        // Only the fields named here are compared, so a case lists just what it is about.
        json fields;  // fields of the task afterwards
    };
    // Some dates worked out: three days from completion on the 15th give the 18th, which is
    // earlier than the old scheduled date. February has no 31st, so the monthly rule goes from
    // January to March 31. With COUNT=2 from December 1 the series is the 1st and the 8th, so
    // completing the 8th leaves nothing to come and the task becomes done.
    const Case cases[] = {
        {"every 3 days from completion, early",
         "scheduled: 2026-12-20\nrecurrence: FREQ=DAILY;INTERVAL=3\nrecurrence-from: completion\n",
         "2026-12-15",
         "2026-12-18",
         {{"scheduled", "2026-12-18"}}},
        {"monthly on the 31st",
         "due: 2027-01-31\nrecurrence: FREQ=MONTHLY;BYMONTHDAY=31\n",
         "2027-01-30",
         "2027-03-31",
         {{"due", "2027-03-31"}}},
        {"last Friday, by its defer date",
         "defer-until: 2026-12-25\nrecurrence: FREQ=MONTHLY;BYDAY=-1FR\n",
         "2026-12-25",
         "2027-01-29",
         {{"deferUntil", "2027-01-29"}}},
        {"no dates: the next occurrence is scheduled",
         "recurrence: FREQ=WEEKLY;BYDAY=SA\n",
         "2026-12-15",
         "2026-12-19",
         {{"scheduled", "2026-12-19"}}},
        {"a done task comes back ready",
         "scheduled: 2026-12-12\nrecurrence: FREQ=WEEKLY\n",
         "2026-12-12",
         "2026-12-19",
         {{"status", "ready"}}},
        {"UNTIL reached: done as usual",
         "scheduled: 2026-12-17\nrecurrence: FREQ=DAILY;UNTIL=20261217\n",
         "2026-12-17",
         nullptr,
         {{"status", "done"}, {"scheduled", "2026-12-17"}}},
        {"COUNT counts from the first occurrence, which is kept",
         "scheduled: 2026-12-01\nrecurrence: FREQ=WEEKLY;COUNT=2\n",
         "2026-12-01",
         "2026-12-08",
         {{"recurrenceStart", "2026-12-01"}, {"scheduled", "2026-12-08"}}},
        {"COUNT used up: done as usual",
         "scheduled: 2026-12-08\nrecurrence: FREQ=WEEKLY;COUNT=2\nrecurrence-start: 2026-12-01\n",
         "2026-12-08",
         nullptr,
         {{"status", "done"}}},
        {"a rule that does not read: done as usual",
         "scheduled: 2026-12-12\nrecurrence: every week\n",
         "2026-12-12",
         nullptr,
         {{"status", "done"}, {"completedInstances", json::array()}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "case-" + std::to_string(n++) + ".md";
        // The starting status depends on the case's label: a label beginning with "a done" starts
        // as done, others as in-progress. Rewording a label can therefore change what is tested.
        const std::string status =
            std::string(c.what).starts_with("a done") ? "done" : "in-progress";
        const std::string id =
            put_task(name, "---\ntitle: T\nstatus: " + status + "\n" + c.front_matter + "---\n");
        const json answer = ok("complete_task", {{"id", id}, {"today", c.today}});
        EXPECT_EQ(answer["next"], c.next) << c.what;
        for (const auto& [key, value] : c.fields.items())
            EXPECT_EQ(answer["task"][key], value) << c.what << ": " << key;
        // A task that comes back keeps its in-progress status, while a done one returns to ready.
        // Cases without a next date state their final status in `fields`.
        if (!c.next.is_null()) {
            EXPECT_EQ(answer["task"]["status"], status == "done" ? "ready" : status) << c.what;
        }
    }
}

TEST_F(RepeatingTasks, BadRulesAreListedWithTheirReasonAndTheTaskStays) {
    put_task("bad.md", "---\ntitle: Bad\nstatus: ready\nrecurrence: FREQ=HOURLY\n---\n");
    put_task("good.md", "---\ntitle: Good\nstatus: ready\nrecurrence: FREQ=DAILY\n---\n");
    // An unusable rule does not hide its task: both are listed, and the bad one is reported among
    // the skipped files too.
    EXPECT_EQ(ok("list_tasks", json::object()).size(), 2u);
    const json skipped = ok("list_skipped_files", json::object());
    // Stops the test here unless there is exactly one entry, because the lines below index the
    // first.
    ASSERT_EQ(skipped.size(), 1u) << skipped.dump();
    EXPECT_EQ(skipped[0]["reason"], "invalidRecurrence");
    EXPECT_EQ(skipped[0]["path"], path("bad.md").string());
    EXPECT_EQ(skipped[0]["message"],
              "The repeat rule \"FREQ=HOURLY\" repeats within a day; tasks repeat by days");
    const json bad = ok("get_task", {{"id", entity_id_for_path(path("bad.md").string())}});
    EXPECT_EQ(bad["recurrenceProblem"], skipped[0]["message"]);
}

TEST_F(RepeatingTasks, SettingANewRuleRestartsItsCount) {
    const std::string id =
        put_task("count.md",
                 "---\ntitle: C\nstatus: ready\nscheduled: 2026-12-08\nrecurrence: "
                 "FREQ=WEEKLY;COUNT=2\nrecurrence-start: 2026-12-01\n---\n");
    ok("update_task", {{"update", {{"id", id}, {"recurrence", "FREQ=WEEKLY;COUNT=3"}}}});
    // The next date alone would not show the restart: counted from the old start, COUNT=3 covers
    // the 1st, 8th and 15th and also allows December 15. The cleared start is what tells the two
    // apart.
    EXPECT_EQ(ok("get_task", {{"id", id}})["recurrenceStart"], nullptr);
    EXPECT_EQ(ok("complete_task", {{"id", id}, {"today", "2026-12-08"}})["next"], "2026-12-15");
}

TEST_F(RepeatingTasks, DescribeGivesPartsAndNextDates) {
    const json answer =
        ok("describe_recurrence", {{"rule", "FREQ=WEEKLY;BYDAY=SA"}, {"start", "2026-12-19"}});
    EXPECT_EQ(answer["problem"], nullptr);
    EXPECT_EQ(answer["parts"]["frequency"], "weekly");
    // Saturday is weekday 6, and position 0 goes with a BYDAY that has no ordinal, unlike -1FR.
    EXPECT_EQ(answer["parts"]["weekdays"], json::parse(R"([{"weekday":6,"position":0}])"));
    EXPECT_EQ(answer["next"], json::array({"2026-12-19", "2026-12-26", "2027-01-02"}))
        << "the start counts when it matches";
    // An unreadable rule is still a successful command: the problem comes in the data, with an
    // empty list of dates instead of null.
    const json bad = ok("describe_recurrence", {{"rule", "nonsense"}});
    EXPECT_EQ(bad["problem"], "The repeat rule \"nonsense\" is not a valid RRULE");
    EXPECT_EQ(bad["next"], json::array());
    EXPECT_FALSE(router_.dispatch("complete_task", {{"id", "x"}, {"today", "tomorrow"}}));
}

// The days repeating tasks come back on within a range, as the calendars ask for them.
TEST_F(RepeatingTasks, OccurrencesInARange) {
    struct Case {
        const char* what;
        const char* front_matter;  // between title and the end
        // A braced single date makes an array of one, not a string, so it compares equal to a
        // list.
        json dates;                // null: the task is absent from the answer
    };
    // The range is January 9 to 23 and today is the 5th. INTERVAL=7 from the 1st gives the 8th,
    // 15th and 22nd, and the 8th falls before the range. With COUNT=3 from completion, the one
    // recorded completion and the task's own date on the 9th use up two, leaving the 14th.
    const Case cases[] = {
        {"weekly: the own date is the real card, the rest follow up to the range's end",
         "status: ready\nscheduled: 2027-01-09\nrecurrence: FREQ=WEEKLY;BYDAY=SA\n",
         {"2027-01-16", "2027-01-23"}},
        {"overdue: past days are skipped, both ends of the range count",
         "status: ready\nscheduled: 2027-01-02\nrecurrence: FREQ=WEEKLY;BYDAY=SA\n",
         {"2027-01-09", "2027-01-16", "2027-01-23"}},
        {"before the range's start is left out",
         "status: ready\nscheduled: 2027-01-01\nrecurrence: FREQ=DAILY;INTERVAL=7\n",
         {"2027-01-15", "2027-01-22"}},
        {"COUNT ends the series",
         "status: ready\nscheduled: 2027-01-09\nrecurrence: FREQ=WEEKLY;COUNT=2\n",
         {"2027-01-16"}},
        {"COUNT counts from the stored first occurrence",
         "status: ready\nscheduled: 2027-01-09\nrecurrence: FREQ=WEEKLY;COUNT=3\n"
         "recurrence-start: 2027-01-02\n",
         {"2027-01-16"}},
        {"UNTIL ends it on its day, whatever its time in UTC",
         "status: ready\nscheduled: 2027-01-09\nrecurrence: FREQ=DAILY;UNTIL=20270111T000000Z\n",
         {"2027-01-10", "2027-01-11"}},
        {"from completion: COUNT counts the completions",
         "status: ready\nscheduled: 2027-01-09\nrecurrence: FREQ=DAILY;INTERVAL=5;COUNT=3\n"
         "recurrence-from: completion\ncompleted-instances:\n- 2027-01-04\n",
         {"2027-01-14"}},
        {"anchored on the due date without a scheduled one",
         "status: blocked\ndue: 2027-01-10\nrecurrence: FREQ=WEEKLY\n",
         {"2027-01-17"}},
        {"no rule", "status: ready\nscheduled: 2027-01-09\n", nullptr},
        {"a rule that does not read",
         "status: ready\nscheduled: 2027-01-09\nrecurrence: every week\n", nullptr},
        {"a rule that ends before the range",
         "status: ready\nscheduled: 2027-01-09\nrecurrence: FREQ=DAILY;UNTIL=20270109\n", nullptr},
        {"a finished task does not come back",
         "status: done\nscheduled: 2027-01-09\nrecurrence: FREQ=WEEKLY\n", nullptr},
        {"no date to move", "status: ready\nrecurrence: FREQ=WEEKLY\n", nullptr},
    };
    // Kept in the order of `cases`, so that one index finds both a task's id and its expected
    // dates.
    std::vector<std::string> ids;
    int n = 0;
    for (const Case& c : cases)
        ids.push_back(put_task("occurrence-" + std::to_string(n++) + ".md",
                               std::string("---\ntitle: T\n") + c.front_matter + "---\n"));
    // Plain dates: neither the zone furthest east nor the one furthest west may move them.
    for (const auto& zone : {testing::kKiritimati, testing::kPagoPago}) {
        testing::ScopedTimeZone tz(zone);
        // One call answers for all the tasks at once, keyed by id.
        const json answer =
            ok("list_occurrences",
               {{"from", "2027-01-09"}, {"to", "2027-01-23"}, {"today", "2027-01-05"}});
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // A task with nothing to show must be missing from the answer, not present with an
            // empty list. For the others a missing id reads as null, which fails the comparison
            // and names the case.
            const Case& c = cases[i];
            if (c.dates.is_null())
                EXPECT_FALSE(answer.contains(ids[i])) << c.what << " in " << zone.name;
            else
                EXPECT_EQ(answer.value(ids[i], json()), c.dates) << c.what << " in " << zone.name;
        }
    }
    // A range that runs backwards, is too long or is no date is refused.
    for (const auto& [from, to] :
         {std::pair{"2027-01-09", "2027-01-08"}, std::pair{"2027-01-01", "2029-01-01"},
          std::pair{"2027-01-01", "soon"}})
        EXPECT_FALSE(router_.dispatch("list_occurrences", {{"from", from}, {"to", to}})) << to;
}

}  // namespace
}  // namespace pellix
