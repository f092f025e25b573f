#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellix {

// Checks a recovery document name; returns the reason it is refused, or nothing. Accepted
// names are letters, digits, "_" and "-" with at most one dot-separated extension, so they
// can never leave the recovery directory.
std::optional<std::string> recovery_filename_problem(std::string_view name);

}  // namespace pellix
