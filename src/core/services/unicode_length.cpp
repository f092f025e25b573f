#include "services/unicode_length.h"

namespace pellix {

std::size_t unicode_length(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        // Every character starts with exactly one byte that is not a continuation byte.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

}  // namespace pellix
