#pragma once

#include "vault/yaml_document.h"

#include <expected>
#include <string>
#include <string_view>

namespace pellix {

// Writes a mapping as block-style YAML, one key per line in mapping order, ending with a line
// feed. Strings are quoted exactly when their plain form would read back as something else;
// untouched numbers, booleans and plain strings keep their spelling; shared nodes are written
// once with an anchor and then as aliases. The error says what cannot be written faithfully.
std::expected<std::string, std::string> emit_block_yaml(const YamlNode& root);

// How a string scalar is written in a block context: plain when it reads back as the same
// string, otherwise single- or double-quoted.
std::string format_string_scalar(std::string_view text);

}  // namespace pellix
