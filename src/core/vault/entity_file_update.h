#pragma once

#include "vault/vault_error.h"

#include <chrono>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace pellix {

// Works out an entity file's new text from the text it holds now; an error refuses the write.
// It may be called more than once, each time with the file's latest text.
using EntityTextEdit =
    std::function<std::expected<std::string, VaultError>(std::string_view current)>;

// How long an edit waits for a file that is missing to come back: sync tools replace a file by
// deleting it and renaming their new copy into place a moment later.
inline constexpr std::chrono::milliseconds kMissingFileGrace{50};

// Rewrites an existing entity file from its current text and returns the text written (the
// current text when the edit changes nothing). The file is replaced only while it still holds
// the text the edit started from: when another program saved it in between, the edit runs
// again on that program's text, a few times at most, and then gives `conflict`. A missing
// file is waited for up to kMissingFileGrace and then gives `fileNotFound`; nothing is ever
// created. A link, FIFO or other special file is neither read nor written (`readError`).
std::expected<std::string, VaultError> rewrite_entity_file(const std::string& path,
                                                           const EntityTextEdit& edit);

// The `conflict` of a write refused because the file is no longer what the edit started from.
VaultError changed_on_disk(const std::string& path);

// Test seam: runs each time a missing file is looked for again.
std::function<void()>& missing_file_poll_hook();

}  // namespace pellix
