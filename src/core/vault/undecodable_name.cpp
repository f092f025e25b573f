#include "vault/undecodable_name.h"

#include "vault/text_file.h"

#include <fmt/format.h>

#include <cstddef>
#include <optional>

namespace pellix {
namespace {

// The length of the well-formed UTF-8 sequence at `i`, or nothing when the byte there starts
// none.
std::optional<std::size_t> sequence_at(std::string_view bytes, std::size_t i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t len = 1;
    if (c >= 0xC0 && c < 0xE0)
        len = 2;
    else if (c >= 0xE0 && c < 0xF0)
        len = 3;
    else if (c >= 0xF0 && c < 0xF8)
        len = 4;
    if (i + len <= bytes.size() && is_valid_utf8(bytes.substr(i, len)))
        return len;
    return std::nullopt;
}

}  // namespace

std::string escaped_file_name(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 8);
    for (std::size_t i = 0; i < name.size();) {
        if (name[i] == '\\') {
            out += "\\\\";
            ++i;
        } else if (const auto len = sequence_at(name, i)) {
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
        const auto len = sequence_at(name, i);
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
