#include "vault/utc_timestamp.h"

#include "scoped_time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace pellix {
namespace {

using testing::kKolkata;
using testing::kLosAngeles;
using testing::kTokyo;
using testing::kUtc;
using testing::ScopedTimeZone;
using testing::Zone;

std::chrono::system_clock::time_point at(long long unix_seconds) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(unix_seconds));
}

std::string gmtime_text(std::time_t t) {
    std::tm parts{};
    ::gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

TEST(UtcTimestamp, WritesUtcWhateverTheLocalZone) {
    struct Case {
        long long unix_seconds;
        const char* text;
    };
    const Case cases[] = {
        {1797231556, "2026-12-14T06:59:16Z"},  // 15:59 in Tokyo, 22:59 the day before in LA
        {1709251199, "2024-02-29T23:59:59Z"},  // a leap day, the next day in Tokyo
        {946684800, "2000-01-01T00:00:00Z"},
        {-1, "1969-12-31T23:59:59Z"},
    };
    for (const Zone& zone : {kUtc, kTokyo, kLosAngeles, kKolkata}) {
        ScopedTimeZone tz(zone);
        for (const auto& c : cases)
            EXPECT_EQ(format_utc_timestamp(at(c.unix_seconds)), c.text) << zone.name;
        // Fractions of a second are dropped, not rounded.
        EXPECT_EQ(format_utc_timestamp(at(946684800) + std::chrono::milliseconds(999)),
                  "2000-01-01T00:00:00Z")
            << zone.name;
    }
}

TEST(UtcTimestamp, NowIsTheCurrentUtcTimeOutsideUtc) {
    ScopedTimeZone tz(kTokyo);
    const std::time_t before = std::time(nullptr);
    const std::string now = utc_timestamp();
    const std::time_t after = std::time(nullptr);
    // The clock may pass a second boundary between the reads; any second in between is right.
    bool matched = false;
    for (std::time_t t = before; t <= after; ++t)
        matched = matched || now == gmtime_text(t);
    EXPECT_TRUE(matched) << now << " is not between " << gmtime_text(before) << " and "
                         << gmtime_text(after);
}

}  // namespace
}  // namespace pellix
