/*
 * Takes one step's changes back out of a file that may have been edited since, leaving the other
 * edits in place. The step is known by two texts, `done` with it applied and `undone` without it;
 * comparing them gives the front-matter keys and the body it touched. Each of these must still
 * read in `current` as the step left it, or the merge ends in a conflict error. Only then are the
 * values from `undone` copied over the current text.
 */
#include "vault/step_field_merge.h"

#include "vault/front_matter.h"
#include "vault/front_matter_edit.h"
#include "vault/yaml_document.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace pellix {
namespace {

// Stamped by every edit, so it is no field of the step's own.
constexpr std::string_view kStampKey = "updated-at";

struct ParsedText {
    YamlDocument front_matter;
    std::string body;
};

std::optional<ParsedText> parse_text(const std::string& text) {
    SplitFile split = split_front_matter(text);
    if (!split.front_matter)
        return std::nullopt;
    auto doc = YamlDocument::parse(*split.front_matter);
    if (!doc)
        return std::nullopt;
    return ParsedText{std::move(*doc), std::move(split.body)};
}

// A key absent on both sides counts as equal; absent on one side only, as a change.
bool same_value(const YamlNode* a, const YamlNode* b) {
    if (!a || !b)
        return a == b;
    return same_yaml_graph(a, b);
}

// The keys whose values differ between the two front matters, in the order they stand.
std::vector<std::string> changed_keys(const YamlDocument& done, const YamlDocument& undone) {
    std::vector<std::string> keys;
    const auto consider = [&](const YamlDocument& doc) {
        for (const auto& [key, value] : doc.root()->pairs) {
            if (key->kind != YamlNode::Kind::Scalar || key->value == kStampKey)
                continue;
            if (std::ranges::find(keys, key->value) != keys.end())
                continue;
            if (!same_value(done.find(key->value), undone.find(key->value)))
                keys.push_back(key->value);
        }
    };
    // Both documents are walked, because a key the step removed stands only in `undone` and one it
    // added only in `done`.
    consider(done);
    consider(undone);
    return keys;
}

// A copy of a node (and what hangs below it) owned by `doc`, sharing kept.
YamlNode* copy_into(YamlDocument& doc, const YamlNode* node,
                    std::unordered_map<const YamlNode*, YamlNode*>& copies) {
    if (auto it = copies.find(node); it != copies.end())
        return it->second;
    YamlNode* copy = doc.make(node->kind);
    // Recorded before the children are copied, so that a node reached again from below itself
    // finds this copy instead of recursing without end.
    copies.emplace(node, copy);
    copy->tag = node->tag;
    copy->value = node->value;
    copy->anchor_name = node->anchor_name;
    copy->flow = node->flow;
    for (const YamlNode* item : node->items)
        copy->items.push_back(copy_into(doc, item, copies));
    for (const auto& [key, value] : node->pairs)
        copy->pairs.emplace_back(copy_into(doc, key, copies), copy_into(doc, value, copies));
    return copy;
}

}  // namespace

VaultError changed_by_another_program(const std::string& path) {
    return VaultError::conflict(path, path + " was changed by another program");
}

std::expected<std::string, VaultError> merge_step_fields(const std::string& path,
                                                         const std::string& current,
                                                         const std::string& done,
                                                         const std::string& undone) {
    auto now = parse_text(current);
    auto before = parse_text(undone);
    auto after = parse_text(done);
    if (!now || !before || !after)
        return std::unexpected(changed_by_another_program(path));
    const std::vector<std::string> keys = changed_keys(after->front_matter, before->front_matter);
    const bool body_changed = after->body != before->body;
    for (const std::string& key : keys)
        if (!same_value(now->front_matter.find(key), after->front_matter.find(key)))
            return std::unexpected(changed_by_another_program(path));
    if (body_changed && now->body != after->body)
        return std::unexpected(changed_by_another_program(path));
    if (keys.empty() && !body_changed)
        return current;

    const YamlDocument& source = before->front_matter;
    auto merged = edit_front_matter_text_with(
        current,
        [&](YamlDocument& doc) {
            // One map serves all the keys, so a node that two of them share is copied once and
            // stays shared.
            std::unordered_map<const YamlNode*, YamlNode*> copies;
            for (const std::string& key : keys) {
                // A key that `undone` lacks was added by the step, so taking the step back removes
                // it.
                if (const YamlNode* value = source.find(key))
                    doc.set(key, copy_into(doc, value, copies));
                else
                    doc.remove(key);
            }
        },
        body_changed ? std::optional<std::string_view>(before->body) : std::nullopt);
    if (!merged)
        return std::unexpected(merged.error());
    return merged;
}

}  // namespace pellix
