#pragma once

#include <string>
#include <string_view>

namespace pellix {

// The file-name stem for a title: ASCII letters and digits, hyphens for blanks, underscores and
// hyphens, at most 100 characters, "untitled" when nothing remains. It never holds a dot or a
// path separator, so a title cannot lead a file out of its directory.
std::string slugify_title(std::string_view title);

// "{slug}.md", or "{slug}-{n}.md" for the first n from 1 to 10000 that is free in the
// directory, or "{slug}-{uuid}.md" when all are taken.
std::string unique_file_name(const std::string& directory, const std::string& slug);

// "[[reference]]" from a bare or already linked reference, trimmed.
std::string to_wiki_link(std::string_view reference);

}  // namespace pellix
