#pragma once

#include "vault/entities.h"
#include "vault/vault_error.h"

#include <nlohmann/json.hpp>

#include <string>

namespace pellix {

// A file of a vault directory that the maps do not hold, and why. The user is shown these:
// otherwise its task would simply be missing from every view.
struct SkippedFile {
    enum class Reason {
        ParseError,            // the front matter is not YAML the reader accepts
        NoFrontMatter,         // no block between `---` lines opens the file
        InvalidFields,         // the YAML reads, but a field is missing or of the wrong kind
        Unreadable,            // the system refused to read it
        NotUtf8,               // its bytes are not UTF-8 text
        NameNotUtf8,           // its name is not UTF-8 text, so no record can name it
        TooLarge,              // larger than any text file that is read
        OverLimit,             // past the number of files read per directory
        InvalidIgnorePattern,  // not a file: an ignore pattern that does not compile
        MergeConflict,         // the front matter holds a merge's conflict markers
        SyncConflict,          // held, as a sync engine's conflict copy of the task in `message`
        InvalidRecurrence,     // read and listed, but its repeat rule cannot be used
        InvalidReminder,       // read and listed, but its reminder is no local date and time
    };
    Reason reason = Reason::Unreadable;
    // The file; for an invalid ignore pattern, the pattern; for a name that is not UTF-8, the
    // name as escaped_file_name spells it.
    std::string path;
    // The reader's own words: the YAML parser's complaint, the system's error text.
    std::string message;
    // Where in the file the YAML parser stopped, counted from 1; 0 when not known.
    int line = 0;
    int column = 0;

    friend bool operator==(const SkippedFile&, const SkippedFile&) = default;
};

// Tells why a file that a scan would read failed to read as an entity of `kind`, given the
// error the parse gave. Reads the file again: only failures pay for the explanation.
SkippedFile explain_skipped_file(EntityKind kind, const std::string& path, const VaultError& error);

// The wire form: {"reason", "path", "message", "line", "column"}, reason in camelCase.
nlohmann::ordered_json to_json(const SkippedFile& file);

}  // namespace pellix
