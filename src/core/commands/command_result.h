#pragma once

#include "commands/command_router.h"
#include "vault/vault_error.h"

#include <expected>
#include <vector>

namespace pellix {

// A successful answer of nothing: JSON null.
inline CommandResult ok_null() {
    return nlohmann::ordered_json(nullptr);
}

// A plain-string error answer.
inline CommandResult string_error(std::string text) {
    return std::unexpected(nlohmann::ordered_json(std::move(text)));
}

// Converts a vault result whose value has a `to_json` overload.
template <typename T>
CommandResult vault_answer(const std::expected<T, VaultError>& result) {
    if (!result)
        return std::unexpected(result.error().to_json());
    return to_json(*result);
}

// Converts a vault result holding a list of records.
template <typename T>
CommandResult vault_answer(const std::expected<std::vector<T>, VaultError>& result) {
    if (!result)
        return std::unexpected(result.error().to_json());
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const T& record : *result)
        list.push_back(to_json(record));
    return list;
}

// Converts a vault result of nothing.
inline CommandResult vault_answer(const std::expected<void, VaultError>& result) {
    if (!result)
        return std::unexpected(result.error().to_json());
    return ok_null();
}

}  // namespace pellix
