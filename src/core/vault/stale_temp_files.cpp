/*
 * Recognises leftover temporary files by the exact shape of their names and removes those old
 * enough. A sweep either lists the directory itself or is given names already listed; both end in
 * the same loop, which filters by name, then by age, and only then deletes. Failures are passed
 * over, so the count returned covers only files really removed.
 */
#include "vault/stale_temp_files.h"

#include "fs/directory_listing.h"
#include "fs/file_status.h"
#include "fs/text_file.h"
#include "fs/utf8_path.h"
#include "log.h"
#include "vault/entity_id.h"

#include <system_error>
#include <vector>

namespace pellix {
namespace {

// Empty text needs its own test, since a search for a wrong character finds none there either.
bool is_lower_hex(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

bool is_vault_temp_name(std::string_view name) {
    constexpr std::string_view kPrefix = ".tmp-";
    if (!name.starts_with(kPrefix))
        return false;
    const std::string_view uuid = name.substr(kPrefix.size());
    if (uuid.size() != 36)
        return false;
    // The dashes split the 36 characters into groups of 8, 4, 4, 4 and 12. Index 14 then holds the
    // version digit and index 19 the variant, which is one of 8, 9, a or b.
    for (const std::size_t dash : {8u, 13u, 18u, 23u})
        if (uuid[dash] != '-')
            return false;
    return is_lower_hex(uuid.substr(0, 8)) && is_lower_hex(uuid.substr(9, 4)) && uuid[14] == '4' &&
           is_lower_hex(uuid.substr(15, 3)) &&
           std::string_view("89ab").find(uuid[19]) != std::string_view::npos &&
           is_lower_hex(uuid.substr(20, 3)) && is_lower_hex(uuid.substr(24, 12));
}

bool is_document_temp_name(std::string_view name) {
    constexpr std::string_view kExtension = ".tmp";
    constexpr std::size_t kRandom = 16;
    // The stem may be empty ("preferences" always has one, but the shape does not need it).
    if (name.size() < kRandom + 1 + kExtension.size() || !name.ends_with(kExtension))
        return false;
    // Counted from the end, so dots in the stem do no harm. The shortest name accepted has 21
    // characters: the digits then begin at 1, with the dot at 0. The size test above keeps this
    // subtraction from wrapping round.
    const std::size_t random_begin = name.size() - kExtension.size() - kRandom;
    return name[random_begin - 1] == '.' && is_lower_hex(name.substr(random_begin, kRandom));
}

std::size_t remove_stale_temp_files(const std::string& directory, TempNames names,
                                    std::filesystem::file_time_type now) {
    std::vector<std::string> listed_names;
    const auto listed = for_each_regular_file(directory, [&](std::string_view name) {
        listed_names.emplace_back(name);
        return true;
    });
    if (!listed)
        return 0;
    return remove_stale_temp_files_among(directory, listed_names, names, now);
}

std::size_t remove_stale_temp_files_among(const std::string& directory,
                                          const std::vector<std::string>& names, TempNames kind,
                                          std::filesystem::file_time_type now) {
    std::vector<std::string> stale;
    for (const std::string& name : names) {
        const bool ours =
            kind == TempNames::Vault ? is_vault_temp_name(name) : is_document_temp_name(name);
        if (!ours)
            continue;
        const std::string path = join_vault_path(directory, name);
        std::error_code ec;
        const auto modified = std::filesystem::last_write_time(path_from_utf8(path), ec);
        // A file whose time cannot be read is kept, as is one stamped later than `now`, whose age
        // comes out negative.
        if (!ec && now - modified >= kStaleTempAge)
            stale.push_back(path);
    }
    std::size_t removed = 0;
    for (const std::string& path : stale) {
        if (const int error = remove_file_path(path); error != 0) {
            log::warn("pellix::fs", "Failed to remove leftover temporary file {}: {}", path,
                      os_error_text(error));
            continue;
        }
        log::info("pellix::fs", "Removed leftover temporary file: {}", path);
        ++removed;
    }
    return removed;
}

}  // namespace pellix
