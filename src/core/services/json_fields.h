#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

// Readers for optional keys of a settings object: a missing key or null gives nothing, a value
// of another JSON type gives the reason ("invalid type: number, expected a string for key `x`").

// Reads an optional string.
std::expected<std::optional<std::string>, std::string> optional_string_field(
    const nlohmann::json& object, std::string_view key);

// Reads an optional boolean.
std::expected<std::optional<bool>, std::string> optional_bool_field(const nlohmann::json& object,
                                                                    std::string_view key);

// Reads an optional list whose items are all strings.
std::expected<std::optional<std::vector<std::string>>, std::string> optional_string_list_field(
    const nlohmann::json& object, std::string_view key);

// The reason text for a value of the wrong JSON type.
std::string wrong_type_text(std::string_view key, std::string_view expected,
                            const nlohmann::json& value);

// An optional value as JSON, null when unset.
template <typename T>
nlohmann::ordered_json json_or_null(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace pellix
