#pragma once

#include "vault/entity_parser.h"
#include "vault/ignore_glob.h"

#include <optional>
#include <string>
#include <vector>

namespace pellix {

// At most this many files of one directory are read per scan.
inline constexpr std::size_t kMaxFilesPerDirectory = 10000;

// Reads every entity file of one directory (non-recursively, regular `.md` files only,
// skipping ignored names) in parallel. Unreadable files are logged and left out.
std::vector<Entity> scan_directory(EntityKind kind, const std::string& directory,
                                   const std::optional<std::vector<std::string>>& ignore);

// Reads one file of a directory the way a scan would: nothing when a scan would leave it out
// (gone, not a regular file, ignored, not `.md`, unreadable).
std::optional<Entity> read_directory_entry(EntityKind kind, const std::string& directory,
                                           const std::string& name,
                                           const std::optional<IgnoreSet>& ignore);

// Returns true when the file name's extension (after the last dot, the name's first
// character excepted) is exactly "md".
bool has_markdown_extension(std::string_view file_name);

}  // namespace pellix
