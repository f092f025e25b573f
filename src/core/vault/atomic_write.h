#pragma once

#include "fs/file_replace.h"
#include "vault/vault_error.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace pellix {

// The error text write_atomic gives for a refused existing target.
inline constexpr std::string_view kTargetExists = "target already exists";

// Writes the whole content to a ".tmp-<uuid>" sibling, flushes it to disk, renames it over the
// target and flushes the directory, so that a reader or a crash never sees a partial file.
// With ExistingTarget::Refuse an existing target is left alone and the write fails with
// writeError "Failed to rename file: target already exists".
std::expected<void, VaultError> write_atomic(const std::string& path, std::string_view content,
                                             ExistingTarget existing = ExistingTarget::Replace);

// The writeError for a failed replacement of `path`, naming the step that failed.
VaultError replace_failure(const std::string& path, const FileReplaceError& error);

// A fresh name for a vault write's temporary file beside `target`: ".tmp-" and a random UUID.
std::filesystem::path temp_sibling_for(const std::filesystem::path& target);

}  // namespace pellix
