/*
 * Runs the reminder scheduler against a vault on disk with a clock the test sets by hand. Tasks
 * are written as files and picked up by a refresh command, then at() moves the clock, runs one
 * check and returns the titles that check showed. The scheduler reaches the clock, the timer and
 * the display through callbacks into the fixture, so no test waits for real time. What was already
 * shown is kept in a file under the temporary directory, which lets a second scheduler stand for a
 * restart.
 */
#include "services/reminder_scheduler.h"

#include "app/app_commands.h"
#include "scoped_time_zone.h"
#include "temp_vault.h"
#include "vault/entity_id.h"
#include "vault/reminder_time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pellix {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::write_file;
using Clock = std::chrono::system_clock;

// Reads the text in whatever zone TZ holds at the call, which is New York unless a test sets
// another. Text that does not parse fails the test but gives the epoch, so the test runs on
// without an empty dereference.
Clock::time_point local(std::string_view text) {
    auto at = reminder_moment(text);
    EXPECT_TRUE(at) << text;
    return at.value_or(Clock::time_point{});
}

// A scheduler over a real vault on a fake clock: the test moves the clock and runs `check`
// as the timer would; `shown` lists the titles shown, in order.
class Reminders : public ::testing::Test {
  protected:
    // Members are built in the order they are declared, not in the order written here, so
    // recording_ and vault_ must stay above context_. The commands have to be registered before
    // init_vault can be dispatched.
    Reminders() : context_{recording_, vault_} {
        register_app_commands(router_, context_);
        auto result = router_.dispatch("init_vault", {{"tasksDir", tmp_.tasks()},
                                                      {"projectsDir", tmp_.projects()},
                                                      {"areasDir", tmp_.areas()}});
        EXPECT_TRUE(result) << result.error().dump();
    }

    std::filesystem::path path(std::string_view name) { return tmp_.root() / "tasks" / name; }

    // Writes a task file as another program would and lets the vault see it.
    std::string put_task(std::string_view name, std::string_view front_matter) {
        // The title is the file name without its last three characters, so early.md gives early;
        // names must end in .md. The front matter has to end with a line break, or the closing
        // dashes would join its last line.
        write_file(path(name), "---\ntitle: " + std::string(name.substr(0, name.size() - 3)) +
                                   "\n" + std::string(front_matter) + "---\n");
        // Without the refresh the vault would still hold the old contents of the file, and also
        // files that a test has removed.
        EXPECT_TRUE(router_.dispatch("refresh_vault", json::object()));
        return entity_id_for_path(path(name).string());
    }

    // A scheduler as one run of the program has it.
    std::unique_ptr<ReminderScheduler> start() {
        // The callbacks hold the fixture's address, so a scheduler must not outlive it. Schedulers
        // made here share one file of shown reminders, so a later one knows what an earlier one
        // showed.
        return std::make_unique<ReminderScheduler>(
            vault_, tmp_.root() / "data" / "reminders-shown.json",
            ReminderSeams{.now = [this] { return now_; },
                          .arm = [this](std::chrono::milliseconds delay) { armed_ = delay; }},
            [this](const DueReminder& reminder) { shown_.push_back(reminder.title); });
    }

    // Moves the clock and looks, as the timer would.
    std::vector<std::string> at(ReminderScheduler& scheduler, Clock::time_point when) {
        now_ = when;
        // Cleared before the check, so the result holds what this one check showed and not what
        // came before.
        shown_.clear();
        scheduler.check();
        return shown_;
    }

    // Declared first, so TZ is set before the vault is built and put back after the other members
    // are gone.
    testing::ScopedTimeZone zone_{testing::kNewYork};
    testing::TempVault tmp_;
    testing::RecordingPlatform recording_;
    VaultManager vault_;
    AppContext context_;
    CommandRouter router_;
    Clock::time_point now_;
    // The delay the scheduler asked for last. Nothing waits for it; the tests only compare it.
    std::chrono::milliseconds armed_{0};
    std::vector<std::string> shown_;
};

using Shown = std::vector<std::string>;

