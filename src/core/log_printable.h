#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pellix::log {

// The longest message written whole; the rest is replaced by a note of how much was cut.
inline constexpr std::size_t kMaxMessageBytes = 8192;

// Returns `text` as `write` prints every message: on one line, control characters (and bytes
// that are not UTF-8) written as escapes, cut after about `limit` bytes. Messages carry text
// from outside (links, file names, page messages) that must not forge or flood records.
std::string printable(std::string_view text, std::size_t limit = kMaxMessageBytes);

}  // namespace pellix::log
