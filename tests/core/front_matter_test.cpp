/*
 * Pins down how a file's text divides into YAML front matter and body. One table of texts runs
 * through three functions that must agree: one returns the two parts, one returns byte offsets
 * into the untouched text, and one splits without copying. A separate test checks the offsets
 * themselves.
 */
#include "vault/front_matter.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

// A front_matter of nullopt means that none was found, which is not the same as an empty string.
// The name is printed when a row fails.
struct SplitCase {
    const char* name;
    std::string text;
    std::optional<std::string> front_matter;
    std::string body;
};

TEST(FrontMatter, SplitsAsTheFileFormatSays) {
    // The body loses its leading empty lines and at most one final line feed: "A\n\n\n" becomes
    // "A\n\n". An opening line that is never closed yields no front matter, yet is still dropped
    // from the body.
    const std::vector<SplitCase> cases = {
        {"empty", "", std::nullopt, ""},
        {"three bytes", "---", std::nullopt, ""},
        {"no line feed", "---title", std::nullopt, "---title"},
        {"plain text", "Hello\nWorld", std::nullopt, "Hello\nWorld"},
        {"simple", "---\ntitle: A\n---\nBody", "title: A\n", "Body"},
        {"nothing after closing", "---\ntitle: A\nstatus: inbox\n---\n",
         "title: A\nstatus: inbox\n", ""},
        {"opening with trailing blank", "---  \ntitle: A\n---\nB", "title: A\n", "B"},
        {"opening with CR", "---\r\ntitle: A\r\n---\r\nB\r\n", "title: A\n", "B"},
        {"blank before opening", " ---\ntitle: A\n---\nB", std::nullopt, " ---\ntitle: A\n---\nB"},
        {"bom before opening", "\xEF\xBB\xBF---\ntitle: A\n---\nB", "title: A\n", "B"},
        {"bom without front matter", "\xEF\xBB\xBFHello\nWorld", std::nullopt, "Hello\nWorld"},
        {"bom and three bytes", "\xEF\xBB\xBF---", std::nullopt, ""},
        {"no closing line", "---\ntitle: A\nmore", std::nullopt, "title: A\nmore"},
        {"only white space between", "---\n  \n\t\n---\nB", std::nullopt, "B"},
        {"body line endings", "---\nt: 1\n---\n\n\nHello\r\nWorld\n", "t: 1\n", "Hello\nWorld"},
        {"blank-only line kept", "---\nt: 1\n---\n  \nX", "t: 1\n", "  \nX"},
        {"body of empty lines", "---\nt: 1\n---\n\n\n\n", "t: 1\n", ""},
        {"closing with trailing blanks", "---\nt: 1\n---   \nX", "t: 1\n", "X"},
        {"inner text kept as it is", "---\n\n  t: 1\n\n---\nX", "\n  t: 1\n\n", "X"},
        {"block scalar keeps its final line feed", "---\nn: |\n  text\n---\n", "n: |\n  text\n",
         ""},
        {"CR inside a line stays", "---\r\nn: 'a\rb'\r\n---\r\n", "n: 'a\rb'\n", ""},
        {"second delimiter in body", "---\nt: 1\n---\nA\n---\nB", "t: 1\n", "A\n---\nB"},
        {"closing line is the last", "---\nt: 1\n---", "t: 1\n", ""},
        {"trailing empty lines kept but one", "---\nt: 1\n---\nA\n\n\n", "t: 1\n", "A\n\n"},
        {"no front matter, leading empties", "\n\nA\nB\n", std::nullopt, "A\nB"},
        {"only line feeds", "\n\n\n\n", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const SplitFile split = split_front_matter(c.text);
        // The region the writer edits agrees with the split.
        const auto region = locate_front_matter(c.text);
        // Only the presence of a region is compared here, since its offsets refer to the original
        // text, with any mark and CRs still in it.
        EXPECT_EQ(region.has_value(), c.front_matter.has_value()) << c.name;
        EXPECT_EQ(split.front_matter, c.front_matter) << c.name;
        EXPECT_EQ(split.body, c.body) << c.name;

        // The copy-free split agrees wherever it applies (text without CR).
        const auto view = split_front_matter_view(c.text);
        // The view must be missing exactly when the text holds a CR: turning CRLF into LF changes
        // the bytes, which a view of the original cannot do.
        ASSERT_EQ(view.has_value(), c.text.find('\r') == std::string::npos) << c.name;
        if (view) {
            EXPECT_EQ(view->front_matter, c.front_matter) << c.name;
            EXPECT_EQ(view->body, c.body) << c.name;
        }
    }
}

TEST(FrontMatter, TheRegionOfAFileWithAByteOrderMarkCountsTheMark) {
    const std::string text = "\xEF\xBB\xBF---\r\ntitle: A\r\n---\r\nBody";
    const auto region = locate_front_matter(text);
    ASSERT_TRUE(region);
    EXPECT_EQ(text.substr(0, region->yaml_begin), "\xEF\xBB\xBF---\r\n");
    // yaml_end is exclusive and the region keeps its CRLF, whereas split_front_matter returns the
    // same lines with plain line feeds.
    EXPECT_EQ(text.substr(region->yaml_begin, region->yaml_end - region->yaml_begin),
              "title: A\r\n");
    EXPECT_EQ(text.substr(region->body_begin), "Body");
    EXPECT_TRUE(region->crlf);
}

}  // namespace
}  // namespace pellix
