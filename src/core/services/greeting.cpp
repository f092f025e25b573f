/*
 * Greets a name, or refuses it when unicode_length, not its size in bytes, exceeds the limit.
 */
#include "services/greeting.h"

#include "log.h"
#include "services/unicode_length.h"

#include <fmt/format.h>

namespace pellix {
namespace {
constexpr std::size_t kMaxNameLength = 100;
}

std::expected<std::string, std::string> greet(std::string_view name) {
    // A length of exactly 100 passes and 101 is refused; the warning leaves the rejected name out.
    if (unicode_length(name) > kMaxNameLength) {
        const std::string error = fmt::format("Name too long (max {} characters)", kMaxNameLength);
        log::warn("pellix::services", "Invalid greet input: {}", error);
        return std::unexpected(error);
    }
    log::info("pellix::services", "Greeting user: {}", name);
    return fmt::format("Hello, {}! You've been greeted from the Pellix core.", name);
}

}  // namespace pellix
