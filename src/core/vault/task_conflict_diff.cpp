/*
 * Compares a task with a conflict copy of it, field by field and, for the body, line by line, and
 * turns the result into JSON. Fields are read through one lookup by wire name, so the comparison
 * walks the shared list of names in its order. Bodies are split into lines, matched through a
 * longest common subsequence table, then emitted in reading order with the side each line belongs
 * to.
 */
#include "vault/task_conflict_diff.h"

namespace pellix {
namespace {

// Past this many line pairs the table a longest common subsequence needs grows too large.
constexpr std::size_t kMaxComparedPairs = std::size_t{4} << 20;

// The views point into the given text, which must outlive them. A trailing '\r' is dropped, so a
// line matches whether its file uses CRLF or LF.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    if (text.empty())
        return lines;
    std::size_t start = 0;
    // The bound includes the end of the text, so "a\n" first yields "a" and then an empty line,
    // which is removed below. An empty line elsewhere, as in "a\n\nb", is kept.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    // A text ending in a line break holds no empty line after it.
    if (text.ends_with('\n'))
        lines.pop_back();
    return lines;
}

std::string_view side_name(DiffLine::Side side) {
    switch (side) {
        case DiffLine::Side::Original:
            return "original";
        case DiffLine::Side::Copy:
            return "copy";
        case DiffLine::Side::Both:
            break;
    }
    return "both";
}

}  // namespace

// An unknown name gives the same empty result as an absent value, so a name added to
// kConflictFields needs a branch here or its differences go unnoticed.
OptionalText conflict_field_value(const Task& task, std::string_view field) {
    if (field == "title")
        return task.title;
    if (field == "status")
        return std::string(to_string(task.status));
    if (field == "scheduled")
        return task.scheduled;
    if (field == "due")
        return task.due;
    if (field == "deferUntil")
        return task.defer_until;
    if (field == "project")
        return task.project;
    if (field == "area")
        return task.area;
    if (field == "body")
        return task.body;
    return std::nullopt;
}

std::vector<DiffLine> diff_lines(std::string_view original, std::string_view copy) {
    const auto a = split_lines(original);
    const auto b = split_lines(copy);
    std::vector<DiffLine> out;
    // At the limit, 2048 lines against 2048, the table has 2049 * 2049 four-byte cells, about 16
    // MiB.
    if (a.size() * b.size() > kMaxComparedPairs) {
        for (const auto line : a)
            out.push_back({DiffLine::Side::Original, std::string(line)});
        for (const auto line : b)
            out.push_back({DiffLine::Side::Copy, std::string(line)});
        return out;
    }
    // common[i][j]: the longest common subsequence of a[i..] and b[j..].
    const std::size_t width = b.size() + 1;
    // The table is one flat block with an extra row and column of zeros for the empty tails. They
    // are the base the loops build on, and the reason both run from the end: each cell needs the
    // ones below and to the right of it.
    std::vector<std::uint32_t> common((a.size() + 1) * width, 0);
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            common[i * width + j] =
                a[i] == b[j] ? common[(i + 1) * width + j + 1] + 1
                             : std::max(common[(i + 1) * width + j], common[i * width + j + 1]);
    std::size_t i = 0;
    std::size_t j = 0;
    // For a = {x, y} and b = {y, z}, dropping x still leaves y to match (1) while dropping y
    // leaves nothing (0). So x comes out as Original, y as Both and z as Copy. Once one side runs
    // out, the rest of the other follows.
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            out.push_back({DiffLine::Side::Both, std::string(a[i])});
            ++i;
            ++j;
        } else if (i < a.size() &&
                   (j == b.size() || common[(i + 1) * width + j] >= common[i * width + j + 1])) {
            // Where both ways keep as much, the original's line goes first, as diffs show it.
            out.push_back({DiffLine::Side::Original, std::string(a[i++])});
        } else {
            out.push_back({DiffLine::Side::Copy, std::string(b[j++])});
        }
    }
    return out;
}

TaskConflictDiff diff_task_conflict(const Task& original, const Task& copy) {
    TaskConflictDiff diff{.original = original, .copy = copy, .fields = {}, .body = {}};
    for (const std::string_view field : kConflictFields) {
        if (field == "body")
            continue;
        auto mine = conflict_field_value(original, field);
        auto theirs = conflict_field_value(copy, field);
        // An absent value and an empty one count as different.
        if (mine != theirs)
            diff.fields.push_back({std::string(field), std::move(mine), std::move(theirs)});
    }
    // The line diff is run only for differing bodies, so an empty list means equal ones. Bodies
    // that differ only in line endings give a list in which every line is Both.
    if (original.body != copy.body)
        diff.body = diff_lines(original.body, copy.body);
    return diff;
}

// An absent value is written as null instead of leaving its key out, so a reader can tell it from
// an empty string. ordered_json keeps the keys in the order written here.
nlohmann::ordered_json to_json(const TaskConflictDiff& diff) {
    const auto value = [](const OptionalText& text) {
        return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
    };
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (const FieldDifference& field : diff.fields)
        fields.push_back({{"field", field.field},
                          {"original", value(field.original)},
                          {"copy", value(field.copy)}});
    nlohmann::ordered_json body = nlohmann::ordered_json::array();
    for (const DiffLine& line : diff.body)
        body.push_back({{"side", side_name(line.side)}, {"text", line.text}});
    return {{"original", to_json(diff.original)},
            {"copy", to_json(diff.copy)},
            {"fields", std::move(fields)},
            {"body", std::move(body)}};
}

}  // namespace pellix
