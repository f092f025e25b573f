#pragma once

#include "vault/vault_error.h"

#include <expected>
#include <string>

namespace pellix {

// Takes a step's changes off a file that changed since the step, keeping everything else it
// holds. `done` and `undone` are the file's texts on the two sides of the step; the fields that
// differ between them (each front-matter key but `updated-at`, and the body) are the step's.
// Each of them must still hold its `done` value in `current`, else the file was changed there
// by someone else and the merge is refused with `conflict` naming `path`. Returns the text with
// those fields set to their `undone` values, edited in place like any other edit.
std::expected<std::string, VaultError> merge_step_fields(const std::string& path,
                                                         const std::string& current,
                                                         const std::string& done,
                                                         const std::string& undone);

// The `conflict` of an undo or redo refused because another program changed the file.
VaultError changed_by_another_program(const std::string& path);

}  // namespace pellix
