#include "vault/front_matter_fields.h"

#include "fs/text_file.h"
#include "temp_vault.h"
#include "vault/front_matter.h"
#include "vault_generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace pellix {
namespace {

// A NonText value prints as "other" without its content, so equal strings show that both readers
// saw such a value, not which one. Lists recurse: the texts a and b come out as
// [text(a),text(b),].
std::string describe(const FieldValue& v) {
    switch (v.kind) {
        case FieldValue::Kind::Null:
            return "null";
        case FieldValue::Kind::Text:
            return "text(" + v.text + ")";
        case FieldValue::Kind::NonText:
            return "other";
        case FieldValue::Kind::List: {
            std::string out = "[";
            for (const auto& item : v.items)
                out += describe(item) + ",";
            return out + "]";
        }
    }
    // Reached only when kind is none of the cases above; running off the end of the function would
    // be undefined behaviour.
    return "?";
}

std::string describe(const std::optional<FrontMatterFields>& fields) {
    // A refusal must not look like front matter without fields, which prints as an empty string.
    if (!fields)
        return "<none>";
    std::string out;
    for (const auto& [key, value] : *fields)
        out += key + "=" + describe(value) + "; ";
    return out;
}

TEST(FrontMatterFields, FastReaderTakesTheCommonShapes) {
    const std::vector<std::string> common = {
        "title: Buy milk\nstatus: inbox",
        "title: \"Quoted: title\"\nstatus: done\ncreated-at: 2025-01-02T10:00:00Z",
        "title: A\narea: \"[[Work]]\"\nprojects:\n  - \"[[Alpha]]\"\n  - '[[Beta]]'",
        "title: A\nprojects:\n- \"[[Alpha]]\"\ndue:",
        "title: Café au lait, twice\npriority: 2\ntags:\n  - errand",
    };
    for (const auto& yaml : common) {
        const auto fast = parse_simple_front_matter(yaml);
        ASSERT_TRUE(fast) << yaml;
        EXPECT_EQ(describe(fast), describe(parse_yaml_front_matter(yaml))) << yaml;
    }
}

TEST(FrontMatterFields, FastReaderStepsAsideForEverythingElse) {
    const std::vector<std::string> other = {
        "title: |\n  block",
        "title: >\n  folded",
        "title: &a x\nb: *a",
        "title: A # comment",
        "# comment\ntitle: A",
        "title: 'it''s'",
        "title: \"a\\tb\"",
        "title: A\n\nstatus: inbox",
        "title: a\n  continued",
        "title: [a, b]",
        "title: {a: 1}",
        "title: A\ntitle: B",
        "? complex\n: key",
        "title:\tA",
        "\"quoted key\": A",
        "title: !!str 5",
        "title:A",
        "list:\n  - a\n   - b",
        // Bytes the full parser decides on, deep in a long line (the fast reader skips
        // printable ASCII by whole words).
        "title: a long value with a \x7f in it",
        "title: a long value with a \x01 in it",
        "status: inbox\ntitle: a long value\x1f",
        "title: a long value, NEL \xC2\x85 in it",
        "title: a long value, a mark \xEF\xBB\xBF in it",
        "title: a long value, a separator \xE2\x80\xA8 in it",
    };
    for (const auto& yaml : other)
        EXPECT_FALSE(parse_simple_front_matter(yaml)) << yaml;
}

// A file that repeats a key cannot be edited faithfully (which occurrence would a change
// act on?), so both readers refuse it, at any depth, whatever the key's spelling.
TEST(FrontMatterFields, RepeatedKeysMakeTheFrontMatterUnreadable) {
    // Duplicates count by the resolved key: ~ and null both spell the YAML null, and the !!str tag
    // leaves due the same string as the plain key.
    const std::vector<std::string> repeated = {
        "title: A\nstatus: inbox\ndue: 2025-01-01\ndue: 2025-02-02",
        "title: A\n\"due\": 2025-01-01\ndue: 2025-02-02",
        "title: A\n!!str due: x\ndue: y",
        "title: A\nnested:\n  k: 1\n  k: 2",
        "title: A\n~: 1\nnull: 2",
        "{title: A, title: B}",
    };
    for (const auto& yaml : repeated) {
        EXPECT_FALSE(parse_simple_front_matter(yaml)) << yaml;
        EXPECT_FALSE(parse_front_matter_fields(yaml)) << yaml;
    }
    // Keys that only look alike are different keys.
    const std::vector<std::string> distinct = {
        "title: A\n1: int\n'1': text",
        "title: A\nDue: x\ndue: y",
        "title: A\na:\n  k: 1\nb:\n  k: 2",
    };
    for (const auto& yaml : distinct)
        EXPECT_TRUE(parse_front_matter_fields(yaml)) << yaml;
}

// The YAML reader refuses implicit keys past 1,024 characters; the fast reader must not
// accept a file that the writer's parser would then refuse.
TEST(FrontMatterFields, ReadersAgreeOnVeryLongKeys) {
    // 1024 is the last length the full parser takes and 1025 the first it refuses.
    for (const std::size_t length : {999u, 1000u, 1001u, 1024u, 1025u, 4096u}) {
        const std::string yaml = "title: A\nstatus: inbox\n" + std::string(length, 'k') + ": v";
        SCOPED_TRACE(length);
        const auto fast = parse_simple_front_matter(yaml);
        const auto full = parse_yaml_front_matter(yaml);
        EXPECT_EQ(describe(parse_front_matter_fields(yaml)), describe(full));
        if (fast) {
            EXPECT_EQ(describe(fast), describe(full));
        }
        EXPECT_EQ(full.has_value(), length <= 1024);
    }
}

// Whatever the fast reader accepts, it must read exactly as the full YAML parser does.
TEST(FrontMatterFields, FastReaderAgreesWithFullParserOnRandomInput) {
    // Keys are drawn with replacement. Five lines from these eight keys repeat one in roughly four
    // rounds out of five, so duplicates are well covered too.
    const std::vector<std::string> keys = {"title", "status", "due", "projects",
                                           "tags",  "a-b",    "x_1", "9"};
    // Many entries are near misses, such as 0x1F beside 0x1G or 1e3 beside 1e, where one character
    // decides between a number and text.
    const std::vector<std::string> values = {
        "",     "A",    "~",    "null",  "Null",  "true",  "False",      "yes",      "no",
        "on",   "5",    "-5",   "+5",    "0o17",  "0x1F",  "0x1G",       "1.5",      ".5",
        "1e3",  "1e",   ".inf", "-.Inf", ".nan",  "1_000", "2025-01-15", "20250115", "a:b",
        "a: b", "a #b", "a#b",  "'q'",   "\"q\"", "'a'b'", "\"a\"b\"",   "[[X]]",    "\"[[X]]\"",
        "é ü",  "a, b", "-",    "- x",   "?",     ": x",   "%x",         "@x",       "`x`",
        "!x",   "&x",   "*x",   "|",     ">",     "x:",    "  spaced  ", "0",        "00",
        "1.",   "+.5",  "NULL", "TRUE",  "\"\"",  "''",    "a\\b"};
    // The fixed seed makes a failure repeatable. The engine's sequence is set by the C++ standard
    // but the distribution's is not, so another standard library may draw other cases.
    std::mt19937 rng(1234);
    auto pick = [&rng](const auto& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(rng)];
    };
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string yaml;
        const int lines = 1 + static_cast<int>(rng() % 5);
        for (int i = 0; i < lines; ++i) {
            if (i)
                yaml += '\n';
            const std::string value = pick(values);
            yaml += pick(keys) + ":" + (value.empty() ? "" : " " + value);
            // Only a key without a value can be followed by a list. Half of those get one to three
            // items, indented by two spaces or level with the key; YAML allows both.
            if (value.empty() && rng() % 2) {
                const std::string indent = rng() % 2 ? "  " : "";
                for (int k = 0, n = 1 + static_cast<int>(rng() % 3); k < n; ++k)
                    yaml += "\n" + indent + "- " + pick(values);
            }
        }
        const auto fast = parse_simple_front_matter(yaml);
        // Declining is always allowed, so only accepted input is compared and counted.
        if (!fast)
            continue;
        ++accepted;
        EXPECT_EQ(describe(fast), describe(parse_yaml_front_matter(yaml))) << yaml;
    }
    EXPECT_GT(accepted, 500);  // the comparison means little if the fast reader never runs
}

