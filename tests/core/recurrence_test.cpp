/*
 * Checks repeat rules against tables of dates: which days a rule gives after a given day, what its
 * parsed parts are, and which message a bad rule gets. Dates go from text through date() into the
 * library and come back through texts(), so a failure prints readable days. The two expansion
 * tests repeat their cases under several TZ settings, because a calendar day must not shift with
 * the zone. The second of them compares two ways of expanding a rule with each other, so it needs
 * no expected dates written out.
 */
#include "vault/recurrence.h"

#include "scoped_time_zone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellix {
namespace {

// Dereferences without a check, so the text must be one that parse_date accepts; refused text is
// tested on parse_date directly.
Date date(const char* text) {
    return *parse_date(text);
}

// Keeps the order and any duplicates, so comparing two lists also catches a date that is given
// twice or out of place.
std::vector<std::string> texts(const std::vector<Date>& dates) {
    std::vector<std::string> out;
    for (const Date& d : dates)
        out.push_back(format_date(d));
    return out;
}

TEST(Recurrence, NextOccurrences) {
    struct Case {
        const char* what;
        const char* rule;
        const char* start;
        const char* after;
        std::vector<std::string> next;  // at most three asked for
    };
    // The `after` day itself is not returned, while COUNT runs from the start. FREQ=WEEKLY;COUNT=3
    // from 2026-12-01 is 12-01, 12-08 and 12-15: asking after 12-01 leaves two dates, asking after
    // 12-15 leaves none. That empty list is a good answer, unlike the refusal tested after the
    // loop.
    const Case cases[] = {
        {"weekly by day",
         "FREQ=WEEKLY;BYDAY=SA",
         "2026-12-12",
         "2026-12-12",
         {"2026-12-19", "2026-12-26", "2027-01-02"}},
        {"weekly by day, anchored on another weekday",
         "FREQ=WEEKLY;BYDAY=SA",
         "2026-12-15",
         "2026-12-15",
         {"2026-12-19", "2026-12-26", "2027-01-02"}},
        {"monthly on the 31st skips the months without one",
         "FREQ=MONTHLY;BYMONTHDAY=31",
         "2027-01-31",
         "2027-01-31",
         {"2027-03-31", "2027-05-31", "2027-07-31"}},
        {"last Friday",
         "FREQ=MONTHLY;BYDAY=-1FR",
         "2026-12-25",
         "2026-12-25",
         {"2027-01-29", "2027-02-26", "2027-03-26"}},
        {"every 3 days",
         "FREQ=DAILY;INTERVAL=3",
         "2026-12-15",
         "2026-12-15",
         {"2026-12-18", "2026-12-21", "2026-12-24"}},
        {"first of the month, skipping the past",
         "FREQ=MONTHLY;BYMONTHDAY=1",
         "2026-01-01",
         "2026-12-15",
         {"2027-01-01", "2027-02-01", "2027-03-01"}},
        {"COUNT ends the series",
         "FREQ=WEEKLY;COUNT=3",
         "2026-12-01",
         "2026-12-01",
         {"2026-12-08", "2026-12-15"}},
        {"COUNT already used up", "FREQ=WEEKLY;COUNT=3", "2026-12-01", "2026-12-15", {}},
        {"UNTIL ends the series on its day",
         "FREQ=DAILY;UNTIL=20261217",
         "2026-12-15",
         "2026-12-15",
         {"2026-12-16", "2026-12-17"}},
        {"UNTIL with a time ends on its day",
         "FREQ=DAILY;UNTIL=20261217T000000Z",
         "2026-12-15",
         "2026-12-15",
         {"2026-12-16", "2026-12-17"}},
        {"a leap day yearly",
         "FREQ=YEARLY",
         "2024-02-29",
         "2024-02-29",
         {"2028-02-29", "2032-02-29", "2036-02-29"}},
        {"the last day of February yearly",
         "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1",
         "2024-02-29",
         "2024-02-29",
         {"2025-02-28", "2026-02-28", "2027-02-28"}},
        {"weekly across a daylight-saving change",
         "FREQ=WEEKLY;BYDAY=SU",
         "2026-03-01",
         "2026-03-01",
         {"2026-03-08", "2026-03-15", "2026-03-22"}},
        {"weekdays",
         "RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR",
         "2026-12-18",
         "2026-12-18",
         {"2026-12-21", "2026-12-22", "2026-12-23"}},
    };
    // Dates have no time of day, so no zone may move them: the table holds in every zone.
    for (const auto& zone :
         {testing::kUtc, testing::kKiritimati, testing::kPagoPago, testing::kNewYork}) {
        // Lives for one round of the loop, so TZ is back at its old value before the next zone is
        // set.
        testing::ScopedTimeZone tz(zone);
        for (const Case& c : cases) {
            auto next = recurrence_occurrences(c.rule, date(c.start), date(c.after), 3);
            // Has to stop the test on an error, since the next line dereferences the result.
            ASSERT_TRUE(next) << c.what << ": " << next.error();
            EXPECT_EQ(texts(*next), c.next) << c.what << " in " << zone.name;
        }
    }
    // A rule that can never match has no occurrence to give: it is refused, not looped over.
    EXPECT_FALSE(recurrence_occurrences("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", date("2026-01-01"),
                                        date("2026-01-01"), 3));
}

// Up to a last day, an expansion jumps over a long past instead of walking it: the dates are
// the walked ones, whatever the rule (COUNT is walked) and wherever the jump lands.
TEST(Recurrence, ExpandingThroughADayMatchesWalkingFromTheStart) {
    // With INTERVAL=3 a jump must keep in step with the start: 2026-02-28 is 759 days, or 253
    // steps of three, after 2024-01-31, so the next date is 2026-03-03. The 80th weekly date is
    // 2025-08-06, so the three later `after` days must give nothing for that rule. One UNTIL falls
    // inside the window after 2026-02-28, the other before it.
    const char* rules[] = {
        "FREQ=DAILY",
        "FREQ=DAILY;INTERVAL=3",
        "FREQ=WEEKLY",
        "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH",
        "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR",
        "FREQ=MONTHLY;BYMONTHDAY=31",
        "FREQ=MONTHLY;BYDAY=-1FR",
        "FREQ=MONTHLY;INTERVAL=2",
        "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
        "FREQ=YEARLY",
        "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29",
        "FREQ=WEEKLY;COUNT=80",
        "FREQ=DAILY;UNTIL=20260305",
        "FREQ=DAILY;UNTIL=20260101",
    };
    for (const auto& zone : {testing::kKiritimati, testing::kPagoPago}) {
        testing::ScopedTimeZone tz(zone);
        for (const char* rule : rules)
            for (const char* after : {"2024-03-01", "2026-02-28", "2026-03-01", "2031-06-15"}) {
                // Going through sys_days carries the sum over month ends: 120 days after
                // 2026-03-01 is 2026-06-29.
                const Date through{std::chrono::sys_days(date(after)) + std::chrono::days(120)};
                // These rules give at most one date a day, so 400 dates are enough to fill the
                // 120-day window. A limit below 120 could cut the daily list short, and the
                // comparison would no longer cover the whole window.
                auto walked = recurrence_occurrences(rule, date("2024-01-31"), date(after), 400);
                ASSERT_TRUE(walked) << rule;
                // A date equal to `through` stays in, so the last day is part of the window for
                // both lists.
                std::erase_if(*walked, [&](const Date& d) { return d > through; });
                auto jumped = recurrence_occurrences_through(rule, date("2024-01-31"), date(after),
                                                             through, 400);
                ASSERT_TRUE(jumped) << rule;
                EXPECT_EQ(texts(*jumped), texts(*walked))
                    << rule << " after " << after << " in " << zone.name;
            }
    }
}

TEST(Recurrence, RulesThatCannotBeUsedSayWhy) {
    struct Case {
        const char* rule;
        const char* problem;
    };
    // Beside the empty rule there are two kinds of failure: text that does not parse as a rule,
    // and a readable rule that repeats within a day. BYHOUR=9 belongs to the second kind even
    // under FREQ=DAILY, because it sets an hour and tasks have only days here.
    const Case cases[] = {
        {"", "The repeat rule is empty"},
        {"every saturday", "The repeat rule \"every saturday\" is not a valid RRULE"},
        {"FREQ=FORTNIGHTLY", "The repeat rule \"FREQ=FORTNIGHTLY\" is not a valid RRULE"},
        {"BYDAY=SA", "The repeat rule \"BYDAY=SA\" is not a valid RRULE"},
        {"FREQ=HOURLY",
         "The repeat rule \"FREQ=HOURLY\" repeats within a day; tasks repeat by days"},
        {"FREQ=DAILY;BYHOUR=9",
         "The repeat rule \"FREQ=DAILY;BYHOUR=9\" repeats within a day; tasks repeat by days"},
    };
    for (const Case& c : cases) {
        auto parts = parse_recurrence(c.rule);
        ASSERT_FALSE(parts) << c.rule;
        EXPECT_EQ(parts.error(), c.problem);
        // Expanding refuses the same rules as parsing, so a caller that goes straight to the dates
        // gets an error and not an empty series.
        EXPECT_FALSE(recurrence_occurrences(c.rule, date("2026-12-15"), date("2026-12-15"), 1));
    }
}

TEST(Recurrence, PartsForWords) {
    auto parts = parse_recurrence("FREQ=MONTHLY;INTERVAL=2;BYDAY=-1FR,2MO;UNTIL=20270630");
    ASSERT_TRUE(parts) << parts.error();
    EXPECT_EQ(parts->frequency, "monthly");
    EXPECT_EQ(parts->interval, 2);
    // In libical's order, which sorts the days of a rule.
    EXPECT_EQ(parts->weekdays, (std::vector<RecurrenceWeekday>{{.weekday = 1, .position = 2},
                                                               {.weekday = 5, .position = -1}}));
    // UNTIL comes back in the dashed form used for dates, not as the rule's own 20270630.
    EXPECT_EQ(parts->until, "2027-06-30");
    // A missing COUNT stays empty, so a caller can tell a series without a count from one with a
    // number.
    EXPECT_FALSE(parts->count);

    auto yearly = parse_recurrence("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;COUNT=4");
    ASSERT_TRUE(yearly);
    EXPECT_EQ(yearly->months, std::vector<int>{2});
    EXPECT_EQ(yearly->month_days, std::vector<int>{29});
    EXPECT_EQ(yearly->count, 4);
}

TEST(Recurrence, DatesReadOnlyWhenTheyAreCalendarDays) {
    // A time after the day is accepted and dropped.
    EXPECT_EQ(format_date(date("2026-12-15T09:00")), "2026-12-15");
    // Covers days the calendar lacks and shapes that come close: 2026-1-5 fails for its missing
    // leading zeros, 2026-12 for its missing day.
    for (const char* bad : {"2026-02-30", "2026-13-01", "15.12.2026", "2026-1-5", "", "2026-12"})
        EXPECT_FALSE(parse_date(bad)) << bad;
}

TEST(Recurrence, LocalDateIsTheDayInTheLocalZone) {
    // 2026-12-15T10:30Z is already the 16th on Kiritimati and still the 14th in Pago Pago;
    // New York moves its clocks on the night of 2026-03-08.
    const auto at = [](long long seconds) {
        return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    };
    struct Case {
        testing::Zone zone;
        long long unix_seconds;
        const char* day;
    };
    // 10:30 UTC plus 14 hours is 00:30 on the 16th, and minus 11 hours is 23:30 on the 14th. The
    // last New York row is 04:30 UTC on the 8th: the winter offset of five hours gives 23:30 on
    // the 7th, while the summer offset of four would give 00:30 on the 8th, so the row fails if
    // the new offset is used too early.
    const Case cases[] = {
        {testing::kUtc, 1797330600, "2026-12-15"},
        {testing::kKiritimati, 1797330600, "2026-12-16"},
        {testing::kPagoPago, 1797330600, "2026-12-14"},
        {testing::kNewYork, 1772955000, "2026-03-08"},  // 03:30 EDT, after the change
        {testing::kNewYork, 1772951400, "2026-03-08"},  // 01:30 EST
        {testing::kNewYork, 1772947800, "2026-03-08"},  // 00:30 EST
        {testing::kNewYork, 1772944200, "2026-03-07"},  // 23:30 EST the evening before
    };
    for (const Case& c : cases) {
        testing::ScopedTimeZone tz(c.zone);
        EXPECT_EQ(format_date(local_date(at(c.unix_seconds))), c.day) << c.zone.name;
    }
}

}  // namespace
}  // namespace pellix
