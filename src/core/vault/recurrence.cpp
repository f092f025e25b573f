/*
 * Turns repeat rule text into its parts for display or into a list of dates, with libical doing
 * the parsing and the calendar arithmetic. Both paths first go through read_rule, which refuses
 * what a day-based task cannot use, so the code after it sees only daily to yearly rules without
 * hours, minutes, seconds or RSCALE. Dates cross into libical through to_ical and come back
 * through from_ical. Failures travel as text in std::expected, and libical's own error state is
 * cleared along the way so that one bad rule does not spoil the next.
 */
#include "vault/recurrence.h"

#include <libical/ical.h>

#include <fmt/format.h>

#include <charconv>
#include <ctime>
#include <memory>

namespace pellix {
namespace {

// libical's iterator gives up by itself on rules that never match; this bounds the rest.
constexpr int kMaxIterations = 100000;

// How far past its start an expansion jumps rather than walks.
constexpr std::chrono::days kJumpAfter{31};

// A parsed rule that frees what libical allocated for it.
struct ParsedRule {
    icalrecurrencetype rule;
    // Copying is off because two copies would both free the same rscale buffer.
    ParsedRule(const ParsedRule&) = delete;
    ParsedRule& operator=(const ParsedRule&) = delete;
    explicit ParsedRule(const icalrecurrencetype& parsed) : rule(parsed) {}
    ~ParsedRule() {
        if (rule.rscale)
            icalmemory_free_buffer(rule.rscale);
    }
};

// Lets a unique_ptr own the iterator, so every early return in expand releases it.
struct IteratorFree {
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};

// The values of one BY list, up to its end marker.
template <std::size_t N>
std::vector<short> by_values(const short (&list)[N]) {
    // A list without values has the marker in its first slot and gives an empty vector, which
    // read_rule takes as "not given". A completely filled list ends at N instead.
    std::vector<short> out;
    for (const short value : list) {
        if (value == ICAL_RECURRENCE_ARRAY_MAX)
            break;
        out.push_back(value);
    }
    return out;
}

// The empty name stands for every frequency finer than a day, and read_rule relies on it to refuse
// those.
std::string frequency_name(icalrecurrencetype_frequency frequency) {
    switch (frequency) {
        case ICAL_DAILY_RECURRENCE:
            return "daily";
        case ICAL_WEEKLY_RECURRENCE:
            return "weekly";
        case ICAL_MONTHLY_RECURRENCE:
            return "monthly";
        case ICAL_YEARLY_RECURRENCE:
            return "yearly";
        default:
            return {};
    }
}

// Built from text so that libical fills in every field it derives (weekday, day of year): a
// date set field by field on a null date expands to wrong occurrences.
icaltimetype to_ical(Date date) {
    // 5 March 2026 becomes "20260305"; the zero padding matters because libical tells a plain date
    // by its eight digits.
    return icaltime_from_string(fmt::format("{:04}{:02}{:02}", static_cast<int>(date.year()),
                                            static_cast<unsigned>(date.month()),
                                            static_cast<unsigned>(date.day()))
                                    .c_str());
}

Date from_ical(const icaltimetype& time) {
    return Date{std::chrono::year{time.year}, std::chrono::month{static_cast<unsigned>(time.month)},
                std::chrono::day{static_cast<unsigned>(time.day)}};
}

// The returned view points into the caller's text, which must outlive it.
std::string_view without_prefix(std::string_view rule) {
    constexpr std::string_view prefix = "RRULE:";
    if (rule.size() >= prefix.size()) {
        bool same = true;
        // Clearing bit 0x20 turns a lowercase letter into its capital, so "rrule:" matches too.
        // The colon has that bit set itself (0x3A would become 0x1A), hence the second, exact
        // comparison.
        for (std::size_t i = 0; i < prefix.size() && same; ++i)
            same = (rule[i] & ~0x20) == prefix[i] || rule[i] == prefix[i];
        if (same)
            rule.remove_prefix(prefix.size());
    }
    while (!rule.empty() && (rule.front() == ' ' || rule.front() == '\t'))
        rule.remove_prefix(1);
    while (!rule.empty() && (rule.back() == ' ' || rule.back() == '\t'))
        rule.remove_suffix(1);
    return rule;
}

// Reads the rule and checks that a task can repeat by it.
std::expected<std::unique_ptr<ParsedRule>, std::string> read_rule(std::string_view text) {
    // The copy supplies the terminating null that libical's C interface needs and a view does not
    // promise.
    const std::string rule(without_prefix(text));
    if (rule.empty())
        return std::unexpected(std::string("The repeat rule is empty"));
    // A malformed rule must come back as a value, never stop the program.
    icalerror_set_errors_are_fatal(0);
    // An error left by an earlier call would otherwise make the check below refuse a good rule.
    icalerror_clear_errno();
    auto parsed = std::make_unique<ParsedRule>(icalrecurrencetype_from_string(rule.c_str()));
    const icalrecurrencetype& r = parsed->rule;
    if (r.freq == ICAL_NO_RECURRENCE || icalerrno != ICAL_NO_ERROR) {
        icalerror_clear_errno();
        return std::unexpected(fmt::format("The repeat rule \"{}\" is not a valid RRULE", rule));
    }
    if (r.rscale)
        return std::unexpected(
            fmt::format("The repeat rule \"{}\" names a calendar other than the Gregorian", rule));
    // The hour, minute and second lists are checked as well as the frequency:
    // FREQ=DAILY;BYHOUR=9,17 is daily by name but occurs twice on one day.
    if (frequency_name(r.freq).empty() || !by_values(r.by_hour).empty() ||
        !by_values(r.by_minute).empty() || !by_values(r.by_second).empty())
        return std::unexpected(
            fmt::format("The repeat rule \"{}\" repeats within a day; tasks repeat by days", rule));
    if (r.interval < 1)
        return std::unexpected(fmt::format("The repeat rule \"{}\" has no valid INTERVAL", rule));
    return parsed;
}

}  // namespace

std::optional<Date> parse_date(std::string_view text) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // The digits are checked first because from_chars would accept a minus sign and stop quietly
    // at the first other character.
    const auto number = [&](std::size_t at, std::size_t length) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
        std::from_chars(text.data() + at, text.data() + at + length, value);
        return value;
    };
    const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (!year || !month || !day)
        return std::nullopt;
    const Date date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                    std::chrono::day{static_cast<unsigned>(*day)}};
    // Catches digits that form no real day: "2026-02-30" gets this far as 2026, 2 and 30.
    if (!date.ok())
        return std::nullopt;
    return date;
}

