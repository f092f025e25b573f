/*
 * Registers two commands about repeating tasks. `complete_task` writes through a shared
 * EntityWriter, is wrapped with the step journal and answers with the task and its next date.
 * `describe_recurrence` only works on its arguments: it parses a rule, breaks it into parts and
 * lists the next dates. Both read their optional date through `date_argument`, so they share one
 * default and one refusal text.
 */
#include "commands/recurrence_commands.h"

#include "commands/command_result.h"
#include "commands/step_argument.h"
#include "vault/entity_writer.h"
#include "vault/recurrence.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace pellix {
namespace {

// The most next dates one call may ask for.
constexpr std::size_t kMaxNextDates = 50;

// An optional date argument; today (local time) when absent. A malformed one is refused.
std::expected<Date, std::string> date_argument(const nlohmann::json& args, const char* key,
                                               std::string_view command) {
    if (!args.contains(key) || args[key].is_null())
        return local_date(std::chrono::system_clock::now());
    // The length test accepts ten characters only, so a text such as 2025-03-01T10:00 is refused
    // whatever `parse_date` makes of its tail.
    if (auto date = parse_date(args[key].get<std::string>());
        date && args[key].get<std::string>().size() == 10)
        return *date;
    return std::unexpected(fmt::format(
        "invalid args `{}` for command `{}`: expected a date (YYYY-MM-DD)", key, command));
}

// Each key is always present. A rule without a count or an end date gets null there rather than a
// missing key, so readers need no presence test.
nlohmann::ordered_json parts_json(const RecurrenceParts& parts) {
    nlohmann::ordered_json weekdays = nlohmann::ordered_json::array();
    for (const auto& day : parts.weekdays)
        weekdays.push_back({{"weekday", day.weekday}, {"position", day.position}});
    nlohmann::ordered_json j;
    j["frequency"] = parts.frequency;
    j["interval"] = parts.interval;
    j["weekdays"] = std::move(weekdays);
    j["monthDays"] = parts.month_days;
    j["months"] = parts.months;
    j["setPositions"] = parts.set_positions;
    j["count"] = parts.count ? nlohmann::ordered_json(*parts.count) : nullptr;
    j["until"] = parts.until ? nlohmann::ordered_json(*parts.until) : nullptr;
    return j;
}

CommandResult describe_recurrence(const nlohmann::json& args) {
    // Read without a check because the command's schema marks `rule` as a required string, which
    // holds only after validation.
    const std::string rule = args["rule"].get<std::string>();
    auto start = date_argument(args, "start", "describe_recurrence");
    if (!start)
        return string_error(start.error());
    // Three dates when the caller names no number, and at most 50: a request for 80 gets 50. The
    // cap bounds the work of one call.
    const std::size_t count =
        std::min<std::size_t>(args.value("count", std::size_t{3}), kMaxNextDates);
    nlohmann::ordered_json answer;
    auto parts = parse_recurrence(rule);
    // A rule that does not parse is still a successful answer, with the reason in `problem` and
    // the other keys empty. Only a malformed `start` makes the command itself fail.
    if (!parts) {
        answer["problem"] = parts.error();
        answer["parts"] = nullptr;
        answer["next"] = nlohmann::ordered_json::array();
        return answer;
    }
    // The start itself counts when the rule matches it.
    const Date before_start{std::chrono::sys_days(*start) - std::chrono::days(1)};
    // The search begins after the day before the start. With a start of 2025-03-01 the bound is
    // 2025-02-28, so March 1 itself can be the first date.
    auto next = recurrence_occurrences(rule, *start, before_start, count);
    answer["problem"] = nullptr;
    answer["parts"] = parts_json(*parts);
    nlohmann::ordered_json dates = nlohmann::ordered_json::array();
    // If the expansion fails, the list is left empty and the parts are still returned.
    for (const Date& date : next.value_or(std::vector<Date>{}))
        dates.push_back(format_date(date));
    answer["next"] = std::move(dates);
    return answer;
}

}  // namespace

void register_recurrence_commands(CommandRouter& router, VaultManager& vault, Platform& platform,
                                  const std::shared_ptr<StepJournal>& journal) {
    // Shared ownership, because the handler outlives this function and std::function needs a
    // lambda that can be copied; the copies use the same writer.
    auto writer = std::make_shared<EntityWriter>(vault, platform);
    router.add(with_step(
        journal, {"complete_task",
                  {{"id", ArgType::String}, {"today", ArgType::String, false}},
                  RunsOn::UiThread,
                  [writer](const nlohmann::json& args) -> CommandResult {
                      // Checked before the writer is called, so a bad date is refused with nothing
                      // written.
                      auto today = date_argument(args, "today", "complete_task");
                      if (!today)
                          return string_error(today.error());
                      auto completed = writer->complete_task(args["id"].get<std::string>(), *today);
                      if (!completed)
                          return std::unexpected(completed.error().to_json());
                      nlohmann::ordered_json answer;
                      answer["task"] = to_json(completed->task);
                      // Null when completing the task yields no further date.
                      answer["next"] = completed->next
                                           ? nlohmann::ordered_json(format_date(*completed->next))
                                           : nullptr;
                      return answer;
                  }}));
    // Can run on the worker pool because it reads only its arguments and the clock and never
    // touches the vault.
    router.add({"describe_recurrence",
                {{"rule", ArgType::String},
                 {"start", ArgType::String, false},
                 {"count", ArgType::Number, false}},
                RunsOn::Worker,
                describe_recurrence});
}

}  // namespace pellix
