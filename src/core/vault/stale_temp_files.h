#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

// A write cut short (the program killed mid-save, a full disk) leaves its temporary file
// behind. These remove the program's own ones once they are older than kStaleTempAge: a
// younger one may belong to a save in progress, in this process or another.
inline constexpr std::chrono::minutes kStaleTempAge{1};

// Whether a file name is a vault write's temporary file: ".tmp-" and a version-4 UUID in
// lower case.
bool is_vault_temp_name(std::string_view name);

// Whether a file name is a settings or recovery document's temporary file:
// "<stem>.<16 lower-case hex digits>.tmp".
bool is_document_temp_name(std::string_view name);

// Which names a sweep removes.
enum class TempNames { Vault, Documents };

// Removes the stale temporary files of the given kind directly inside `directory` (regular
// files only; links are left alone). Returns how many were removed.
std::size_t remove_stale_temp_files(
    const std::string& directory, TempNames names,
    std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now());

// The same for names a listing of `directory` already found (names of other kinds are left
// alone), so that a scan lists each directory once.
std::size_t remove_stale_temp_files_among(
    const std::string& directory, const std::vector<std::string>& names, TempNames kind,
    std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now());

}  // namespace pellix
