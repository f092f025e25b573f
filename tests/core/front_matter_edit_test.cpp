#include "vault/front_matter_edit.h"

#include "commands/app_commands.h"
#include "temp_vault.h"
#include "vault/entity_id.h"
#include "vault/front_matter.h"
#include "vault/yaml_scalar.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

namespace pellix {
namespace {

using nlohmann::json;

// Compares two yaml-cpp nodes by value: kind, resolved core-schema type and text. Written
// against yaml-cpp's own loader so that it does not share code with the emitter.
::testing::AssertionResult same_value(const YAML::Node& a, const YAML::Node& b,
                                      const std::string& where) {
    if (a.Type() != b.Type())
        return ::testing::AssertionFailure() << where << ": node kinds differ";
    if (a.IsScalar() || a.IsNull()) {
        if (scalar_type(a) != scalar_type(b))
            return ::testing::AssertionFailure() << where << ": type of '" << a.Scalar() << "'";
        if (a.IsScalar() && a.Scalar() != b.Scalar())
            return ::testing::AssertionFailure()
                   << where << ": '" << a.Scalar() << "' became '" << b.Scalar() << "'";
        if (a.IsScalar() && scalar_type(a) == ScalarType::Tagged && a.Tag() != b.Tag())
            return ::testing::AssertionFailure() << where << ": tag " << a.Tag();
        return ::testing::AssertionSuccess();
    }
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << where << ": sizes differ";
    if (a.IsSequence()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (auto r = same_value(a[i], b[i], where + "[" + std::to_string(i) + "]"); !r)
                return r;
        return ::testing::AssertionSuccess();
    }
    auto ai = a.begin();
    for (auto bi = b.begin(); ai != a.end(); ++ai, ++bi) {
        if (auto r = same_value(ai->first, bi->first, where + " key"); !r)
            return r;
        if (auto r = same_value(ai->second, bi->second, where + "." + ai->first.Scalar()); !r)
            return r;
    }
    return ::testing::AssertionSuccess();
}

// Awkward values that must survive an update of another key.
const char* const kCorpus[] = {
    "quoted_number: '20250115'\nquoted_date: \"2025-01-15\"\nbare_number: 20250115",
    "y: yes\nn: no\non: on\noff: OFF\nt: true\nf: False",
    "as_text: 'null'\ntilde_text: '~'\nreal_null: null\nempty_value:\ntilde: ~",
    "empty_single: ''\nempty_double: \"\"\nblank: ' '",
    "literal: |\n  line one\n  line two\n\n  after blank\nkeep: |+\n  kept\n\nstrip: |-\n  "
    "stripped",
    "folded: >\n  folded text\n  continues here\n\n  new paragraph",
    "multi_plain: first\n  second line\nescapes: \"tab\\there\\nnew\\u00e9\\\\\"",
    "unicode: \xC3\xA9t\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x93\x8C\nrtl: "
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n"
    "nel: \"a\\Nb\"\nls: \"a\\Lb\"\nbom: \"\\uFEFFx\"",
    "nested:\n  deeper:\n    list: [1, two, {three: 3}]\n  other: {a: [], b: {}}",
    "flow_seq: [a, 'b c', \"d: e\", 1.5, true]\nflow_map: {k: v, 'q k': 2}",
    "base: &base\n  x: 1\n  y: [a, b]\nderived: *base\nscalar_anchor: &s text\nagain: *s",
    "# leading comment\nwith_comment: value # trailing\n# between\nafter: 1",
    "'key with: colon': 1\n\"key #hash\": 2\n'123': numeric key text\n? explicit\n: "
    "value\n\"multi\\nline key\": 3\n'': empty key\n~: null key",
    "tagged: !!str 123\ncustom: !thing value\nbinary: !!binary aGVsbG8=\nfloat: !!float 1",
    "special: '@handle'\nbacktick: '`code`'\npercent: '%d'\nstar: '*bold*'\nbang: '!x'\n"
    "pipe: '|p'\ngt: '>q'\namp: '&r'\nbrackets: '[[Link]]'\nbraces: '{x}'\ndash: '- item'\n"
    "hash: '#tag'\nquote: \"'\"\ndquote: '\"'\nq: '?'\ncolon_end: 'x:'\nlead: '  a'\ntrail: 'b  '",
    "numbers: [0o17, 0x1F, -12, +3, 1e3, .5, .inf, -.Inf, .nan, 1_000]\n"
    "dates: [2025-01-15, 2025-01-15T10:30:00Z, 10:30]",
    "long_line: "
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
    "aaaaaaaaaaaaaaaaaaaaaaaaaa b",
    "merge_base: &m {a: 1}\nmerged:\n  <<: *m\n  b: 2\nquoted_merge_key: {'<<': 3}",
    "dup_anchor_a: &d one\nuse_a: *d\ndup_anchor_b: &d two\nuse_b: *d",
};

class RoundTrip : public ::testing::Test {
  protected:
    RoundTrip() : context_{platform_, vault_} { register_app_commands(router_, context_); }

