/*
 * Works out the front-matter edits that complete one occurrence of a repeating task, without
 * writing them or changing the task. The rule first gives the next occurrence, counted from today
 * or from the stored series. The days between the anchor date and that occurrence then shift the
 * date fields and the reminder together. An empty result means no plan, so callers must test it
 * first.
 */
#include "vault/task_completion.h"

#include <array>
#include <string_view>

namespace pellix {
namespace {

// A date field moved by a number of days, whatever follows the date (a reminder's time) kept.
std::optional<std::string> moved(const OptionalText& text, std::chrono::days delta) {
    if (!text)
        return std::nullopt;
    const auto date = parse_date(*text);
    if (!date)
        return std::nullopt;
    const Date shifted{std::chrono::sys_days(*date) + delta};
    // The date takes the first ten characters, so "2025-01-15T09:00" moved by 7 days becomes
    // "2025-01-22T09:00".
    return format_date(shifted) + text->substr(10);
}

}  // namespace

std::optional<Date> repeat_anchor(const Task& task) {
    // A field that is set but does not parse is passed over and the next one is tried.
    for (const OptionalText* value : {&task.scheduled, &task.due, &task.defer_until})
        if (*value)
            if (auto date = parse_date(**value))
                return date;
    return std::nullopt;
}

std::optional<RepeatCompletion> plan_repeat_completion(const Task& task, Date today) {
    if (!task.recurrence || task.recurrence_problem)
        return std::nullopt;
    const auto parts = parse_recurrence(*task.recurrence);
    if (!parts)
        return std::nullopt;

    const std::array<std::pair<std::string_view, const OptionalText*>, 3> dates{{
        {"scheduled", &task.scheduled},
        {"due", &task.due},
        {"defer-until", &task.defer_until},
    }};
    const std::optional<Date> anchor = repeat_anchor(task);

    RepeatCompletion plan;
    const bool from_completion = task.recurrence_from == "completion";
    std::optional<Date> next;
    // With COUNT=3 and two stored completions, 2 + 1 >= 3, so this completion ends the series.
    if (from_completion) {
        // COUNT counts the completions: the last one ends the series.
        if (parts->count && static_cast<int>(task.completed_instances.size()) + 1 >= *parts->count)
            return std::nullopt;
        const auto occurrences = recurrence_occurrences(*task.recurrence, today, today, 1);
        if (!occurrences || occurrences->empty())
            return std::nullopt;
        next = occurrences->front();
    } else {
        const Date from = anchor.value_or(today);
        const auto stored_start =
            task.recurrence_start ? parse_date(*task.recurrence_start) : std::nullopt;
        // A stored start that does not parse counts as absent, and with COUNT a new one is then
        // recorded below.
        const Date start = stored_start.value_or(from);
        // Every 7 days from January 1, completed on January 10, gives January 15: the missed
        // January 8 is skipped.
        const Date after = std::max(from, today);
        const auto occurrences = recurrence_occurrences(*task.recurrence, start, after, 1);
        if (!occurrences || occurrences->empty())
            return std::nullopt;
        next = occurrences->front();
        // Later completions must count from the same first occurrence.
        if (parts->count && !stored_start)
            plan.changes.push_back({"recurrence-start", format_date(start)});
    }
    plan.next = *next;

    if (anchor) {
        // For that example the shift is 14 days, so a due date of January 3 moves to January 17.
        const std::chrono::days delta =
            std::chrono::sys_days(*next) - std::chrono::sys_days(*anchor);
        for (const auto& [key, value] : dates)
            if (auto text = moved(*value, delta))
                plan.changes.push_back({std::string(key), std::move(text)});
        if (auto text = moved(task.reminder, delta))
            plan.changes.push_back({"reminder", std::move(text)});
    } else {
        // Nothing to move: the next occurrence becomes the day it is scheduled for.
        plan.changes.push_back({"scheduled", format_date(*next)});
        if (auto text =
                moved(task.reminder, std::chrono::sys_days(*next) - std::chrono::sys_days(today)))
            plan.changes.push_back({"reminder", std::move(text)});
    }

    // The edit carries the whole list, so the earlier days must be copied in before today is
    // added.
    std::vector<std::string> instances = task.completed_instances;
    instances.push_back(format_date(today));
    plan.changes.push_back({"completed-instances", std::nullopt, std::move(instances)});
    // Other statuses get no edit and stay as they are in the file.
    if (task.status == TaskStatus::Done || task.status == TaskStatus::Dropped)
        plan.changes.push_back({"status", std::string(to_string(TaskStatus::Ready))});
    return plan;
}

}  // namespace pellix
