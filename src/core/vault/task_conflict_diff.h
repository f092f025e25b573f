#pragma once

#include "vault/entities.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace pellix {

// The fields a conflict resolution can take from a copy, by their wire names.
inline constexpr std::string_view kConflictFields[] = {
    "title", "status", "scheduled", "due", "deferUntil", "project", "area", "body",
};

// One field the two files hold differently; absent values are null.
struct FieldDifference {
    std::string field;
    OptionalText original;
    OptionalText copy;
};

// One line of a body diff: kept in both, only in the original, or only in the copy.
struct DiffLine {
    enum class Side { Both, Original, Copy };
    Side side = Side::Both;
    std::string text;

    friend bool operator==(const DiffLine&, const DiffLine&) = default;
};

// What a conflict copy holds that its original does not.
struct TaskConflictDiff {
    Task original;
    Task copy;
    // The differing fields among title, status, the three dates, project and area, in that
    // order; the body, when it differs, as a line diff.
    std::vector<FieldDifference> fields;
    std::vector<DiffLine> body;
};

TaskConflictDiff diff_task_conflict(const Task& original, const Task& copy);

// The lines of the original and of the copy, matched by a longest common subsequence. Texts
// too long to compare line by line come out as every line removed, then every line added.
std::vector<DiffLine> diff_lines(std::string_view original, std::string_view copy);

// A field's value on a task by its wire name ("deferUntil"); status as its spelling.
OptionalText conflict_field_value(const Task& task, std::string_view field);

// The wire form: {"original", "copy", "fields": [{"field", "original", "copy"}],
// "body": [{"side": "both"|"original"|"copy", "text"}]}.
nlohmann::ordered_json to_json(const TaskConflictDiff& diff);

}  // namespace pellix
