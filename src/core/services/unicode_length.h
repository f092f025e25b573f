#pragma once

#include <cstddef>
#include <string_view>

namespace pellix {

// Returns the number of Unicode characters (code points) in UTF-8 text; limits on names are
// stated in characters, not bytes, so "é" counts once.
std::size_t unicode_length(std::string_view utf8);

}  // namespace pellix
