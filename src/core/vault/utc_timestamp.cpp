#include "vault/utc_timestamp.h"

#include <fmt/chrono.h>

namespace pellix {

std::string format_utc_timestamp(std::chrono::system_clock::time_point time) {
    return fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", std::chrono::floor<std::chrono::seconds>(time));
}

std::string utc_timestamp() {
    return format_utc_timestamp(std::chrono::system_clock::now());
}

}  // namespace pellix