// The files real vaults hold: the sample vault, the end-to-end fixtures, the fuzz seeds and a
// generated vault of every key mix. Whatever the fast reader accepts among them, it reads as
// the full parser does; and it does take most of them, or the scan would lose its speed.
TEST(FrontMatterFields, FastReaderAgreesWithFullParserOnVaultFiles) {
    const testing::TempVault scratch;
    const std::filesystem::path generated = scratch.root() / "generated";
    pellix::bench::generate_vault(generated, 300, 12, 6);
    const std::filesystem::path source(PELLIX_SOURCE_DIR);
    int files = 0;
    int accepted = 0;
    for (const auto& root : {source / "examples" / "vault", source / "tests" / "e2e" / "fixtures",
                             source / "fuzz" / "corpus", generated}) {
        ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".md")
                continue;
            auto text = read_utf8_file(entry.path().string());
            if (!text)
                continue;
            const SplitFile split = split_front_matter(*text);
            if (!split.front_matter)
                continue;
            ++files;
            const auto fast = parse_simple_front_matter(*split.front_matter);
            if (!fast)
                continue;
            ++accepted;
            EXPECT_EQ(describe(fast), describe(parse_yaml_front_matter(*split.front_matter)))
                << entry.path();
        }
    }
    EXPECT_GT(files, 300);
    EXPECT_GT(accepted * 10, files * 9);
}

}  // namespace
}  // namespace pellix