    testing::TempVault tmp_;
    testing::RecordingPlatform platform_;
    VaultManager vault_;
    AppContext context_;
    CommandRouter router_;
};

TEST_F(RoundTrip, UntouchedKeysKeepValueAndTypeAfterAnUnrelatedUpdate) {
    ASSERT_TRUE(router_.dispatch("init_vault", {{"tasksDir", tmp_.tasks()},
                                                {"projectsDir", tmp_.projects()},
                                                {"areasDir", tmp_.areas()}}));
    int n = 0;
    for (const char* extra : kCorpus) {
        const std::string yaml = std::string("title: Round trip\nstatus: inbox\n") + extra;
        SCOPED_TRACE(yaml);
        const auto path = tmp_.root() / "tasks" / ("case-" + std::to_string(n++) + ".md");
        testing::write_file(path, "---\n" + yaml + "\n---\nThe body\n");
        ASSERT_TRUE(router_.dispatch("refresh_vault", json::object()));

        auto result = router_.dispatch(
            "update_task",
            {{"update", {{"id", entity_id_for_path(path.string())}, {"due", "2025-03-01"}}}});
        ASSERT_TRUE(result) << result.error().dump();
        EXPECT_EQ((*result)["due"], "2025-03-01");
        EXPECT_EQ((*result)["body"], "The body");

        const std::string written = testing::read_file(path);
        const auto split = split_front_matter(written);
        ASSERT_TRUE(split.front_matter) << written;
        YAML::Node before = YAML::Load(yaml);
        YAML::Node after;
        ASSERT_NO_THROW(after = YAML::Load(*split.front_matter)) << written;
        // No key was removed, so every old key keeps its place and the two new ones follow.
        ASSERT_EQ(after.size(), before.size() + 2) << written;
        auto now = after.begin();
        for (auto old = before.begin(); old != before.end(); ++old, ++now) {
            const std::string key = old->first.IsNull() ? "~" : old->first.Scalar();
            EXPECT_TRUE(same_value(old->first, now->first, "key " + key)) << written;
            EXPECT_TRUE(same_value(old->second, now->second, key)) << written;
        }
        EXPECT_EQ(now->first.Scalar(), "due");
    }
}

TEST(FrontMatterEdit, RenderRefusesTextThatWouldNotReadBack) {
    auto doc = YamlDocument::parse("a: 1");
    ASSERT_TRUE(doc);
    // A tag that no YAML spelling can carry.
    doc->root()->pairs[0].second->tag = "!has space";
    auto text = render_entity_file(*doc, "");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().kind, VaultErrorKind::Internal);
    EXPECT_TRUE(text.error().message.starts_with("Failed to serialize YAML: "));
}

TEST(FrontMatterEdit, ParseFailuresNameTheContent) {
    testing::TempVault tmp;
    const auto path = tmp.root() / "tasks" / "bad.md";
    testing::write_file(path, "---\ntitle: [unclosed\n---\n");
    auto edited = edit_front_matter(path.string(), {{"title", "x"}});
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.error().kind, VaultErrorKind::ParseError);
    EXPECT_EQ(edited.error().path, "(content)");
    EXPECT_TRUE(edited.error().message.starts_with("Failed to parse YAML: "));
    EXPECT_EQ(testing::read_file(path), "---\ntitle: [unclosed\n---\n");
}

}  // namespace
}  // namespace pellix
