#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pellix {

// A file's text divided at its front-matter delimiters.
struct SplitFile {
    std::optional<std::string> front_matter;  // YAML lines, each ended by LF; absent when blank
    std::string body;                         // lines after the closing delimiter, LF-joined
};

// Splits a file into its YAML front matter and its Markdown body. A leading UTF-8 byte-order
// mark is passed over, as if the file did not have it.
SplitFile split_front_matter(std::string_view text);

// The same split as views into `text`, without copying.
struct SplitView {
    std::optional<std::string_view> front_matter;
    std::string_view body;
};

// Splits without copying when the text has no carriage return (then every part is a plain
// substring); nothing otherwise, and the caller uses split_front_matter.
std::optional<SplitView> split_front_matter_view(std::string_view text);

// Where the front matter sits in a file's bytes, found by the same rules as the split. The
// offsets count from the file's first byte, a byte-order mark included.
struct FrontMatterRegion {
    std::size_t yaml_begin = 0;  // the first byte after the opening line
    std::size_t yaml_end = 0;    // the first byte of the closing line
    std::size_t body_begin = 0;  // the first byte after the closing line and its line ending
    bool crlf = false;           // the opening line ends with CR LF
};

// Locates the front matter without copying; nothing when the split finds none.
std::optional<FrontMatterRegion> locate_front_matter(std::string_view text);

}  // namespace pellix
