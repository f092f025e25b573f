#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

// Where a command's handler runs: serially on the UI thread, or on the worker pool.
enum class RunsOn { UiThread, Worker };

// The JSON type an argument must have.
enum class ArgType { String, Boolean, Number, StringList, Object, Any };

// One named argument of a command. An optional argument may be absent or null.
struct ArgSpec {
    std::string key;
    ArgType type = ArgType::String;
    bool required = true;
};

// The answer of a command: its JSON result, or its JSON error value (a record or a string).
using CommandResult = std::expected<nlohmann::ordered_json, nlohmann::ordered_json>;

// A command handler; it receives the validated argument object.
using CommandHandler = std::function<CommandResult(const nlohmann::json& args)>;

// Compact JSON text as answers go out; invalid UTF-8 in a string becomes U+FFFD.
inline std::string json_text(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The answer as JSON text, for callers that pass answers on as text.
using TextResult = std::expected<std::shared_ptr<const std::string>, nlohmann::ordered_json>;

// A handler that answers with the text itself, for a command whose answer is large and is
// kept as text between calls. It must write what the command's handler answers.
using CommandTextHandler = std::function<TextResult(const nlohmann::json& args)>;

// One row of the command table.
struct CommandSpec {
    std::string name;
    std::vector<ArgSpec> args;
    RunsOn runs = RunsOn::UiThread;
    CommandHandler handler;
    // Optional; safe to call from any thread when set.
    CommandTextHandler text_handler = nullptr;
    // Optional, for a text handler that keeps its text: lets the kept text go, so that the
    // next call writes it again. Safe to call from any thread.
    std::function<void()> forget_kept_text = nullptr;
};

// The table of named commands the pages may call. Filled at start-up, then only read,
// so lookups and dispatch are safe from any thread.
class CommandRouter {
  public:
    // Adds a command; a second command with the same name replaces the first.
    void add(CommandSpec spec);

    // The command with this exact name, or null.
    const CommandSpec* find(std::string_view name) const;

    // Checks the arguments against the command's schema; returns the rejection text.
    static std::optional<std::string> validate(const CommandSpec& spec, const nlohmann::json& args);

    // Looks up a command and checks its arguments: the command to run, or the rejection
    // (a JSON string) for an unknown name or bad arguments. Every caller that runs commands
    // goes through here, so all of them reject with the same texts.
    std::expected<const CommandSpec*, nlohmann::ordered_json> prepare(
        std::string_view name, const nlohmann::json& args) const;

    // Looks up, validates and runs a command on the calling thread. Unknown names and bad
    // arguments are rejected with a JSON string; handler exceptions become string errors.
    CommandResult dispatch(std::string_view name, const nlohmann::json& args) const;

    // Runs an already looked-up command (after validation) on the calling thread.
    static CommandResult run(const CommandSpec& spec, const nlohmann::json& args);

    // The same, answering with the result's JSON text: from the command's text handler
    // when it has one, else the handler's result written out.
    static TextResult run_text(const CommandSpec& spec, const nlohmann::json& args);

    // Lets every kept answer text go (a program at rest need not hold a list no page reads).
    void forget_kept_texts() const;

    // The names of every command, sorted.
    std::vector<std::string> names() const;

  private:
    std::map<std::string, CommandSpec, std::less<>> commands_;
};

// The rejection text for a name that is not in the table.
std::string unknown_command_text(std::string_view name);

}  // namespace pellix
