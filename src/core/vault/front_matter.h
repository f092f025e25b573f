#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellix {

// A file's text divided at its front-matter delimiters.
struct SplitFile {
    std::optional<std::string> front_matter;  // trimmed YAML text; absent when there is none
    std::string body;                         // lines after the closing delimiter, LF-joined
};

// Splits a file into its YAML front matter and its Markdown body.
SplitFile split_front_matter(std::string_view text);

// The same split as views into `text`, without copying.
struct SplitView {
    std::optional<std::string_view> front_matter;
    std::string_view body;
};

// Splits without copying when the text has no carriage return (then every part is a plain
// substring); nothing otherwise, and the caller uses split_front_matter.
std::optional<SplitView> split_front_matter_view(std::string_view text);

}  // namespace pellix
