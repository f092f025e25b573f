#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace pellix {

// The three directories of a sample vault for trying the program out during development.
struct DummyVaultPaths {
    std::optional<std::string> tasks_dir;
    std::optional<std::string> areas_dir;
    std::optional<std::string> projects_dir;
};

// In a development build the directories of examples/vault in the source tree; in a release
// build all three are unset, since the source tree is not shipped.
DummyVaultPaths dummy_vault_paths(bool development_build);

// The record as JSON: tasksDir, areasDir, projectsDir, unset values as null.
nlohmann::ordered_json to_json(const DummyVaultPaths& paths);

}  // namespace pellix
