#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellix {

// One top-level front-matter value, reduced to what the entity reader needs.
struct FieldValue {
    enum class Kind {
        Null,     // ~, null or nothing
        Text,     // a string scalar under the YAML 1.2 core schema
        List,     // a sequence; its items are reduced the same way
        NonText,  // a number, a boolean, a mapping or a tagged value
    };
    Kind kind = Kind::Null;
    std::string text;
    std::vector<FieldValue> items;
};

// The top-level keys of a front matter in file order; a key never appears twice.
using FrontMatterFields = std::vector<std::pair<std::string, FieldValue>>;

// Parses front-matter YAML: a fast reader handles the plain `key: value` and `- item` shapes
// that nearly every file uses and hands everything else to the full YAML parser, the one the
// writer edits with. Fails when the text is not one YAML document holding a mapping, or when a
// mapping repeats a key.
std::optional<FrontMatterFields> parse_front_matter_fields(std::string_view yaml);

// The fast reader alone: nothing when the text uses anything beyond its simple shapes.
std::optional<FrontMatterFields> parse_simple_front_matter(std::string_view yaml);

// The full YAML reader alone.
std::optional<FrontMatterFields> parse_yaml_front_matter(std::string_view yaml);

}  // namespace pellix
