#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace pellix::testing {

// A time zone by its tz database name, and in the short form (name, offset west of UTC,
// daylight name) that is all the Windows C runtime reads from TZ.
struct Zone {
    const char* name;
    const char* short_form;
};
constexpr Zone kUtc{"UTC", "UTC0"};
constexpr Zone kTokyo{"Asia/Tokyo", "JST-9"};
constexpr Zone kLosAngeles{"America/Los_Angeles", "PST8PDT"};
constexpr Zone kKolkata{"Asia/Kolkata", "IST-5:30"};
// The zones furthest east and west of UTC, and one that changes to daylight-saving time.
// The C runtime on Windows reads a zone name of exactly three letters.
constexpr Zone kKiritimati{"Pacific/Kiritimati", "LNT-14"};
constexpr Zone kPagoPago{"Pacific/Pago_Pago", "SST11"};
constexpr Zone kNewYork{"America/New_York", "EST5EDT"};

inline void set_time_zone_variable(const char* value) {
#ifdef _WIN32
    ::_putenv_s("TZ", value ? value : "");  // an empty value removes it
    ::_tzset();
#else
    if (value)
        ::setenv("TZ", value, 1);
    else
        ::unsetenv("TZ");
    ::tzset();
#endif
}

// Sets TZ for the test's lifetime, so local time and UTC differ by hours.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const Zone& zone) {
        if (const char* old = std::getenv("TZ"))
            saved_ = old;
#ifdef _WIN32
        set_time_zone_variable(zone.short_form);
#else
        set_time_zone_variable(zone.name);
#endif
    }
    ~ScopedTimeZone() {
        set_time_zone_variable(saved_ ? saved_->c_str() : nullptr);
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> saved_;
};

}  // namespace pellix::testing
