#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellix {

// What a sync engine's name for a conflict copy tells: the file it is a copy of, which engine
// made it, the device it came from (when the name says) and when.
struct ConflictCopyName {
    // The original's file name, in the same directory.
    std::string original_name;
    // "Syncthing", "Nextcloud" or "Dropbox".
    std::string engine;
    // The device (Syncthing's short device id, Dropbox's owner text); empty when not named.
    std::string device;
    // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS", in the engine's own (local) time.
    std::string date;

    friend bool operator==(const ConflictCopyName&, const ConflictCopyName&) = default;
};

// Reads a file name as a conflict copy's, by the exact forms the common sync engines give
// them; any other name (`Pay rent 2.md`, say) is no copy.
std::optional<ConflictCopyName> parse_conflict_copy_name(std::string_view file_name);

// False when the text holds none of the marks every conflict copy's name holds: a cheap test
// that spares the scan the name's expressions for the ordinary files.
bool may_name_conflict_copy(std::string_view text);

}  // namespace pellix
