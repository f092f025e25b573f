#include "vault/task_occurrences.h"

#include "vault/task_completion.h"

#include <algorithm>
#include <limits>

namespace pellix {

std::vector<Date> upcoming_occurrences(const Task& task, Date from, Date to, Date today) {
    if (!task.recurrence || task.recurrence_problem || task.status == TaskStatus::Done ||
        task.status == TaskStatus::Dropped || from > to)
        return {};
    const std::optional<Date> anchor = repeat_anchor(task);
    if (!anchor)
        return {};
    const auto parts = parse_recurrence(*task.recurrence);
    if (!parts)
        return {};

    const Date after = std::max(*anchor, today);
    Date start = after;
    std::size_t most = std::numeric_limits<std::size_t>::max();
    if (task.recurrence_from == "completion") {
        // COUNT counts completions, and the current date is number `completed + 1`.
        if (parts->count) {
            const int left = *parts->count - static_cast<int>(task.completed_instances.size()) - 1;
            if (left <= 0)
                return {};
            most = static_cast<std::size_t>(left);
        }
    } else if (task.recurrence_start) {
        // The series keeps its first occurrence, so that COUNT and INTERVAL keep their step.
        start = parse_date(*task.recurrence_start).value_or(*anchor);
    } else {
        start = *anchor;
    }
    // Expanded from the start (occurrences before the range count against COUNT), up to the
    // range's end; those before the range are dropped after.
    auto dates = recurrence_occurrences_through(*task.recurrence, start, after, to, most);
    if (!dates)
        return {};
    std::erase_if(*dates, [&](const Date& date) { return date < from; });
    return std::move(*dates);
}

}  // namespace pellix
