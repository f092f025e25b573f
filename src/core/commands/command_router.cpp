/*
 * Keeps commands in a map by name and takes a call from its name and JSON arguments to an answer.
 * `dispatch` goes through `prepare`, which finds the command and validates the arguments, and then
 * hands over to `run`. Callers that want text call `prepare` and then `run_text` themselves. Both
 * ways of running share `call_handler`, which turns exceptions into error answers. Running does
 * not validate again, so `prepare` has to come first.
 */
#include "commands/command_router.h"

#include "log.h"

#include <fmt/format.h>

namespace pellix {
namespace {

bool has_type(const nlohmann::json& value, ArgType type) {
    switch (type) {
        case ArgType::String:
            return value.is_string();
        case ArgType::Boolean:
            return value.is_boolean();
        case ArgType::Number:
            // JSON values built from a C++ int are stored as signed, so a signed value passes when
            // it is not negative. 3 passes in either form; -1 and 2.0 do not.
            return value.is_number_unsigned() ||
                   (value.is_number_integer() && value.get<long long>() >= 0);
        case ArgType::StringList:
            if (!value.is_array())
                return false;
            // An empty list passes, since no item breaks the rule.
            for (const auto& item : value)
                if (!item.is_string())
                    return false;
            return true;
        case ArgType::Object:
            return value.is_object();
        case ArgType::Any:
            return true;
    }
    return false;
}

std::string_view type_name(ArgType type) {
    switch (type) {
        case ArgType::String:
            return "a string";
        case ArgType::Boolean:
            return "a boolean";
        case ArgType::Number:
            return "an unsigned integer";
        case ArgType::StringList:
            return "a list of strings";
        case ArgType::Object:
            return "an object";
        case ArgType::Any:
            return "any JSON value";
    }
    return "a value";
}

}  // namespace

std::string unknown_command_text(std::string_view name) {
    return fmt::format("unknown command: {}", name);
}

void CommandRouter::add(CommandSpec spec) {
    // Copied first, because the next line moves the whole spec, its own name included, into the
    // map.
    auto name = spec.name;
    commands_.insert_or_assign(std::move(name), std::move(spec));
}

// The map's transparent comparison takes the string_view without building a string. The pointer
// stays good while the table lives, as map entries do not move, but adding the same name again
// overwrites what it points to.
const CommandSpec* CommandRouter::find(std::string_view name) const {
    const auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

// Stops at the first argument that fails, in the order of the spec. Keys the spec does not list
// are ignored, so extra arguments do not reject a call.
std::optional<std::string> CommandRouter::validate(const CommandSpec& spec,
                                                   const nlohmann::json& args) {
    // Null stands for a call without arguments and is rejected only if the command requires one.
    if (!args.is_object() && !args.is_null())
        return fmt::format("invalid args for command {}: expected an object of arguments",
                           spec.name);
    for (const ArgSpec& arg : spec.args) {
        // The order of these tests matters: indexing a const JSON object with a key it lacks is
        // undefined, so `contains` must come first. An explicit null counts as absent, which
        // rejects a required argument and skips an optional one.
        const bool present = args.is_object() && args.contains(arg.key) && !args[arg.key].is_null();
        if (!present) {
            if (arg.required)
                return fmt::format(
                    "invalid args `{}` for command `{}`: command {} missing required key {}",
                    arg.key, spec.name, spec.name, arg.key);
            continue;
        }
        if (!has_type(args[arg.key], arg.type))
            return fmt::format("invalid args `{}` for command `{}`: expected {}", arg.key,
                               spec.name, type_name(arg.type));
    }
    return std::nullopt;
}

namespace {

// Calls a handler with the argument object (an empty one for anything else); what it throws
// becomes a string error naming the command.
template <class Result, class Handler>
Result call_handler(const CommandSpec& spec, const Handler& handler, const nlohmann::json& args) {
    // Handlers always receive an object, so they can look keys up even when the call passed null.
    // It is static because the handler takes it by reference.
    static const nlohmann::json empty = nlohmann::json::object();
    try {
        return handler(args.is_object() ? args : empty);
    } catch (const std::exception& e) {
        log::error("pellix::commands", "Command {} failed unexpectedly: {}", spec.name, e.what());
        return std::unexpected(
            nlohmann::ordered_json(fmt::format("{} failed: {}", spec.name, e.what())));
    }
}

}  // namespace

CommandResult CommandRouter::run(const CommandSpec& spec, const nlohmann::json& args) {
    return call_handler<CommandResult>(spec, spec.handler, args);
}

TextResult CommandRouter::run_text(const CommandSpec& spec, const nlohmann::json& args) {
    if (spec.text_handler)
        return call_handler<TextResult>(spec, spec.text_handler, args);
    // Without a text handler the ordinary one runs and its result is written out here; errors stay
    // JSON values on both paths.
    CommandResult result = run(spec, args);
    if (!result)
        return std::unexpected(std::move(result.error()));
    return std::make_shared<const std::string>(json_text(*result));
}

// The pointer in the answer is never null: an unknown name comes back as an error instead. It
// points into the table, so the router must outlive its use.
std::expected<const CommandSpec*, nlohmann::ordered_json> CommandRouter::prepare(
    std::string_view name, const nlohmann::json& args) const {
    const CommandSpec* spec = find(name);
    if (!spec)
        return std::unexpected(nlohmann::ordered_json(unknown_command_text(name)));
    if (auto rejection = validate(*spec, args))
        return std::unexpected(nlohmann::ordered_json(*rejection));
    return spec;
}

CommandResult CommandRouter::dispatch(std::string_view name, const nlohmann::json& args) const {
    auto spec = prepare(name, args);
    if (!spec)
        return std::unexpected(std::move(spec.error()));
    return run(**spec, args);
}

void CommandRouter::forget_kept_texts() const {
    // Commands that keep no text leave this function unset, and calling an empty std::function
    // would throw.
    for (const auto& [name, spec] : commands_)
        if (spec.forget_kept_text)
            spec.forget_kept_text();
}

// The map iterates in key order, which is what makes the list sorted.
std::vector<std::string> CommandRouter::names() const {
    std::vector<std::string> out;
    out.reserve(commands_.size());
    for (const auto& [name, spec] : commands_)
        out.push_back(name);
    return out;
}

}  // namespace pellix
