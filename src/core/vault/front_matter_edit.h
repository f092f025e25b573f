#pragma once

#include "vault/vault_error.h"
#include "vault/yaml_document.h"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

// One front-matter change: set the key to a text, or to a list of texts, or remove it (neither).
struct FrontMatterChange {
    std::string key;
    std::optional<std::string> text;
    std::optional<std::vector<std::string>> list = std::nullopt;
};

using FrontMatterChanges = std::vector<FrontMatterChange>;

// Applies the changes in order, stamps `updated-at` (and `completed-at` when the status becomes
// done or dropped without one), and rewrites the file atomically (rewrite_entity_file). A file
// without a readable front matter is refused with `conflict`, see edit_entity_text. The front
// matter is edited in place: a set key's lines are replaced, a removed key's lines go, a new key is
// appended at the end, and every other byte stays, the body's too. What is written is read back
// first and must hold exactly the intended values; otherwise wider rewrites are tried, the whole
// front matter last. A new body, when given, goes into the same single write, with the file's line
// endings.
// Returns the text written.
std::expected<std::string, VaultError> edit_front_matter(
    const std::string& path, const FrontMatterChanges& changes,
    std::optional<std::string_view> new_body = std::nullopt);

// The new text of the entity file at `path` for these changes and body: edit_front_matter_text
// when there are changes, the body replaced alone otherwise. An entity file always has a front
// matter, so a text whose front matter is missing, empty or not a YAML mapping is another
// program's save caught half-way (or a file turned into something else): it is refused with
// `conflict`, and nothing is written.
std::expected<std::string, VaultError> edit_entity_text(const std::string& path, std::string text,
                                                        const FrontMatterChanges& changes,
                                                        std::optional<std::string_view> new_body);

// The same edit on a file's text, without file access: the text to write.
std::expected<std::string, VaultError> edit_front_matter_text(
    std::string text, const FrontMatterChanges& changes,
    std::optional<std::string_view> new_body = std::nullopt);

// Changes made directly on a parsed front matter. An entry whose value should change gets a new
// node (the in-place edit tells changed entries by their value node).
using FrontMatterApply = std::function<void(YamlDocument&)>;

// edit_front_matter_text with the changes made by `apply`: the same stamps, the same in-place
// edit and the same read-back check.
std::expected<std::string, VaultError> edit_front_matter_text_with(
    std::string text, const FrontMatterApply& apply,
    std::optional<std::string_view> new_body = std::nullopt);

// Applies the changes to a parsed front matter (no timestamps, no file access).
void apply_front_matter_changes(YamlDocument& front_matter, const FrontMatterChanges& changes);

// Replaces the body and keeps the front matter's bytes exactly as they are; returns the text
// written. Refuses a file without a readable front matter as edit_front_matter does.
std::expected<std::string, VaultError> replace_body(const std::string& path, std::string_view body);

// The whole file text: "---", the YAML, "---", then the body when it is not empty. Fails with
// `internal` when the YAML would not read back as the same mapping.
std::expected<std::string, VaultError> render_entity_file(const YamlDocument& front_matter,
                                                          std::string_view body);

}  // namespace pellix
