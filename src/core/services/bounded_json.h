#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace pellix {

// How deeply JSON that comes from outside (command arguments, stored files) may nest. Copying,
// comparing and printing a JSON value recurse once per level, so a document nested a hundred
// thousand levels deep would exhaust the stack; no document of ours comes near this.
inline constexpr std::size_t kMaxJsonDepth = 512;

// The rejection of a document nested deeper than kMaxJsonDepth.
std::string json_too_deep_text();

// A parsed document, and whether something nested too deep was left out of it.
template <typename Json>
struct BoundedJson {
    Json value;
    bool too_deep = false;
};

// Parses JSON text without building anything nested deeper than `max_depth` levels (the
// parser itself does not recurse); such a part is left out and `too_deep` set. Text that is
// not JSON throws nlohmann::json::parse_error, as parse() does.
template <typename Json>
BoundedJson<Json> parse_bounded_json(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

// Parses a whole document nested at most kMaxJsonDepth levels; the error says why not (the
// parser's reason without the input, or the depth rejection).
template <typename Json>
std::expected<Json, std::string> parse_json_document(std::string_view text);

}  // namespace pellix
