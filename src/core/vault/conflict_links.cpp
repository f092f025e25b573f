#include "vault/conflict_links.h"

#include "fs/utf8_path.h"

#include <filesystem>

namespace pellix {

void ConflictLinks::note(const std::string& path) {
    if (!may_name_conflict_copy(path) || by_copy_.contains(path))
        return;
    const std::string file_name = path_to_utf8(path_from_utf8(path).filename());
    auto name = parse_conflict_copy_name(file_name);
    if (!name || !path.ends_with(file_name))
        return;
    // The original sits beside the copy: the same directory text, so the same id scheme.
    std::string original = path.substr(0, path.size() - file_name.size()) + name->original_name;
    by_original_[original].insert(path);
    by_copy_.emplace(path, Link{std::move(original), std::move(*name)});
}

const ConflictLinks::Link* ConflictLinks::copy_link(const std::string& path) const {
    const auto it = by_copy_.find(path);
    return it == by_copy_.end() ? nullptr : &it->second;
}

const std::set<std::string>* ConflictLinks::copies_of(const std::string& original_path) const {
    const auto it = by_original_.find(original_path);
    return it == by_original_.end() ? nullptr : &it->second;
}

}  // namespace pellix
