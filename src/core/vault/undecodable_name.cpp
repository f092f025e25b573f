/*
 * Spells file names that are not valid UTF-8 as readable text and reports their first bad byte.
 * Both functions step through the name one sequence at a time.
 */
#include "vault/undecodable_name.h"

#include "fs/text_file.h"

#include <fmt/format.h>

#include <cstddef>
#include <optional>

namespace pellix {

std::string escaped_file_name(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 8);
    for (std::size_t i = 0; i < name.size();) {
        // This comes before the UTF-8 test, which a backslash would pass undoubled. The bytes 61
        // FF 5C become a\xFF\\.
        if (name[i] == '\\') {
            out += "\\\\";
            ++i;
        } else if (const auto len = utf8_sequence_at(name, i)) {
            out.append(name.substr(i, *len));
            i += *len;
        } else {
            out += fmt::format("\\x{:02X}", static_cast<unsigned char>(name[i]));
            ++i;
        }
    }
    return out;
}

std::string undecodable_name_message(std::string_view name) {
    std::size_t i = 0;
    while (i < name.size()) {
        const auto len = utf8_sequence_at(name, i);
        // Only the first bad byte is reported: 61 62 FF gives position 3.
        if (!len)
            return fmt::format(
                "The file name is not UTF-8: byte 0x{:02X} at position {} of the name. Rename "
                "the file to read it.",
                static_cast<unsigned char>(name[i]), i + 1);
        i += *len;
    }
    return "The file name is not UTF-8.";
}

}  // namespace pellix