std::string format_date(Date date) {
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

Date local_date(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026.
    localtime_r(&seconds, &local);
    return Date{std::chrono::year{local.tm_year + 1900},
                std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::expected<RecurrenceParts, std::string> parse_recurrence(std::string_view text) {
    auto parsed = read_rule(text);
    if (!parsed)
        return std::unexpected(parsed.error());
    const icalrecurrencetype& r = (*parsed)->rule;
    RecurrenceParts parts;
    parts.frequency = frequency_name(r.freq);
    parts.interval = r.interval;
    // libical packs weekday and position into one number and counts Sunday as 1. "-1FR" unpacks to
    // weekday 6 and position -1, stored as 5 and -1.
    for (const short day : by_values(r.by_day))
        parts.weekdays.push_back({static_cast<int>(icalrecurrencetype_day_day_of_week(day)) - 1,
                                  icalrecurrencetype_day_position(day)});
    for (const short day : by_values(r.by_month_day))
        parts.month_days.push_back(day);
    for (const short month : by_values(r.by_month))
        parts.months.push_back(icalrecurrencetype_month_month(month));
    for (const short position : by_values(r.by_set_pos))
        parts.set_positions.push_back(position);
    // libical leaves count at 0 when the rule has none, so the optional stays empty.
    if (r.count > 0)
        parts.count = r.count;
    if (!icaltime_is_null_time(r.until))
        parts.until = format_date(from_ical(r.until));
    return parts;
}

namespace {

// `after` is exclusive and `through` inclusive. `jump` permits skipping ahead but does not force
// it.
std::expected<std::vector<Date>, std::string> expand(std::string_view text, Date start, Date after,
                                                     std::optional<Date> through, std::size_t limit,
                                                     bool jump) {
    auto parsed = read_rule(text);
    if (!parsed)
        return std::unexpected(parsed.error());
    // This copy is shallow, which is harmless because read_rule lets no rule with an rscale buffer
    // through.
    icalrecurrencetype rule = (*parsed)->rule;
    // Dates only: an UNTIL with a time still ends on its day.
    if (!icaltime_is_null_time(rule.until)) {
        rule.until.is_date = 1;
        rule.until.hour = rule.until.minute = rule.until.second = 0;
    }
    std::unique_ptr<icalrecur_iterator, IteratorFree> iterator(
        icalrecur_iterator_new(rule, to_ical(start)));
    std::vector<Date> out;
    if (!iterator) {
        icalerror_clear_errno();
        return std::unexpected(
            fmt::format("The repeat rule \"{}\" cannot be expanded", without_prefix(text)));
    }
    // Walking from a start long past to a range costs a step per occurrence (and each step is
    // slow when libical computes through ICU): jump to the day after `after` instead. libical
    // can only jump a rule without COUNT, whose occurrences then do not depend on the ones
    // skipped.
    const Date first_wanted{std::chrono::sys_days(after) + std::chrono::days(1)};
    if (jump && rule.count == 0 &&
        std::chrono::sys_days(after) - std::chrono::sys_days(start) > kJumpAfter) {
        // The rule ended before the wanted range begins, so the empty list is the full answer.
        if (!icaltime_is_null_time(rule.until) && first_wanted > from_ical(rule.until))
            return out;
        if (!icalrecur_iterator_set_start(iterator.get(), to_ical(first_wanted))) {
            icalerror_clear_errno();
            // When the jump fails, a fresh iterator walks from the start. The dates come out the
            // same, since the loop drops those up to `after`.
            iterator.reset(icalrecur_iterator_new(rule, to_ical(start)));
        }
    }
    // Skipped dates use up steps but not `limit`. Daily from 1 May with `after` 3 May and a limit
    // of 2 takes five steps and returns 4 and 5 May. Reaching the step bound returns what was
    // found so far, not an error.
    for (int step = 0; step < kMaxIterations && out.size() < limit; ++step) {
        const icaltimetype next = icalrecur_iterator_next(iterator.get());
        if (icaltime_is_null_time(next))
            break;
        const Date date = from_ical(next);
        // Occurrences come in ascending order, so the first one past `through` ends the search.
        if (through && date > *through)
            break;
        if (date > after)
            out.push_back(date);
    }
    icalerror_clear_errno();
    return out;
}

}  // namespace

std::expected<std::vector<Date>, std::string> recurrence_occurrences(std::string_view rule,
                                                                     Date start, Date after,
                                                                     std::size_t limit) {
    // With no end date, the walk stops at `limit`, the rule's own end or the step bound.
    return expand(rule, start, after, std::nullopt, limit, false);
}

std::expected<std::vector<Date>, std::string> recurrence_occurrences_through(std::string_view rule,
                                                                             Date start, Date after,
                                                                             Date through,
                                                                             std::size_t limit) {
    return expand(rule, start, after, through, limit, true);
}

}  // namespace pellix
