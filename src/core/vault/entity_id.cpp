#include "vault/entity_id.h"

#include <xxhash.h>

#include <string>

namespace pellix {

std::string entity_id_for_path(std::string_view path_text) {
    XXH64_hash_t hash = XXH64(path_text.data(), path_text.size(), 0);
    // Sixteen lower-case hex digits, written by hand: the scan makes one id per file.
    std::string id(16, '0');
    for (std::size_t i = 16; i-- > 0; hash >>= 4)
        id[i] = "0123456789abcdef"[hash & 0xF];
    return id;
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
