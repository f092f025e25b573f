/*
 * Covers the patterns that decide which file names are ignored. Glob::compile turns one pattern
 * into a matcher or an error, and build_ignore_set does this for a configured list, logging and
 * skipping the patterns that fail. The tests therefore check both the match results and the log
 * records.
 */
#include "vault/ignore_glob.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

struct GlobCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(Glob, MatchesWholeNamesCaseInsensitively) {
    // A backslash is an ordinary character, so a\* matches a\xyz but not a*. The question mark
    // takes one character rather than one byte, as é shows. The last row has a huge number of ways
    // to place its stars, which a matcher that tries them all would not finish in reasonable time.
    const std::vector<GlobCase> cases = {
        {"*.draft.md", "Plan.DRAFT.md", true},
        {"*.draft.md", "plan.draft.md.bak", false},
        {"draft", "draft.md", false},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"a?c.md", "abc.md", true},
        {"a?c.md", "ac.md", false},
        {"a?c.md", "aéc.md", true},
        {"[abc]*", "Banana.md", true},
        {"[!abc]*", "banana.md", false},
        {"[^abc]*", "dog.md", true},
        {"[a-c]x", "Bx", true},
        {"[A-C]x", "bx", true},
        {"[]]x", "]x", true},
        {"[a-]x", "-x", true},
        {"{todo,done}-*.md", "DONE-1.md", true},
        {"{todo,done}-*.md", "wip-1.md", false},
        {"{a*,*b}.md", "xb.md", true},
        {"{,x}y", "y", true},
        {"**/*.md", "a.md", false},
        {"**.md", "a.md", true},
        {"a\\b", "a\\b", true},
        {"a\\*", "a\\xyz", true},
        {"a\\*", "a*", false},
        {"*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases) {
        auto glob = Glob::compile(c.pattern);
        ASSERT_TRUE(glob) << c.pattern << ": " << glob.error();
        EXPECT_EQ(glob->matches(c.name), c.matches) << c.pattern << " vs " << c.name;
    }
}

TEST(Glob, RejectsMalformedPatterns) {
    // Besides unclosed brackets and braces, a stray closing brace, a nested group and a reversed
    // range are errors.
    for (const char* pattern : {"[abc", "{a,b", "a}b", "{a,{b}}", "[z-a]"})
        EXPECT_FALSE(Glob::compile(pattern)) << pattern;
}

TEST(IgnoreSet, SkipsBadPatternsAndCountsTheConfiguredList) {
    test::LogCapture logs;
    auto set = build_ignore_set(std::vector<std::string>{"*.draft.md", "[abc"});
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->matches("Plan.DRAFT.md"));
    EXPECT_FALSE(set->matches("plan.md"));
    EXPECT_TRUE(logs.has_prefix(log::Level::Warn, "Invalid ignore pattern '[abc': "));
    // The count is that of the configured list, so it says 2 although only one pattern was usable.
    EXPECT_TRUE(logs.has(log::Level::Debug, "Built ignore set with 2 patterns")) << logs.dump();

    // No list gives no set at all, while an empty list gives a set that matches nothing.
    EXPECT_FALSE(build_ignore_set(std::nullopt));
    auto empty = build_ignore_set(std::vector<std::string>{});
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->matches("anything.md"));
}

TEST(IgnoreSet, RefusesOverlongPatternsAndMatchesLongChainsWithoutRecursion) {
    std::string groups;
    // Each {,} chooses between two empty alternatives, so the pattern still means a.md, but n
    // groups offer 2^n equal paths to a matcher that tries each one. The 4 leaves room for a.md.
    while (groups.size() + 3 <= Glob::kMaxPatternLength - 4)
        groups += "{,}";
    const std::string longest_allowed = groups + "a.md";  // exactly at the limit
    ASSERT_LE(longest_allowed.size(), Glob::kMaxPatternLength);
    std::string huge;
    for (int i = 0; i < 100000; ++i)
        huge += "{,}";

    test::LogCapture logs;
    auto set = build_ignore_set(std::vector<std::string>{huge, longest_allowed});
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->matches("A.md"));
    EXPECT_FALSE(set->matches("b.md"));
    // The record quotes only the first 200 bytes of the 300,000-byte pattern.
    const std::string refused =
        fmt::format("Invalid ignore pattern '{}...': pattern is longer than {} bytes (skipping)",
                    huge.substr(0, 200), Glob::kMaxPatternLength);
    EXPECT_TRUE(logs.has(log::Level::Warn, refused)) << logs.dump().substr(0, 2000);
    EXPECT_TRUE(logs.has(log::Level::Debug, "Built ignore set with 2 patterns"));
}

}  // namespace
}  // namespace pellix
