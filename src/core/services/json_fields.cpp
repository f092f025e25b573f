/*
 * Reads optional fields from a JSON object with strict types. A missing key and an explicit null
 * both give an unset value, while another type gives an error text built by wrong_type_text;
 * nothing is converted.
 */
#include "services/json_fields.h"

#include <fmt/format.h>

namespace pellix {

std::string wrong_type_text(std::string_view key, std::string_view expected,
                            const nlohmann::json& value) {
    // A number under "tasksDir" gives "invalid type: number, expected a string for key
    // `tasksDir`"; the value itself is not shown.
    return fmt::format("invalid type: {}, expected {} for key `{}`", value.type_name(), expected,
                       key);
}

std::expected<std::optional<std::string>, std::string> optional_string_field(
    const nlohmann::json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        return std::unexpected(wrong_type_text(key, "a string", *it));
    return it->get<std::string>();
}

std::expected<std::optional<bool>, std::string> optional_bool_field(const nlohmann::json& object,
                                                                    std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_boolean())
        return std::unexpected(wrong_type_text(key, "a boolean", *it));
    return it->get<bool>();
}

std::expected<std::optional<std::vector<std::string>>, std::string> optional_string_list_field(
    const nlohmann::json& object, std::string_view key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_array())
        return std::unexpected(wrong_type_text(key, "a list of strings", *it));
    std::vector<std::string> items;
    // One bad item rejects the whole list, and the error names that item's type: `["a", null]`
    // reports null. An empty array gives an empty list, which differs from unset.
    for (const auto& item : *it) {
        if (!item.is_string())
            return std::unexpected(wrong_type_text(key, "a list of strings", item));
        items.push_back(item.get<std::string>());
    }
    return items;
}

}  // namespace pellix
