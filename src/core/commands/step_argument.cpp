/*
 * Wraps a write command so that it accepts an optional step id: the new handler checks the id,
 * opens a StepScope on the shared journal and runs the original handler inside that scope.
 */
#include "commands/step_argument.h"

#include "commands/command_result.h"

#include <fmt/format.h>

namespace pellix {

CommandSpec with_step(const std::shared_ptr<StepJournal>& journal, CommandSpec spec) {
    spec.args.push_back({"step", ArgType::String, false});
    spec.handler = [journal, command = spec.name, handler = std::move(spec.handler)](
                       const nlohmann::json& args) -> CommandResult {
        std::optional<std::string> step;
        if (args.contains("step") && !args["step"].is_null()) {
            step = args["step"].get<std::string>();
            if (!StepJournal::is_valid_id(*step))
                return string_error(
                    fmt::format("invalid args `step` for command `{}`: expected 1 to 64 of "
                                "A-Z, a-z, 0-9, _ and -",
                                command));
        }
        // Must stay a named local, so that it lives until the wrapped handler has returned.
        // Without a step it is opened with an empty optional.
        StepScope scope(*journal, std::move(step));
        return handler(args);
    };
    return spec;
}

}  // namespace pellix
