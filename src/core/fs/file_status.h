#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace pellix {

// Small questions about a path given as UTF-8 text, answered by the system directly.

// Whether the path names a directory (following links).
bool is_directory_path(const std::string& path);

// Whether the path names a regular file itself: not a directory, and not a link to one.
bool is_plain_file_entry(const std::string& path);

// Whether anything, a dangling link included, has this name.
bool path_entry_exists(const std::string& path);

// The permission bits of an existing file, or nothing when it does not exist.
std::optional<mode_t> existing_file_mode(const std::string& path);

// The last-modification time in seconds since 1970, or nothing when it cannot be read.
std::optional<std::int64_t> modified_seconds(const std::string& path);

// Deletes a file; returns 0 or the errno value of the failure.
int remove_file_path(const std::string& path);

}  // namespace pellix
