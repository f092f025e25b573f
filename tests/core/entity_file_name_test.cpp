/*
 * Checks the steps from a title to a file name, and the wrapping of link text. slugify_title
 * reduces a title to a slug, unique_file_name finds a free .md name for a slug in a directory, and
 * to_wiki_link adds double brackets where they are lacking.
 */
#include "vault/entity_file_name.h"

#include "temp_vault.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

TEST(EntityFileName, SlugKeepsAsciiLettersAndDigitsOnly) {
    // Accented letters are dropped, not replaced by plain ones. In the last case the slug would be
    // 101 long; cut to 100 it ends in a hyphen, which goes too, leaving 99.
    const std::pair<std::string, std::string> cases[] = {
        {"Buy Milk & Eggs!", "buy-milk-eggs"},
        {"  \xC3\x89t\xC3\xA9 2025  ", "t-2025"},
        {"***", "untitled"},
        {"", "untitled"},
        {"../../x", "x"},  // no dots or separators: a title cannot leave the directory
        {"Client/Project\\Plan", "clientprojectplan"},
        {"snake_case--and  spaces", "snake-case-and-spaces"},
        {std::string(150, 'a'), std::string(100, 'a')},
        {std::string(99, 'a') + " b", std::string(99, 'a')},  // the cut leaves a hyphen last
    };
    for (const auto& [title, slug] : cases)
        EXPECT_EQ(slugify_title(title), slug) << title;
}

TEST(EntityFileName, NumbersTakenNames) {
    testing::TempVault vault;
    // The plain name is used while it is free; after that the number starts at 1.
    EXPECT_EQ(unique_file_name(vault.tasks(), "plan"), "plan.md");
    testing::write_file(vault.root() / "tasks" / "plan.md", "x");
    EXPECT_EQ(unique_file_name(vault.tasks(), "plan"), "plan-1.md");
    testing::write_file(vault.root() / "tasks" / "plan-1.md", "x");
    EXPECT_EQ(unique_file_name(vault.tasks(), "plan"), "plan-2.md");
}

TEST(EntityFileName, WikiLinkWrapsBareTitlesOnly) {
    EXPECT_EQ(to_wiki_link("Groceries"), "[[Groceries]]");
    EXPECT_EQ(to_wiki_link("[[Groceries]]"), "[[Groceries]]");
    // Outer whitespace is trimmed before the brackets are looked for.
    EXPECT_EQ(to_wiki_link("  [[Groceries]] "), "[[Groceries]]");
    EXPECT_EQ(to_wiki_link(" Home\t"), "[[Home]]");
}

}  // namespace
}  // namespace pellix
