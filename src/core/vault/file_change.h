#pragma once

#include <string>
#include <vector>

namespace pellix {

// One change reported by a file-system watcher. A rename names the old and the new path.
// `Returned` names a watched directory that went away and is back (a sync tool or a checkout
// replaced it): anything in it may differ from before. `Overflow` names the watched
// directories when the system dropped notifications: any file in them may have changed.
struct FileChange {
    enum class Kind { Created, Modified, Removed, Renamed, Returned, Overflow };
    Kind kind = Kind::Modified;
    std::vector<std::string> paths;
};

// What the debouncer delivers: either changes or watcher errors, never both.
struct ChangeBatch {
    std::vector<FileChange> changes;
    std::vector<std::string> errors;
};

}  // namespace pellix
