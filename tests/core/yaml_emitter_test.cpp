/*
 * Checks the YAML writer at two levels: format_string_scalar on its own for the choice of quotes,
 * and whole documents through emit(), which parses a text and writes its root node back. Most
 * expectations spell out the exact output, so a change of indentation or quoting fails here. The
 * test of explicit keys also parses the output again and compares the two graphs. The last test
 * concerns the parser alone.
 */
#include "vault/yaml_emitter.h"

#include "vault/yaml_document.h"

#include <gtest/gtest.h>

namespace pellix {
namespace {

std::string emit(std::string_view yaml) {
    auto doc = YamlDocument::parse(yaml);
    EXPECT_TRUE(doc) << doc.error();
    auto out = emit_block_yaml(*doc->root());
    EXPECT_TRUE(out) << out.error();
    return out.value_or("");
}

TEST(YamlEmitter, QuotesStringsWhosePlainFormMeansSomethingElse) {
    struct Case {
        std::string text;
        std::string written;
    };
    // Text that the core schema would read as a number, a boolean or null needs quotes to stay a
    // string; a date does not, as that schema has no date type. A quote inside single quotes is
    // doubled, and line breaks, tabs and U+2028 need the escapes of double quotes.
    const Case cases[] = {
        {"Buy milk", "Buy milk"},
        {"2025-01-15", "2025-01-15"},
        {"yes", "yes"},  // a string under the core schema
        {"20250115", "'20250115'"},
        {"3.5", "'3.5'"},
        {"0x1F", "'0x1F'"},
        {".inf", "'.inf'"},
        {"true", "'true'"},
        {"null", "'null'"},
        {"~", "'~'"},
        {"", "''"},
        {" lead", "' lead'"},
        {"trail ", "'trail '"},
        {"a: b", "'a: b'"},
        {"a #b", "'a #b'"},
        {"ends:", "'ends:'"},
        {"[[Groceries]]", "'[[Groceries]]'"},
        {"{x}", "'{x}'"},
        {"*star", "'*star'"},
        {"&amp", "'&amp'"},
        {"!bang", "'!bang'"},
        {"|pipe", "'|pipe'"},
        {">fold", "'>fold'"},
        {"%pct", "'%pct'"},
        {"@at", "'@at'"},
        {"`tick", "'`tick'"},
        {"'single", "'''single'"},
        {"\"double", "'\"double'"},
        {"- dash", "'- dash'"},
        {"---", "'---'"},
        {"...", "'...'"},
        {"two\nlines", "\"two\\nlines\""},
        {"tab\there", "\"tab\\there\""},
        {"Été 2025", "Été 2025"},
        {"line\xE2\x80\xA8sep", "\"line\\u2028sep\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_string_scalar(c.text), c.written) << c.text;
}

TEST(YamlEmitter, KeepsUntouchedScalarsWithTheirTypeAndSpelling) {
    // Numbers keep their spelling, so 0x1F does not become 31. Quotes stay where the plain form
    // would be a number, and go from "yes", which is a string either way.
    EXPECT_EQ(emit("a: 0x1F\nb: 1e3\nc: TRUE\nd: '20250115'\ne: \"yes\"\nf: -7\n"),
              "a: 0x1F\nb: 1e3\nc: TRUE\nd: '20250115'\ne: yes\nf: -7\n");
}

TEST(YamlEmitter, WritesNestedCollectionsInBlockStyle) {
    EXPECT_EQ(emit("tags: [a, b]\nmeta: {x: 1, y: [2, {z: 3}]}\nempty: []\nnone: {}\n"),
              "tags:\n- a\n- b\nmeta:\n  x: 1\n  y:\n  - 2\n  -\n    z: 3\nempty: []\nnone: {}\n");
}

TEST(YamlEmitter, WritesSharedNodesOnceWithAnAnchor) {
    EXPECT_EQ(emit("base: &b {x: 1}\nuse: *b\nagain: *b\n"),
              "base: &b\n  x: 1\nuse: *b\nagain: *b\n");
}

TEST(YamlEmitter, AliasBombStaysSmall) {
    std::string yaml = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
    // Each level names the one before it ten times, so writing a29 without aliases would take
    // 10^30 scalars.
    for (int i = 1; i < 30; ++i) {
        yaml += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
        for (int k = 0; k < 10; ++k)
            yaml += std::string(k ? ", " : "") + "*a" + std::to_string(i - 1);
        yaml += "]\n";
    }
    const std::string out = emit(yaml);
    EXPECT_LT(out.size(), yaml.size() * 3);
}

TEST(YamlEmitter, KeepsTagsAndNulls) {
    // Without its tag, 12 would read back as a number. An empty !!str is an empty string, not
    // null, hence the quotes.
    EXPECT_EQ(emit("a: !!str 12\nb: !custom value\nc:\nd: ~\ne: !!str\n"),
              "a: !!str 12\nb: !custom value\nc:\nd:\ne: !!str ''\n");
}

// Keys that an implicit "key:" cannot carry are written in explicit "? key" form and read
// back as the same mapping.
TEST(YamlEmitter, WritesComplexAndLongKeysInExplicitForm) {
    // YAML allows an implicit key at most 1024 characters.
    const std::string long_key(1100, 'k');
    struct Case {
        std::string yaml;
        std::string written;
    };
    const Case cases[] = {
        {"? [a, b]\n: complex key\nc: 1\n", "?\n  - a\n  - b\n: complex key\nc: 1\n"},
        {"? {x: 1}\n: [v]\n", "?\n  x: 1\n:\n  - v\n"},
        {"? " + long_key + "\n: v\n", "? " + long_key + "\n: v\n"},
    };
    for (const auto& c : cases) {
        const std::string out = emit(c.yaml);
        EXPECT_EQ(out, c.written);
        auto before = YamlDocument::parse(c.yaml);
        auto after = YamlDocument::parse(out);
        ASSERT_TRUE(after) << after.error();
        EXPECT_TRUE(same_yaml_graph(before->root(), after->root())) << out;
    }
}

TEST(YamlDocument, RefusesASecondDocument) {
    auto doc = YamlDocument::parse("a: 1\n...\nb: 2\n");
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error(), "more than one YAML document");
}

}  // namespace
}  // namespace pellix
