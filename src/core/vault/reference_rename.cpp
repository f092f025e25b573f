#include "vault/reference_rename.h"

namespace pellix {
namespace {

constexpr std::string_view kBlanks = " \t";

// Where the title starts in a link's or a text's inner part, if it names the title there: at
// the start or after a folder, followed by the end, ".md", an alias ("|") or a part ("#").
// The title is tried as a whole first, so a title holding "|" or "#" still matches itself.
std::optional<std::size_t> title_position(std::string_view inner, std::string_view title) {
    for (std::size_t start = 0; start <= inner.size(); ++start) {
        if (start > 0) {
            const char before = inner[start - 1];
            if (before != '/' && before != '\\')
                continue;
            // A folder comes before the alias or part, never after.
            if (inner.substr(0, start).find_first_of("|#") != std::string_view::npos)
                return std::nullopt;
        }
        if (!inner.substr(start).starts_with(title))
            continue;
        std::string_view rest = inner.substr(start + title.size());
        if (rest.starts_with(".md"))
            rest.remove_prefix(3);
        if (rest.empty() || rest.front() == '|' || rest.front() == '#')
            return start;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> renamed_reference(std::string_view reference, std::string_view old_title,
                                             std::string_view new_title) {
    if (old_title.empty())
        return std::nullopt;
    const std::size_t first = reference.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t last = reference.find_last_not_of(kBlanks);
    std::string_view trimmed = reference.substr(first, last - first + 1);
    std::size_t inner_begin = first;
    std::string_view inner = trimmed;
    if (trimmed.size() >= 4 && trimmed.starts_with("[[") && trimmed.ends_with("]]")) {
        inner_begin += 2;
        inner = trimmed.substr(2, trimmed.size() - 4);
    }
    const auto at = title_position(inner, old_title);
    if (!at)
        return std::nullopt;
    std::string out(reference);
    out.replace(inner_begin + *at, old_title.size(), new_title);
    return out;
}

bool rename_references_in(YamlDocument& doc, std::string_view key, std::string_view old_title,
                          std::string_view new_title) {
    YamlNode* value = doc.find(key);
    if (!value)
        return false;
    if (value->kind == YamlNode::Kind::Scalar) {
        auto renamed = renamed_reference(value->value, old_title, new_title);
        if (!renamed)
            return false;
        doc.set(key, doc.make_string(std::move(*renamed)));
        return true;
    }
    if (value->kind != YamlNode::Kind::Sequence)
        return false;
    YamlNode* list = doc.make(YamlNode::Kind::Sequence);
    list->flow = value->flow;
    list->dash_column = value->column;
    bool changed = false;
    for (YamlNode* item : value->items) {
        auto renamed = item->kind == YamlNode::Kind::Scalar
                           ? renamed_reference(item->value, old_title, new_title)
                           : std::nullopt;
        list->items.push_back(renamed ? doc.make_string(std::move(*renamed)) : item);
        changed = changed || renamed.has_value();
    }
    if (changed)
        doc.set(key, list);
    return changed;
}

}  // namespace pellix
