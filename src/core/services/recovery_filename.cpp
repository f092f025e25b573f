/*
 * Checks a recovery document name in three steps: emptiness, length, then the character pattern.
 * The first rule broken supplies the reason, so a name that is both too long and badly formed is
 * reported as too long.
 */
#include "services/recovery_filename.h"

#include "services/unicode_length.h"

namespace pellix {
namespace {

constexpr std::size_t kMaxNameLength = 100;

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// ^[a-zA-Z0-9_-]+(\.[a-zA-Z0-9]+)?$
bool matches_name_pattern(std::string_view name) {
    // Splits at the first dot. In "a.b.c" the extension is "b.c", whose dot fails the
    // letter-and-digit check; ".json" fails earlier on its empty stem.
    const auto dot = name.find('.');
    const std::string_view stem = name.substr(0, dot);
    if (stem.empty())
        return false;
    for (const char c : stem)
        if (!is_ascii_alnum(c) && c != '_' && c != '-')
            return false;
    if (dot == std::string_view::npos)
        return true;
    const std::string_view extension = name.substr(dot + 1);
    if (extension.empty())
        return false;
    for (const char c : extension)
        if (!is_ascii_alnum(c))
            return false;
    return true;
}

}  // namespace

std::optional<std::string> recovery_filename_problem(std::string_view name) {
    if (name.empty())
        return "Filename cannot be empty";
    // Counts characters, so 60 "é" (120 bytes) pass here and are refused by the pattern instead.
    if (unicode_length(name) > kMaxNameLength)
        return "Filename too long (max 100 characters)";
    if (!matches_name_pattern(name))
        return "Invalid filename: only alphanumeric characters, dashes, underscores, and dots "
               "allowed";
    return std::nullopt;
}

}  // namespace pellix
