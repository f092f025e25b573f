// pellix-headless: the core's command router without windows. One JSON request per line on
// standard input, one JSON answer per line on standard output, events as lines too, logs on
// standard error. Used by scripts, benchmarks, fuzzing and the core's end-to-end tests.

#include "app/app_commands.h"
#include "console_application.h"
#include "core_platform.h"
#include "fs/utf8_path.h"
#include "headless_vault.h"
#include "log.h"
#include "services/bounded_json.h"
#include "worker_pool.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

namespace {

// Guards standard output, which the main thread, the workers and the event sink share.
std::mutex g_output;

// The dump has no indentation and escapes line breaks inside strings, so the text stays on one
// line. The replace handler substitutes U+FFFD for invalid UTF-8, where the default would throw.
// The lock covers text, newline and flush, so lines from different threads do not mix; the flush
// lets a program at the other end of a pipe see the answer at once.
void print_line(const nlohmann::ordered_json& line) {
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard guard(g_output);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The ordered type keeps the keys as inserted: id, ok, then data on success or error on failure.
void print_answer(const nlohmann::json& id, const pellix::CommandResult& result) {
    nlohmann::ordered_json line;
    line["id"] = id;
    line["ok"] = result.has_value();
    if (result)
        line["data"] = *result;
    else
        line["error"] = result.error();
    print_line(line);
}

void write_stderr(pellix::log::Level level, std::string_view target, std::string_view message) {
    std::string line = "[";
    line += pellix::log::level_name(level);
    line += "][";
    line += target;
    line += "] ";
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

int usage() {
    std::fputs(
        "usage: pellix-headless [--data-dir DIR] [--log-level error|warn|info|debug]\n"
        "Reads one JSON request per line: {\"id\":1,\"cmd\":\"list_tasks\",\"args\":{}}\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come first: it may replace argc and argv, which the option loop reads, and it sets up
    // what the standard directories depend on.
    pellix::ConsoleApplication app(argc, argv);

    pellix::log::set_sink(write_stderr);
    // The environment sets the level before the options are read, so --log-level overrides it. An
    // unknown level is ignored here but ends the program when given as an option.
    if (const char* env = std::getenv("PELLIX_LOG")) {
        pellix::log::Level level;
        if (pellix::log::parse_level(env, level))
            pellix::log::set_level(level);
    }

    std::optional<std::filesystem::path> data_dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option without its value, as in a trailing --data-dir, fails this test and ends in
        // usage().
        if (arg == "--data-dir" && i + 1 < argc) {
            data_dir = pellix::path_from_utf8(argv[++i]);
        } else if (arg == "--log-level" && i + 1 < argc) {
            pellix::log::Level level;
            if (!pellix::log::parse_level(argv[++i], level))
                return usage();
            pellix::log::set_level(level);
        } else {
            return usage();
        }
    }

    pellix::CorePlatform platform(
        [](std::string_view name, const nlohmann::json& payload) {
            nlohmann::ordered_json line;
            line["event"] = name;
            line["payload"] = payload;
            print_line(line);
        },
        data_dir);
    pellix::VaultManager vault(pellix::headless_watcher_starter(platform));
    pellix::AppContext context{platform, vault};
    pellix::CommandRouter router;
    pellix::register_app_commands(router, context);

    {
        // The pool lives in this inner block so that it is drained and joined while the router,
        // vault and platform still exist for its jobs.
        pellix::WorkerPool workers(4);
        std::string text;
        while (std::getline(std::cin, text)) {
            if (text.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            // The request wraps the arguments in one more level.
            pellix::BoundedJson<nlohmann::json> parsed;
            try {
                parsed =
                    pellix::parse_bounded_json<nlohmann::json>(text, pellix::kMaxJsonDepth + 1);
            } catch (const nlohmann::json::exception&) {
                // Text that is not JSON becomes a discarded value, which the check below answers
                // with a null id; the loop then goes on.
                parsed.value = nlohmann::json::value_t::discarded;
            }
            const nlohmann::json& request = parsed.value;
            // A request nested too deeply is still answered under its own id if an object came out
            // of the parse; the command name only serves the message.
            if (parsed.too_deep && request.is_object()) {
                const auto cmd = request.find("cmd");
                const std::string name =
                    cmd != request.end() && cmd->is_string() ? cmd->get<std::string>() : "?";
                print_answer(
                    request.value("id", nlohmann::json()),
                    std::unexpected(nlohmann::ordered_json("invalid args for command " + name +
                                                           ": " + pellix::json_too_deep_text())));
                continue;
            }
            if (request.is_discarded() || !request.is_object() || !request.contains("cmd") ||
                !request["cmd"].is_string()) {
                print_answer(
                    request.is_object() && request.contains("id") ? request["id"] : nullptr,
                    std::unexpected(nlohmann::ordered_json(
                        "invalid request: expected {\"id\":...,\"cmd\":\"...\",\"args\":{...}}")));
                continue;
            }
            const nlohmann::json id = request.value("id", nlohmann::json());
            const std::string cmd = request["cmd"].get<std::string>();
            const nlohmann::json args = request.value("args", nlohmann::json::object());

            auto prepared = router.prepare(cmd, args);
            if (!prepared) {
                print_answer(id, std::unexpected(std::move(prepared.error())));
                continue;
            }
            const pellix::CommandSpec* spec = *prepared;
            if (spec->runs == pellix::RunsOn::Worker) {
                // The job copies id and args because these locals end with this pass of the loop,
                // while the job may run later. A slow worker command with id 1 can be answered
                // after id 2, so clients must match answers by id.
                workers.post([spec, id, args] {
                    print_answer(id, pellix::CommandRouter::run(*spec, args));
                });
            } else {
                // Runs on the reading thread, so the next line waits until this command is done.
                print_answer(id, pellix::CommandRouter::run(*spec, args));
            }
        }
    }  // the pool finishes queued worker commands before exit
    return 0;
}
