#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace pellix {

// Which step of an atomic replace failed.
enum class AtomicWriteStage { Write, Finalize };

// Why a file could not be replaced; the target then still holds its previous content.
struct AtomicWriteError {
    AtomicWriteStage stage = AtomicWriteStage::Write;
    std::string message;  // the system's reason
};

// The log lines a caller wants for its failures (each followed by the reason).
struct AtomicWriteLog {
    std::string_view target;           // log target, e.g. "pellix::preferences"
    std::string_view write_failed;     // Error when the temporary file cannot be written
    std::string_view finalize_failed;  // Error when the rename over the target fails
};

// Returns the temporary sibling a write of `target` uses: the target's stem, a unique part and
// the extension "tmp" ("preferences.json" -> "preferences.5f0c….tmp"). Unique per call so that
// overlapping writes of one file never share, truncate or publish each other's temporary file.
std::filesystem::path unique_temp_sibling(const std::filesystem::path& target);

// Replaces `target` with `text`: writes a temporary sibling, flushes it to disk and renames it
// over the target, so a reader or a crash sees either the old or the new text, never a mix.
std::expected<void, AtomicWriteError> write_file_atomically(const std::filesystem::path& target,
                                                            std::string_view text,
                                                            const AtomicWriteLog& log);

}  // namespace pellix
