#include "vault/entity_id.h"

#include <xxhash.h>

#include <fmt/format.h>

namespace pellix {

std::string entity_id_for_path(std::string_view path_text) {
    const XXH64_hash_t hash = XXH64(path_text.data(), path_text.size(), 0);
    return fmt::format("{:016x}", static_cast<unsigned long long>(hash));
}

std::string join_vault_path(std::string_view directory, std::string_view file_name) {
    std::string out(directory);
#ifdef _WIN32
    // Ids hash this text, so it is written the way Windows writes paths: C:\Vault\tasks\a.md.
    if (!out.empty() && out.back() != '\\' && out.back() != '/')
        out += '\\';
#else
    if (!out.empty() && out.back() != '/')
        out += '/';
#endif
    out += file_name;
    return out;
}

}  // namespace pellix
