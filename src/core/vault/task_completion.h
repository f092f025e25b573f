#pragma once

#include "vault/entities.h"
#include "vault/front_matter_edit.h"
#include "vault/recurrence.h"

#include <optional>

namespace pellix {

// What completing a repeating task writes instead of `done`: the completed day appended to
// `completed-instances`, the dates moved to the rule's next occurrence, the status back to an
// open one.
struct RepeatCompletion {
    FrontMatterChanges changes;
    // The day the task comes back on (its new scheduled, due or defer-until date).
    Date next;
};

// The date a task's rule moves: its scheduled date, else its due date, else its defer date;
// nothing when none of them holds a date.
std::optional<Date> repeat_anchor(const Task& task);

// The changes that complete `task` on `today` and bring it back on its next occurrence, or
// nothing when it completes as usual: no usable rule, or the rule has no further occurrence.
// The anchor is the scheduled date, else the due date, else the defer date, else today; it
// moves to the first occurrence after it and after today (after today alone when the task
// repeats from completion), and the other dates and the reminder keep their distance from it
// in days.
std::optional<RepeatCompletion> plan_repeat_completion(const Task& task, Date today);

}  // namespace pellix
