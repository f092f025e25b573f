#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

namespace pellix {

// Reads a reminder, a local date and time without a zone ("2026-12-15T09:00"), as the moment
// it names in the process's local time zone. A time that the clocks skip (the hour a
// daylight-saving change leaves out) is the moment the clocks read it after the change. Fails
// with the reason in words.
std::expected<std::chrono::system_clock::time_point, std::string> reminder_moment(
    std::string_view text);

}  // namespace pellix
