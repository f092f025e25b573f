#include "vault/front_matter_splice.h"

#include "vault/yaml_emitter.h"

#include <unordered_map>

namespace pellix {
namespace {

// The region's lines, each with its own line ending.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

std::size_t indent_of(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ')
        ++n;
    return n;
}

bool is_blank(std::string_view line) {
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool is_comment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

// Whether the value that starts at this column of its line is a block scalar ("|" or ">" with
// its indicators, then nothing but a comment): its lines may begin with "#" and still be text.
bool starts_block_scalar(std::string_view line, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= line.size())
        return true;  // cannot tell: keep such lines with the entry
    std::size_t at = line.find_first_of("|>", static_cast<std::size_t>(column));
    if (at == std::string_view::npos)
        return false;
    at = line.find_first_not_of("0123456789+-", at + 1);
    if (at == std::string_view::npos)
        return true;
    if (line.find_first_of(" \t\r\n", at) != at)
        return false;  // "a > b", "x|y": plain text
    const std::size_t rest = line.find_first_not_of(" \t\r\n", at);
    return rest == std::string_view::npos || line[rest] == '#';
}

// The entry's own lines written anew: the key and value in block style, indented like the
// mapping, with the file's line endings.
std::optional<std::string> entry_lines(YamlNode* key, YamlNode* value, std::size_t indent,
                                       std::string_view eol) {
    YamlNode single;
    single.kind = YamlNode::Kind::Mapping;
    single.pairs.emplace_back(key, value);
    auto yaml = emit_block_yaml(single);
    if (!yaml)
        return std::nullopt;
    std::string out;
    for (std::string_view line : lines_of(*yaml)) {
        out.append(indent, ' ');
        out += line;
    }
    return with_line_endings(out, eol);
}

// Where a one-line scalar that starts at `column` ends: after its closing quote, or, for a
// plain scalar, before the spaces and comment that follow it. Nothing when the line holds
// anything else after the value, or the quote does not close on this line.
std::optional<std::size_t> one_line_scalar_end(std::string_view line, std::size_t column) {
    const std::size_t content_end = line.find_last_not_of("\r\n") + 1;
    if (column >= content_end)
        return std::nullopt;
    std::size_t end = 0;
    if (line[column] == '"') {
        std::size_t i = column + 1;
        while (i < content_end && line[i] != '"')
            i += line[i] == '\\' ? 2 : 1;
        if (i >= content_end)
            return std::nullopt;
        end = i + 1;
    } else if (line[column] == '\'') {
        std::size_t i = column + 1;
        while (i < content_end &&
               !(line[i] == '\'' && (i + 1 >= content_end || line[i + 1] != '\'')))
            i += line[i] == '\'' ? 2 : 1;
        if (i >= content_end)
            return std::nullopt;
        end = i + 1;
    } else {
        // A plain scalar runs to a " #" comment or the end of the line.
        end = content_end;
        for (std::size_t i = column; i < content_end; ++i) {
            if (line[i] == '#' && i > column && (line[i - 1] == ' ' || line[i - 1] == '\t')) {
                end = i;
                break;
            }
        }
        while (end > column && (line[end - 1] == ' ' || line[end - 1] == '\t'))
            --end;
    }
    const std::size_t rest = line.find_first_not_of(" \t", end);
    if (rest < content_end && line[rest] != '#')
        return std::nullopt;
    if (rest < content_end && rest == end)
        return std::nullopt;  // "'a'#b" is not a comment
    return end;
}

// A string in the quoting the old value had: plain stays plain only where it reads back as
// the same string; quotes stay the same kind where the text can be written in them.
std::optional<std::string> in_style_of(char opening, std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;
    if (opening == '\'') {
        std::string out = "'";
        for (char c : text) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return std::nullopt;
            out += c;
            if (c == '\'')
                out += '\'';
        }
        return out + "'";
    }
    if (opening == '"') {
        std::string out = "\"";
        for (char c : text) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return std::nullopt;
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    }
    return format_string_scalar(text);
}

// The entry's line with only its value replaced, when the old and the new value are one-line
// scalars: the key, the spacing, the quoting and a comment after the value keep their bytes.
std::optional<std::string> line_with_new_value(std::string_view line, const YamlNode& key,
                                               const YamlNode& old_value,
                                               const YamlNode& new_value) {
    if (old_value.kind != YamlNode::Kind::Scalar || new_value.kind != YamlNode::Kind::Scalar ||
        old_value.line != key.line || old_value.column < 0 || !old_value.anchor_name.empty() ||
        !new_value.anchor_name.empty() || (new_value.tag != "!" && new_value.tag != "?"))
        return std::nullopt;
    const auto column = static_cast<std::size_t>(old_value.column);
    if (column >= line.size())
        return std::nullopt;
    const char opening = line[column];
    // An explicit tag, a block scalar or a flow collection is written anew with the entry.
    if (opening == '!' || opening == '&' || opening == '|' || opening == '>' || opening == '[' ||
        opening == '{' || (old_value.tag != "?" && opening != '"' && opening != '\''))
        return std::nullopt;
    const auto end = one_line_scalar_end(line, column);
    if (!end)
        return std::nullopt;
    // Quotes the old text needed (an empty string, a trailing space, "[[link]]") say nothing of
    // the writer's taste, and may be the program's own: the new text is written as the emitter
    // would. Quotes around text that reads the same without them were chosen, and stay.
    const bool quotes_chosen = (opening == '"' || opening == '\'') &&
                               format_string_scalar(old_value.value) == old_value.value;
    auto text = quotes_chosen ? in_style_of(opening, new_value.value)
                              : std::optional(format_string_scalar(new_value.value));
    if (!text)
        return std::nullopt;
    std::string out(line.substr(0, column));
    out += *text;
    out += line.substr(*end);
    return out;
}

}  // namespace

