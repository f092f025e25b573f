#include "services/json_error_text.h"

#include <string_view>

namespace pellix {

std::string json_parse_error_text(const nlohmann::json::exception& error) {
    std::string_view text = error.what();
    // Drop the "[json.exception.parse_error.101] " tag; the rest reads as a sentence.
    if (text.starts_with("[json.exception.")) {
        const auto end = text.find("] ");
        if (end != std::string_view::npos)
            text.remove_prefix(end + 2);
    }
    // The parser's fixed wording comes before the quoted input, so the first match is the real one.
    const auto quoted = text.find("; last read: '");
    if (quoted != std::string_view::npos)
        text = text.substr(0, quoted);
    return std::string(text);
}

}  // namespace pellix
