#pragma once

#include <chrono>
#include <string>

namespace pellix {

// The time as "%Y-%m-%dT%H:%M:%SZ" in UTC, whole seconds, e.g. 2025-01-15T10:30:00Z.
std::string format_utc_timestamp(std::chrono::system_clock::time_point time);

// The current UTC time in that form.
std::string utc_timestamp();

}  // namespace pellix
