/*
 * Turns a reminder's text into a system clock moment by checking its fixed layout, its date and
 * its clock digits in turn, then letting the C library apply the local zone.
 */
#include "vault/reminder_time.h"

#include "vault/recurrence.h"

#include <fmt/format.h>

#include <charconv>
#include <ctime>

namespace pellix {
namespace {

// Two digits at `at`, or -1.
int two_digits(std::string_view text, std::size_t at) {
    int value = -1;
    // Both characters must be consumed: "7:" stops after one digit and gives -1.
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, first + 2, value);
    return error == std::errc() && end == first + 2 ? value : -1;
}

}  // namespace

std::expected<std::chrono::system_clock::time_point, std::string> reminder_moment(
    std::string_view text) {
    const auto invalid = [&] {
        return std::unexpected(fmt::format(
            "The reminder \"{}\" is not a local date and time like 2026-12-15T09:00", text));
    };
    // The exact length comes first, so the fixed offsets read below stay inside the text.
    if (text.size() != 16 || text[10] != 'T' || text[13] != ':')
        return invalid();
    const auto date = parse_date(text);
    const int hour = two_digits(text, 11);
    const int minute = two_digits(text, 14);
    if (!date || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return invalid();
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: 2026-12 becomes 126 and 11.
    local.tm_year = static_cast<int>(date->year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(date->month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(date->day()));
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;  // the zone's rules say whether daylight-saving time is in force
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1))
        return invalid();
    return std::chrono::system_clock::from_time_t(seconds);
}

}  // namespace pellix
