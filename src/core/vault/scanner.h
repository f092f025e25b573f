#pragma once

#include "vault/entity_parser.h"
#include "vault/ignore_glob.h"
#include "vault/parallel_map.h"
#include "vault/skipped_file.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pellix {

// At most this many files of one directory are read per scan.
inline constexpr std::size_t kMaxFilesPerDirectory = 10000;

// Files past the limit are named in a scan's report up to this many.
inline constexpr std::size_t kMaxReportedOverLimit = 1000;

// What a scan of one directory found: the entities it read and the candidate files it could
// not (unreadable, malformed, past the limit).
struct ScannedDirectory {
    std::vector<Entity> entities;
    std::vector<SkippedFile> skipped;
};

// Reads every entity file of one directory (non-recursively, regular `.md` files only,
// skipping ignored names) in parallel. Unreadable files are logged and reported.
ScannedDirectory scan_directory_reporting(EntityKind kind, const std::string& directory,
                                          const std::optional<std::vector<std::string>>& ignore);

// Hands each entity read from the directory to `keep`, on the worker thread that read it,
// with that worker's number (below `workers`) and the file's place in the directory's list;
// `expect` first learns how many files are to be read. Returns the candidate files that could
// not be read, in directory order.
using EntitySink = std::function<void(unsigned worker, std::size_t index, Entity&& entity)>;
std::vector<SkippedFile> scan_directory_each(EntityKind kind, const std::string& directory,
                                             const std::optional<std::vector<std::string>>& ignore,
                                             const std::function<void(std::size_t)>& expect,
                                             const EntitySink& keep,
                                             unsigned workers = default_worker_count());

// The same, keeping only the entities.
std::vector<Entity> scan_directory(EntityKind kind, const std::string& directory,
                                   const std::optional<std::vector<std::string>>& ignore);

// One file of a directory read the way a scan would: its entity, or why a file a scan would
// read failed; neither when a scan would leave it out (gone, not a regular file, ignored,
// not `.md`).
struct DirectoryEntryRead {
    std::optional<Entity> entity;
    std::optional<SkippedFile> skipped;
};
DirectoryEntryRead read_directory_entry(EntityKind kind, const std::string& directory,
                                        const std::string& name,
                                        const std::optional<IgnoreSet>& ignore);

// Returns true when the file name's extension (after the last dot, the name's first
// character excepted) is exactly "md".
bool has_markdown_extension(std::string_view file_name);

}  // namespace pellix
