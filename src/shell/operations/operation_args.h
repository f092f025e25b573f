#pragma once

#include "commands/command_result.h"
#include "commands/command_router.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>

// Small helpers the operation files share to read arguments and shape answers.
namespace pellix::shell::operation_args {

// A string argument; the table has checked its type, so only absence (or null) is left.
inline std::optional<std::string> stringArg(const nlohmann::json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

inline std::string text(const nlohmann::json& args, const char* key) {
    return args.at(key).get<std::string>();
}

inline ArgSpec required(std::string key, ArgType type = ArgType::String) {
    return {std::move(key), type, true};
}

inline ArgSpec optional(std::string key, ArgType type = ArgType::String) {
    return {std::move(key), type, false};
}

inline CommandResult done(const std::expected<void, std::string>& outcome) {
    return outcome ? ok_null() : string_error(outcome.error());
}

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace pellix::shell::operation_args
