#pragma once

#include "vault/conflict_copy_name.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace pellix {

// The task files whose names make them sync engines' conflict copies, linked to the paths of
// their originals. Paths are only ever added: whether a copy or its original is there is
// asked of the maps, so a file that comes back finds its link again.
class ConflictLinks {
  public:
    struct Link {
        std::string original_path;
        ConflictCopyName name;
    };

    // Records the path when its name is a conflict copy's.
    void note(const std::string& path);

    // The link of a copy's path; none for any other path.
    const Link* copy_link(const std::string& path) const;

    // The copy paths ever noted for an original's path, in path order.
    const std::set<std::string>* copies_of(const std::string& original_path) const;

  private:
    std::unordered_map<std::string, Link> by_copy_;
    std::map<std::string, std::set<std::string>> by_original_;
};

}  // namespace pellix
