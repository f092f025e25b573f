/*
 * Checks how a new title is carried into references, first in single strings and then in a parsed
 * YAML document. The string function answers with the rewritten text, or with nothing when the
 * reference names something else. The document function does the same under one key and reports
 * whether it changed anything; comparing node pointers shows which values were replaced.
 */
#include "vault/reference_rename.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

TEST(ReferenceRename, KeepsEveryFormTheMembershipRuleAccepts) {
    struct Case {
        const char* reference;
        const char* old_title;
        const char* new_title;
        std::optional<std::string> expected;
    };
    // Path, extension, heading, alias and outer spaces must come through unchanged around the new
    // title. In [[A|B|alias]] the title A|B is matched whole, so the second bar starts the alias
    // and the result is [[C|alias]]. An empty old title matches nothing.
    const Case cases[] = {
        {"[[Home]]", "Home", "House", "[[House]]"},
        {"[[Home|my home]]", "Home", "House", "[[House|my home]]"},
        {"[[Home|Home]]", "Home", "House", "[[House|Home]]"},  // the alias is the user's text
        {"[[Home#Chores]]", "Home", "House", "[[House#Chores]]"},
        {"[[areas/Home]]", "Home", "House", "[[areas/House]]"},
        {"[[areas\\Home|h]]", "Home", "House", "[[areas\\House|h]]"},
        {"[[Home.md]]", "Home", "House", "[[House.md]]"},
        {"Home.md", "Home", "House", "House.md"},
        {"areas/Home.md", "Home", "House", "areas/House.md"},
        {"Home", "Home", "House", "House"},  // plain text stays plain
        {"  [[Home]] ", "Home", "House", "  [[House]] "},
        // A title holding the link's own marks matches as a whole.
        {"[[A|B]]", "A|B", "C", "[[C]]"},
        {"[[A|B|alias]]", "A|B", "C", "[[C|alias]]"},
        {"[[C# notes#part]]", "C# notes", "Csharp", "[[Csharp#part]]"},
        {"[[A]]", "A|B", "C", std::nullopt},
        // Longer names that merely contain the title name another entity.
        {"[[Gold]]", "Old", "New", std::nullopt},
        {"[[Old times]]", "Old", "New", std::nullopt},
        {"[[Other|Old]]", "Old", "New", std::nullopt},  // only an alias
        {"[[Other#Old]]", "Old", "New", std::nullopt},
        {"[[Other|areas/Old]]", "Old", "New", std::nullopt},
        {"[[old]]", "Old", "New", std::nullopt},  // titles compare exactly
        {"", "Old", "New", std::nullopt},
        {"[[]]", "Old", "New", std::nullopt},
        {"[[Old]]", "", "New", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(renamed_reference(c.reference, c.old_title, c.new_title), c.expected)
            << c.reference << " renaming " << c.old_title;
}

TEST(ReferenceRename, RewritesListsItemByItemAndLeavesUnchangedKeysAlone) {
    auto doc = YamlDocument::parse("projects:\n  - '[[Home]]'\n  - '[[Garden]]'\narea: Work\n");
    ASSERT_TRUE(doc);
    // Kept to compare with the node found after the rename. Its items are read again then, so a
    // replaced node has to stay alive as long as the document.
    YamlNode* before = doc->find("projects");
    EXPECT_TRUE(rename_references_in(*doc, "projects", "Home", "House"));
    const YamlNode* list = doc->find("projects");
    ASSERT_NE(list, before) << "a changed entry gets a new value node";
    ASSERT_EQ(list->items.size(), 2u);
    EXPECT_EQ(list->items[0]->value, "[[House]]");
    EXPECT_EQ(list->items[1], before->items[1]) << "an untouched item is the same node";

    YamlNode* area = doc->find("area");
    // Work is not the old title, so the answer is false and the node stays the same one. A missing
    // key also gives false, not an error.
    EXPECT_FALSE(rename_references_in(*doc, "area", "Home", "House"));
    EXPECT_EQ(doc->find("area"), area);
    EXPECT_FALSE(rename_references_in(*doc, "missing", "Home", "House"));
}

}  // namespace
}  // namespace pellix