TEST_F(Reminders, DueRemindersShowOnceAndLaterOnesAtTheirTime) {
    put_task("early.md", "status: ready\nreminder: 2026-12-15T09:00\n");
    put_task("later.md", "status: inbox\nreminder: 2026-12-15T10:30\n");
    put_task("done.md", "status: done\nreminder: 2026-12-15T09:00\n");
    put_task("dropped.md", "status: dropped\nreminder: 2026-12-15T09:00\n");
    put_task("none.md", "status: ready\n");
    auto scheduler = start();

    EXPECT_EQ(at(*scheduler, local("2026-12-15T09:00") + 20s), Shown{"early"});
    EXPECT_EQ(at(*scheduler, local("2026-12-15T09:01")), Shown{}) << "shown once";
    // The next reminder is 89 minutes away, yet the timer is set to the shorter poll, because a
    // file may change before then.
    EXPECT_EQ(armed_, kReminderPoll) << "the vault is looked at again soon";
    EXPECT_EQ(at(*scheduler, local("2026-12-15T10:30") - 300ms), Shown{});
    EXPECT_EQ(armed_, 300ms) << "the timer is set for the next reminder";
    EXPECT_EQ(at(*scheduler, local("2026-12-15T10:30")), Shown{"later"});
    EXPECT_EQ(at(*scheduler, local("2026-12-16T09:00")), Shown{});
}

TEST_F(Reminders, AnOutsideEditReschedules) {
    put_task("moved.md", "status: ready\nreminder: 2026-12-15T11:00\n");
    put_task("cleared.md", "status: ready\nreminder: 2026-12-15T09:30\n");
    put_task("finished.md", "status: ready\nreminder: 2026-12-15T09:30\n");
    auto scheduler = start();
    // Lets the scheduler see the first set of times, so the edits below have to replace something
    // it has already looked at.
    EXPECT_EQ(at(*scheduler, local("2026-12-15T09:00")), Shown{});

    put_task("moved.md", "status: ready\nreminder: 2026-12-15T09:30\n");
    put_task("cleared.md", "status: ready\n");
    put_task("finished.md", "status: done\nreminder: 2026-12-15T09:30\n");
    EXPECT_EQ(at(*scheduler, local("2026-12-15T09:30")), Shown{"moved"});
    // The time the task had before the edit must pass without a second showing.
    EXPECT_EQ(at(*scheduler, local("2026-12-15T11:00")), Shown{});

    // The vault learns of the removal through the refresh in the next put_task.
    std::filesystem::remove(path("moved.md"));
    put_task("moved-again.md", "status: ready\nreminder: 2026-12-15T12:00\n");
    EXPECT_EQ(at(*scheduler, local("2026-12-15T12:00")), Shown{"moved-again"});
}

TEST_F(Reminders, AReminderMissedWhileNotRunningIsShownOnceIfUnderADayOld) {
    put_task("recent.md", "status: ready\nreminder: 2026-12-14T10:00\n");
    put_task("old.md", "status: ready\nreminder: 2026-12-14T08:59\n");
    // At this moment 10:00 the day before is 23 hours past and still shown, while 08:59 is 24
    // hours and one minute past and dropped.
    const auto start_time = local("2026-12-15T09:00");

    // This scheduler is gone at the end of the statement, so the next call to start() really
    // begins from the file.
    EXPECT_EQ(at(*start(), start_time), Shown{"recent"});
    EXPECT_TRUE(std::filesystem::exists(tmp_.root() / "data" / "reminders-shown.json"));
    EXPECT_EQ(at(*start(), start_time + 1min), Shown{}) << "a restart does not show it again";

    // A file that cannot be read only forgets what was shown.
    write_file(tmp_.root() / "data" / "reminders-shown.json", "{not json");
    // At 23 hours and two minutes the reminder is still under a day old, so losing the record
    // brings it back; the older one stays hidden.
    EXPECT_EQ(at(*start(), start_time + 2min), Shown{"recent"});
}

