#pragma once

#include <cstdint>
#include <filesystem>

namespace pellix::bench {

// Paths of a generated vault.
struct GeneratedVault {
    std::filesystem::path tasks_dir;
    std::filesystem::path projects_dir;
    std::filesystem::path areas_dir;
};

// Writes a realistic vault under `root` (tasks/, projects/, areas/): front matter with every
// known key in typical mixes, unknown keys such as tags, and Markdown bodies of a few hundred
// bytes. The same seed gives the same files.
GeneratedVault generate_vault(const std::filesystem::path& root, int tasks, int projects, int areas,
                              std::uint64_t seed = 42);

}  // namespace pellix::bench
