#pragma once

#include <string>
#include <string_view>

namespace pellix {

// A file name whose bytes are not UTF-8 cannot be named in the records, whose paths are text.
// It is shown with each stray byte spelled `\xHH` and each backslash doubled, so two such names
// never share a spelling; replacing the bytes with U+FFFD instead would give the spelling of
// another, real name.

// The name with every byte outside a well-formed UTF-8 sequence written as `\xHH`, and every
// backslash as `\\`.
std::string escaped_file_name(std::string_view name);

// Says which byte of the name is not UTF-8 and where, counted in bytes from 1.
std::string undecodable_name_message(std::string_view name);

}  // namespace pellix
