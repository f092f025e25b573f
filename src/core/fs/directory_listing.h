#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace pellix {

// Calls `visit` with the name of every regular file directly inside a directory, in the
// system's order; symbolic links are never followed, so a link is not a regular file. Stops
// early when `visit` returns false. The error is the system's text.
std::expected<void, std::string> for_each_regular_file(
    const std::string& directory, const std::function<bool(std::string_view)>& visit);

}  // namespace pellix
