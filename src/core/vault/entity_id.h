#pragma once

#include <string>
#include <string_view>

namespace pellix {

// The entity id: XXH64 (seed 0) of the path text, as 16 lowercase hex digits.
std::string entity_id_for_path(std::string_view path_text);

// Joins a configured directory text and a file name with the platform's separator,
// adding none when the directory already ends with one.
std::string join_vault_path(std::string_view directory, std::string_view file_name);

}  // namespace pellix
