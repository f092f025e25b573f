/*
 * Parses JSON under a nesting limit enforced while the value is being built. parse_bounded_json
 * flags and drops what lies too deep, and parse_json_document turns that flag, or a parser
 * exception, into an error text.
 */
#include "services/bounded_json.h"

#include "services/json_error_text.h"

#include <fmt/format.h>

namespace pellix {

std::string json_too_deep_text() {
    return fmt::format("JSON nested deeper than {} levels", kMaxJsonDepth);
}

template <typename Json>
BoundedJson<Json> parse_bounded_json(std::string_view text, std::size_t max_depth) {
    BoundedJson<Json> result;
    // A container starts at the depth of its parent's members (0 for the whole document):
    // refusing it leaves it and everything inside it out of the value being built.
    const typename Json::parser_callback_t bound =
        [&result, max_depth](int depth, nlohmann::json::parse_event_t event, Json&) {
            const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                               event == nlohmann::json::parse_event_t::array_start;
            // With a limit of 2, `[[[]]]` opens arrays at depths 0, 1 and 2; the third is refused
            // and the value becomes `[[]]`.
            if (opens && static_cast<std::size_t>(depth) >= max_depth) {
                result.too_deep = true;
                return false;
            }
            return true;
        };
    result.value = Json::parse(text.begin(), text.end(), bound);
    return result;
}

template <typename Json>
std::expected<Json, std::string> parse_json_document(std::string_view text) {
    try {
        auto parsed = parse_bounded_json<Json>(text);
        // Checked only after the whole text has parsed, so a document both malformed and too deep
        // gets the parser's reason.
        if (parsed.too_deep)
            return std::unexpected(json_too_deep_text());
        return std::move(parsed.value);
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(json_parse_error_text(e));
    }
}

// The template bodies live here, so another JSON type needs its own instantiation or callers fail
// to link.
template BoundedJson<nlohmann::json> parse_bounded_json(std::string_view, std::size_t);
template BoundedJson<nlohmann::ordered_json> parse_bounded_json(std::string_view, std::size_t);
template std::expected<nlohmann::json, std::string> parse_json_document(std::string_view);
template std::expected<nlohmann::ordered_json, std::string> parse_json_document(std::string_view);

}  // namespace pellix
