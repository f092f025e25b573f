#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace pellix {

// Describes why a JSON text did not parse, without quoting the text itself: the parser's own
// message repeats the bytes it last read, which may be a fragment of a private document.
std::string json_parse_error_text(const nlohmann::json::exception& error);

}  // namespace pellix
