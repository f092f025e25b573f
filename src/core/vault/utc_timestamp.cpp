#include "vault/utc_timestamp.h"

#include <fmt/format.h>

namespace pellix {

std::string format_utc_timestamp(std::chrono::system_clock::time_point time) {
    // Calendar arithmetic on the time point itself: fmt's chrono formatting of a system-clock
    // time goes through localtime, which would write local time under a literal "Z".
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(time);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss clock{seconds - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

std::string utc_timestamp() {
    return format_utc_timestamp(std::chrono::system_clock::now());
}

}  // namespace pellix
