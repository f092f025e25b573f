/*
 * Builds the file names and link texts of entities: a title becomes a lower-case slug,
 * unique_file_name turns the slug into a name free in its directory, and to_wiki_link brackets a
 * reference.
 */
#include "vault/entity_file_name.h"

#include "vault/uuid.h"

#include "fs/file_status.h"
#include "vault/entity_id.h"

#include <fmt/format.h>

namespace pellix {
namespace {

constexpr std::size_t kMaxSlugLength = 100;
constexpr int kMaxNumberedNames = 10000;

bool name_taken(const std::string& directory, const std::string& name) {
    return path_entry_exists(join_vault_path(directory, name));
}

void drop_trailing_hyphens(std::string& slug) {
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
}

}  // namespace

// Works byte by byte, and letters outside ASCII vanish: "Café plan - May!" becomes "caf-plan-may".
std::string slugify_title(std::string_view title) {
    std::string slug;
    for (char c : title) {
        char out;
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
            out = c;
        else if (c >= 'A' && c <= 'Z')
            out = static_cast<char>(c - 'A' + 'a');
        else if (c == ' ' || c == '_' || c == '-')
            out = '-';
        else
            continue;
        if (out == '-' && (slug.empty() || slug.back() == '-'))
            continue;  // collapse runs and drop leading hyphens
        slug += out;
    }
    drop_trailing_hyphens(slug);
    if (slug.size() > kMaxSlugLength) {
        slug.resize(kMaxSlugLength);
        // The cut can land just after a hyphen: a slug whose 100th character is one ends up 99
        // long.
        drop_trailing_hyphens(slug);
    }
    return slug.empty() ? std::string("untitled") : slug;
}

std::string unique_file_name(const std::string& directory, const std::string& slug) {
    std::string name = slug + ".md";
    if (!name_taken(directory, name))
        return name;
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        name = fmt::format("{}-{}.md", slug, n);
        if (!name_taken(directory, name))
            return name;
    }
    // This name is not looked up in the directory; the random UUID makes a clash negligible.
    return fmt::format("{}-{}.md", slug, random_uuid_v4());
}

std::string to_wiki_link(std::string_view reference) {
    const auto first = reference.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos)
        return "[[]]";
    const auto last = reference.find_last_not_of(" \t\r\n\f\v");
    const std::string_view trimmed = reference.substr(first, last - first + 1);
    // Trimming comes before this test, so " [[Plan]] " keeps its single pair of brackets, and
    // "Plan" becomes "[[Plan]]" below.
    if (trimmed.starts_with("[[") && trimmed.ends_with("]]"))
        return std::string(trimmed);
    return fmt::format("[[{}]]", trimmed);
}

}  // namespace pellix
