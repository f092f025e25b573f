#pragma once

#include <string>
#include <vector>

namespace pellix {

// One change reported by a file-system watcher. A rename names the old and the new path.
struct FileChange {
    enum class Kind { Created, Modified, Removed, Renamed };
    Kind kind = Kind::Modified;
    std::vector<std::string> paths;
};

// What the debouncer delivers: either changes or watcher errors, never both.
struct ChangeBatch {
    std::vector<FileChange> changes;
    std::vector<std::string> errors;
};

}  // namespace pellix
