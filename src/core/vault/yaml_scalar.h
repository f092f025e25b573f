#pragma once

#include <yaml-cpp/yaml.h>

#include <optional>
#include <string>
#include <string_view>

namespace pellix {

// What a YAML scalar means under the YAML 1.2 core schema.
enum class ScalarType { Null, Boolean, Integer, Float, String, Tagged };

// Resolves a plain (unquoted, untagged) scalar text: "20250115" is an Integer, "yes" a String.
ScalarType resolve_plain_scalar(std::string_view text);

// Resolves a parsed scalar or null node, honouring quotes and explicit tags (a custom tag
// gives Tagged).
ScalarType scalar_type(const YAML::Node& node);

// The text of a node when it is a string scalar under the core schema; otherwise nothing.
std::optional<std::string> as_text(const YAML::Node& node);

}  // namespace pellix
