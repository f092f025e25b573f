/*
 * Builds the sample vault's paths from the source directory fixed at compile time, and turns them
 * into a JSON record.
 */
#include "services/dev_vault.h"

#include "services/json_fields.h"

#include <filesystem>

namespace pellix {

DummyVaultPaths dummy_vault_paths(bool development_build) {
    if (!development_build)
        return {};
    // The paths are only joined, never checked, so a set value does not prove that the folder
    // exists.
    const std::filesystem::path vault =
        std::filesystem::path(PELLIX_SOURCE_DIR) / "examples" / "vault";
    return {.tasks_dir = (vault / "tasks").string(),
            .areas_dir = (vault / "areas").string(),
            .projects_dir = (vault / "projects").string()};
}

nlohmann::ordered_json to_json(const DummyVaultPaths& paths) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["tasksDir"] = json_or_null(paths.tasks_dir);
    json["areasDir"] = json_or_null(paths.areas_dir);
    json["projectsDir"] = json_or_null(paths.projects_dir);
    return json;
}

}  // namespace pellix
