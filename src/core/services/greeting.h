#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace pellix {

// The demonstration greeting for a name of at most 100 characters; the error is the text
// "Name too long (max 100 characters)".
std::expected<std::string, std::string> greet(std::string_view name);

}  // namespace pellix
