#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

using Date = std::chrono::year_month_day;

// Reads "YYYY-MM-DD" (anything after the tenth character is ignored, so "2026-12-15T09:00"
// reads as its day); nothing when it is no valid calendar date.
std::optional<Date> parse_date(std::string_view text);

// "YYYY-MM-DD".
std::string format_date(Date date);

// The calendar date of a moment in the process's local time zone.
Date local_date(std::chrono::system_clock::time_point time);

// One BYDAY entry: a weekday (0 = Sunday ... 6 = Saturday) and its position in the month or
// year (0: every such weekday; -1: the last; 2: the second).
struct RecurrenceWeekday {
    int weekday = 0;
    int position = 0;

    friend bool operator==(const RecurrenceWeekday&, const RecurrenceWeekday&) = default;
};

// What a rule says, for putting it into words: the parts of an RRULE a task can use.
struct RecurrenceParts {
    std::string frequency;  // "daily", "weekly", "monthly" or "yearly"
    int interval = 1;
    std::vector<RecurrenceWeekday> weekdays;
    std::vector<int> month_days;
    std::vector<int> months;
    std::vector<int> set_positions;
    std::optional<int> count;
    std::optional<std::string> until;  // "YYYY-MM-DD"

    friend bool operator==(const RecurrenceParts&, const RecurrenceParts&) = default;
};

// Reads an RFC 5545 RRULE value ("FREQ=WEEKLY;BYDAY=SA"; a leading "RRULE:" is allowed).
// A rule that does not read, or that repeats within a day (tasks have dates, not times),
// fails with the reason in words.
std::expected<RecurrenceParts, std::string> parse_recurrence(std::string_view rule);

// The rule's occurrences when it starts on `start` (its first occurrence, counted by COUNT),
// those strictly after `after`, at most `limit` of them, in order. Fewer when the rule ends.
std::expected<std::vector<Date>, std::string> recurrence_occurrences(std::string_view rule,
                                                                     Date start, Date after,
                                                                     std::size_t limit);

// The same, only those on or before `through`: the expansion stops there. A rule without
// COUNT jumps over the days up to `after` rather than walking them, so a start long past
// costs no more than a recent one.
std::expected<std::vector<Date>, std::string> recurrence_occurrences_through(std::string_view rule,
                                                                             Date start, Date after,
                                                                             Date through,
                                                                             std::size_t limit);

}  // namespace pellix