TEST_F(Reminders, ARepeatingTasksReminderMovesWithItsDates) {
    const std::string id =
        put_task("plants.md",
                 "status: ready\nscheduled: 2026-12-12\nreminder: 2026-12-12T09:00\n"
                 "recurrence: FREQ=WEEKLY;BYDAY=SA\n");
    auto scheduler = start();
    EXPECT_EQ(at(*scheduler, local("2026-12-12T09:00")), Shown{"plants"});

    // Completed by the app itself: its own write moves the reminder a week on.
    auto completed = router_.dispatch("complete_task", {{"id", id}, {"today", "2026-12-12"}});
    ASSERT_TRUE(completed) << completed.error().dump();
    EXPECT_EQ(json(*completed)["task"]["reminder"], "2026-12-19T09:00");
    EXPECT_EQ(at(*scheduler, local("2026-12-19T09:00") - 1s), Shown{});
    EXPECT_EQ(at(*scheduler, local("2026-12-19T09:00")), Shown{"plants"});
}

TEST_F(Reminders, BadRemindersAreListedWithTheirReasonAndTheTaskStays) {
    const char* bad[] = {"2026-12-15",       "2026-12-15 09:00",  "2026-02-30T09:00",
                         "2026-12-15T24:00", "2026-12-15T09:00Z", "tomorrow"};
    for (const char* value : bad) {
        SCOPED_TRACE(value);
        // The same file is overwritten each round, so one skipped entry is expected at a time. The
        // quotes keep YAML from reading the value as anything but text.
        put_task("bad.md", std::string("status: ready\nreminder: '") + value + "'\n");
        auto skipped = router_.dispatch("list_skipped_files", json::object());
        ASSERT_TRUE(skipped);
        const json list = *skipped;
        ASSERT_EQ(list.size(), 1u) << list.dump();
        EXPECT_EQ(list[0]["reason"], "invalidReminder");
        EXPECT_EQ(list[0]["message"], std::string("The reminder \"") + value +
                                          "\" is not a local date and time like 2026-12-15T09:00");
        // The entry is a report about the reminder; the task itself must still be listed.
        EXPECT_EQ(json(*router_.dispatch("list_tasks", json::object())).size(), 1u);
    }
    auto scheduler = start();
    EXPECT_EQ(at(*scheduler, local("2026-12-15T09:00")), Shown{});
}

// Berlin moves its clocks from 02:00 to 03:00 on 28 March 2027: a reminder at 09:00 that day
// is at 07:00 UTC, and one at 02:30, an hour the clocks skip, at 03:30 local time.
TEST_F(Reminders, ReminderTimesFollowTheZonesDaylightSavingChange) {
#ifdef _WIN32
    // Ends the test at this point, so nothing below runs on Windows.
    GTEST_SKIP() << "the Windows C runtime knows no zone's own daylight-saving dates";
#endif
    // Set over the fixture's New York and put back to it when the test ends.
    testing::ScopedTimeZone berlin({"Europe/Berlin", "CET-1CEST"});
    put_task("after.md", "status: ready\nreminder: 2027-03-28T09:00\n");
    put_task("skipped.md", "status: ready\nreminder: 2027-03-28T02:30\n");
    // Builds the moment straight from UTC, so the expected times do not depend on the local-time
    // conversion being tested.
    const auto utc = [](std::chrono::hours h, std::chrono::minutes m = 0min) {
        return Clock::time_point{std::chrono::sys_days{std::chrono::year{2027} / 3 / 28}} + h + m;
    };
    auto scheduler = start();
    EXPECT_EQ(at(*scheduler, utc(1h, 29min)), Shown{});
    // 02:30 taken with the winter offset of one hour is 01:30 UTC, half an hour after the clocks
    // change.
    EXPECT_EQ(at(*scheduler, utc(1h, 30min)), Shown{"skipped"});
    EXPECT_EQ(at(*scheduler, utc(7h) - 1s), Shown{});
    // After the change the offset is two hours, so 09:00 is 07:00 UTC; the winter offset would
    // make it an hour late.
    EXPECT_EQ(at(*scheduler, utc(7h)), Shown{"after"});
}

}  // namespace
}  // namespace pellix
