#pragma once

#include "vault/entities.h"
#include "vault/recurrence.h"

#include <vector>

namespace pellix {

// The days within [from, to] that a repeating task comes back on, as the dates of its
// anchor (scheduled, else due, else defer-until), in order. They are the days completing it
// would move it to: after its current date and after `today` (a late completion skips the
// days already past); when it repeats from completion, as if each were completed on its day.
// Empty for a task without a usable rule or an anchor date, a finished one, or a rule that
// ends before the range.
std::vector<Date> upcoming_occurrences(const Task& task, Date from, Date to, Date today);

}  // namespace pellix