std::string with_line_endings(std::string_view text, std::string_view eol) {
    if (eol == "\n")
        return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += eol;
        else
            out += text[i];
    }
    return out;
}

std::optional<std::string> splice_front_matter(std::string_view region,
                                               const MappingEntries& before,
                                               const YamlNode& intended, std::string_view eol,
                                               EntryReach reach, ValueStyle style) {
    if (intended.kind != YamlNode::Kind::Mapping || intended.flow || before.empty() ||
        intended.column < 0)
        return std::nullopt;
    const std::vector<std::string_view> lines = lines_of(region);
    const auto root_indent = static_cast<std::size_t>(intended.column);

    // Each entry starts on the line of its key, or on the "?" line above a key that is itself
    // a block collection.
    std::vector<std::size_t> starts;
    starts.reserve(before.size());
    for (const auto& [key, value] : before) {
        if (key->line < 0 || static_cast<std::size_t>(key->line) >= lines.size())
            return std::nullopt;
        auto line = static_cast<std::size_t>(key->line);
        const std::size_t lowest = starts.empty() ? 0 : starts.back() + 1;
        while (line > lowest && (indent_of(lines[line]) > root_indent || is_blank(lines[line])))
            --line;
        if (line < lowest || indent_of(lines[line]) != root_indent || is_comment(lines[line]) ||
            is_blank(lines[line]))
            return std::nullopt;
        starts.push_back(line);
    }

    // The intended mapping keeps the surviving entries in their order and adds new ones last.
    std::unordered_map<const YamlNode*, std::size_t> index_of_key;
    for (std::size_t i = 0; i < before.size(); ++i)
        index_of_key.emplace(before[i].first, i);
    std::vector<YamlNode*> new_value(before.size(), nullptr);
    std::vector<bool> kept(before.size(), false);
    std::vector<std::pair<YamlNode*, YamlNode*>> appended;
    std::size_t last_kept = 0;
    bool any_kept = false;
    for (const auto& [key, value] : intended.pairs) {
        const auto found = index_of_key.find(key);
        if (found == index_of_key.end()) {
            appended.emplace_back(key, value);
            continue;
        }
        const std::size_t i = found->second;
        if (!appended.empty() || (any_kept && i <= last_kept))
            return std::nullopt;
        kept[i] = true;
        new_value[i] = value;
        last_kept = i;
        any_kept = true;
    }

    std::string out;
    out.reserve(region.size() + 64 * (appended.size() + 1));
    std::size_t copied_to = 0;  // lines before this one are written or dropped
    const auto copy_lines = [&](std::size_t from, std::size_t to) {
        for (std::size_t l = from; l < to; ++l)
            out += lines[l];
    };
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::size_t start = starts[i];
        const std::size_t next = i + 1 < before.size() ? starts[i + 1] : lines.size();
        std::size_t end = next;
        if (reach == EntryReach::Content) {
            // Comment lines after the value belong to no value, however far they are
            // indented; only a block scalar's text may look like one.
            const YamlNode* value = before[i].second;
            const bool block_text =
                value->kind == YamlNode::Kind::Scalar &&
                (value->line < 0 || static_cast<std::size_t>(value->line) >= lines.size() ||
                 starts_block_scalar(lines[static_cast<std::size_t>(value->line)], value->column));
            while (end > start + 1 && (is_blank(lines[end - 1]) ||
                                       (is_comment(lines[end - 1]) &&
                                        (!block_text || indent_of(lines[end - 1]) <= root_indent))))
                --end;
        }
        const bool replaced = kept[i] && new_value[i] != before[i].second;
        if (kept[i] && !replaced)
            continue;  // its lines are copied with the gap before the next changed entry
        copy_lines(copied_to, start);
        if (replaced) {
            std::optional<std::string> text;
            if (style == ValueStyle::Kept && reach == EntryReach::Content && end == start + 1 &&
                before[i].first->line == static_cast<int>(start))
                text = line_with_new_value(lines[start], *before[i].first, *before[i].second,
                                           *new_value[i]);
            if (!text)
                text = entry_lines(before[i].first, new_value[i], root_indent, eol);
            if (!text)
                return std::nullopt;
            out += *text;
        }
        copied_to = end;
    }
    copy_lines(copied_to, lines.size());
    for (const auto& [key, value] : appended) {
        auto text = entry_lines(key, value, root_indent, eol);
        if (!text)
            return std::nullopt;
        out += *text;
    }
    return out;
}

}  // namespace pellix
