/*
 * Checks that changing some front matter keys leaves the other entries with their values and, in
 * the generated cases, their exact bytes. A corpus of hard YAML goes through the init_vault,
 * refresh_vault and update_task commands, and same_value compares yaml-cpp's reading of the text
 * before and after. A generator with a fixed seed then makes random files for
 * edit_front_matter_text; the result is parsed as a Task, compared with the expected one and
 * searched for the untouched lines. Two small tests cover text that cannot be rendered and text
 * that cannot be parsed.
 */
#include "vault/front_matter_edit.h"

#include "app/app_commands.h"
#include "temp_vault.h"
#include "vault/entity_id.h"
#include "vault/entity_parser.h"
#include "vault/front_matter.h"
#include "vault/yaml_scalar.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <map>
#include <random>

namespace pellix {
namespace {

using nlohmann::json;

// Compares two yaml-cpp nodes by value: kind, resolved core-schema type and text. Written
// against yaml-cpp's own loader so that it does not share code with the emitter.
::testing::AssertionResult same_value(const YAML::Node& a, const YAML::Node& b,
                                      const std::string& where) {
    // Equal kinds are settled first, since the branches below look only at the kind of `a`.
    if (a.Type() != b.Type())
        return ::testing::AssertionFailure() << where << ": node kinds differ";
    if (a.IsScalar() || a.IsNull()) {
        // Text alone would not tell '20250115' from 20250115. The resolved type does, so an update
        // that loses the quotes fails here.
        if (scalar_type(a) != scalar_type(b))
            return ::testing::AssertionFailure() << where << ": type of '" << a.Scalar() << "'";
        // Nulls have no text to compare, so `~`, `null` and an empty value count as the same.
        if (a.IsScalar() && a.Scalar() != b.Scalar())
            return ::testing::AssertionFailure()
                   << where << ": '" << a.Scalar() << "' became '" << b.Scalar() << "'";
        if (a.IsScalar() && scalar_type(a) == ScalarType::Tagged && a.Tag() != b.Tag())
            return ::testing::AssertionFailure() << where << ": tag " << a.Tag();
        return ::testing::AssertionSuccess();
    }
    // With equal sizes, the walks below can step through both nodes together without running past
    // the end of `b`.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << where << ": sizes differ";
    if (a.IsSequence()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (auto r = same_value(a[i], b[i], where + "[" + std::to_string(i) + "]"); !r)
                return r;
        return ::testing::AssertionSuccess();
    }
    // Pairs are matched by position, not looked up by key, so a changed order of keys fails even
    // when each value is intact. Keys go through the same comparison, which catches '123' turning
    // into 123.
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

// Runs commands through a real router and vault. The context is built from the platform and the
// vault, so both are declared before it, and the router with the registered commands comes last
// and is destroyed first.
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
    // Gives each case its own file, case-0.md, case-1.md and so on, so one case cannot disturb the
    // next.
    int n = 0;
    for (const char* extra : kCorpus) {
        const std::string yaml = std::string("title: Round trip\nstatus: inbox\n") + extra;
        SCOPED_TRACE(yaml);
        const auto path = tmp_.root() / "tasks" / ("case-" + std::to_string(n++) + ".md");
        testing::write_file(path, "---\n" + yaml + "\n---\nThe body\n");
        // The file was written behind the vault's back, so the vault has to read the folder again
        // before update_task can find the id.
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
        // The line feed matters for the `folded` case, which ends in a `>` block: its value
        // includes the final line break only if the text has one.
        YAML::Node before = YAML::Load(yaml + "\n");  // the lines as the file holds them
        // Declared outside the macro, because ASSERT_NO_THROW runs its statement in a block of its
        // own.
        YAML::Node after;
        ASSERT_NO_THROW(after = YAML::Load(*split.front_matter)) << written;
        // No key was removed, so every old key keeps its place and the two new ones follow.
        ASSERT_EQ(after.size(), before.size() + 2) << written;
        auto now = after.begin();
        for (auto old = before.begin(); old != before.end(); ++old, ++now) {
            // A null key has no text, so `~` stands for it in messages; the comparison itself uses
            // the nodes.
            const std::string key = old->first.IsNull() ? "~" : old->first.Scalar();
            EXPECT_TRUE(same_value(old->first, now->first, "key " + key)) << written;
            EXPECT_TRUE(same_value(old->second, now->second, key)) << written;
        }
        // After the loop `now` is on the first added key, so `due` must directly follow the old
        // keys. The second added key is covered only by the size check.
        EXPECT_EQ(now->first.Scalar(), "due");
    }
}

TEST(FrontMatterEdit, RenderRefusesTextThatWouldNotReadBack) {
    // The text parses cleanly and the tree is altered in memory afterwards, so the problem can
    // only come to light when the document is rendered.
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
    auto edited = edit_front_matter_text("---\ntitle: [unclosed\n---\n", {{"title", "x"}});
    // The editor receives text without a file name, so the error carries "(content)" where a path
    // would stand.
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.error().kind, VaultErrorKind::ParseError);
    EXPECT_EQ(edited.error().path, "(content)");
    EXPECT_TRUE(edited.error().message.starts_with("Failed to parse YAML: "));
}

// Generated front matters: every update reads back with exactly the intended values, and every
// line of an untouched entry is still in the file, byte for byte and in order.
class FrontMatterGenerator {
  public:
    // A fixed seed repeats the same run, so a failing round can be reproduced. The order that
    // std::shuffle makes from it may still differ between standard libraries.
    explicit FrontMatterGenerator(unsigned seed) : rng_(seed) {}

    struct File {
        std::string text;
        // Kept in file order and with the file's line endings, so a test can search for them one
        // after the other.
        std::vector<std::string> untouched_chunks;  // entries the update leaves alone
        std::string body;                           // as the reader reports it
    };

    // Title and status are always present, the four keys in the loop each about half the time,
    // followed by one to six extra keys. Touched keys are still written to the file; they are only
    // left out of untouched_chunks.
    File make(const std::vector<std::string>& touched_keys, bool crlf, bool final_newline) {
        std::vector<std::pair<std::string, std::string>> entries;  // key, lines
        entries.emplace_back("title",
                             pick({"title: Plain title\n", "title: 'It''s quoted'\n",
                                   "title: |-\n  Block title\n", "\"title\": \"Double\"\n"}));
        entries.emplace_back("status", pick({"status: inbox\n", "status: 'ready'\n"}));
        for (const char* key : {"due", "area", "projects", "updated-at"}) {
            if (rng_() % 2)
                continue;
            const std::string k = key;
            if (k == "projects")
                entries.emplace_back(k, pick({"projects:\n  - '[[A]]'\n", "projects: ['[[A]]']\n",
                                              "projects:\n- \"[[A]]\"\n- '[[B]]'\n"}));
            else if (k == "area")
                entries.emplace_back(k, "area: \"[[Home]]\"  # where\n");
            else
                entries.emplace_back(k, k + ": 2025-01-01\n");
        }
        // The remainder is 0 to 5, so the extra keys run from k0 to at most k5.
        const int extra = 1 + static_cast<int>(rng_() % 6);
        bool anchored = false;
        for (int i = 0; i < extra; ++i) {
            const std::string k = "k" + std::to_string(i);
            std::string lines;
            // Draws 0 to 7 have their own case and 8 falls to the default.
            switch (rng_() % 9) {
                case 0:
                    lines = k + ": plain text # note\n";
                    break;
                case 1:
                    lines = k + ": 'single: quoted'\n";
                    break;
                case 2:
                    lines = k + ": \"tab\there \\u00e9\"\n";
                    break;
                case 3:
                    // Trailing blank lines belong to the value under `|+` and `>+`, so they are
                    // part of the chunk here. A blank line added between entries further down can
                    // join such a value too.
                    lines = k + ": " + pick({"|", "|-", "|+", ">", ">-", ">+"}) +
                            "\n  line one\n\n  line two\n" + pick({"", "\n", "\n\n"});
                    break;
                case 4:
                    lines = k + ": [a, 'b c', 3]\n";
                    break;
                case 5:
                    // The comment sits inside the entry, so rebuilding the list from its values
                    // alone would lose it.
                    lines = k + ":\n  - x\n  # inside\n  - y\n";
                    break;
                case 6:
                    lines = k + ":\n  a: 1\n  b: {c: [d]}\n";
                    break;
                case 7:
                    // The first draw defines the anchor and later ones refer to it, so the file
                    // has at most one `&shared`.
                    lines = anchored ? k + ": *shared\n" : k + ": &shared anchored\n";
                    anchored = true;
                    break;
                default:
                    // Without its quotes this text would read as a number.
                    lines = k + ": '0042'\n";
                    break;
            }
            entries.emplace_back(k, lines);
        }
        // Starts at the third entry, so title and status stay on top. The shuffle can put an alias
        // ahead of its anchor, which the rotation below repairs.
        std::shuffle(entries.begin() + 2, entries.end(), rng_);
        // Aliases must follow their anchor: the anchor moves before the first alias.
        std::size_t anchor_at = entries.size(), first_alias = entries.size();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].second.find("&shared") != std::string::npos)
                anchor_at = i;
            if (entries[i].second.find("*shared") != std::string::npos)
                first_alias = std::min(first_alias, i);
        }
        // Moves only the anchor and keeps the order of the rest. With the first alias at 3 and the
        // anchor at 5, the range 3 to 5 is rotated so that old 5 comes first, followed by old 3
        // and 4. Without an alias, first_alias is the size and the test fails, so nothing moves.
        if (first_alias < anchor_at && anchor_at < entries.size())
            std::rotate(entries.begin() + static_cast<std::ptrdiff_t>(first_alias),
                        entries.begin() + static_cast<std::ptrdiff_t>(anchor_at),
                        entries.begin() + static_cast<std::ptrdiff_t>(anchor_at) + 1);

        File file;
        // Two draws in three start without a comment.
        std::string yaml = rng_() % 3 ? "" : "# leading comment\n";
        for (const auto& [key, lines] : entries) {
            yaml += lines;
            // Entries are visited in their final order, so the chunks are collected in the order
            // of the file.
            if (std::find(touched_keys.begin(), touched_keys.end(), key) == touched_keys.end())
                file.untouched_chunks.push_back(lines);
            // The empty string is listed twice, so about half the entries have nothing after them.
            // What is added here is not part of the chunk.
            yaml += pick({"", "", "\n", "# between\n"});
        }
        file.body = pick({"", "Body", "Two\nlines", "  indented\n\nparagraph"});
        file.text = "---\n" + yaml + "---\n" + file.body + (final_newline ? "\n" : "");
        if (crlf) {
            // Converted once the file is complete, and the chunks in the same way, so that a byte
            // search for a chunk still matches.
            file.text = with_crlf(file.text);
            for (auto& chunk : file.untouched_chunks)
                chunk = with_crlf(chunk);
        }
        return file;
    }

    std::string pick(std::initializer_list<const char*> options) {
        // The list must not be empty, as its size is the divisor.
        return *(options.begin() + rng_() % options.size());
    }

    // The test draws its changes from this same engine, so the one seed fixes both the files and
    // the updates.
    std::mt19937& rng() { return rng_; }

  private:
    static std::string with_crlf(const std::string& text) {
        std::string out;
        // Expects text with bare line feeds; an existing CRLF would gain a second carriage return.
        for (char c : text) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
        return out;
    }

    std::mt19937 rng_;
};

TEST(FrontMatterEdit, GeneratedFrontMattersReadBackExactlyAsIntended) {
    FrontMatterGenerator gen(20261214);
    const std::string path = "/vault/tasks/generated.md";
    for (int round = 0; round < 2000; ++round) {
        // The update: a random subset of fields, each set or cleared.
        FrontMatterChanges changes;
        // A field missing here must keep its old value, while one mapped to nullopt must come back
        // cleared.
        std::map<std::string, std::optional<std::string>> expected;  // reader field -> value
        // Both timestamps count as touched in every round, because their new values are not
        // predicted but taken from the result further down.
        std::vector<std::string> touched = {"updated-at", "completed-at"};
        const auto maybe = [&](const std::string& key, const std::string& field,
                               std::initializer_list<const char*> values) {
            if (gen.rng()() % 2)
                return;
            const std::string value = gen.pick(values);
            // An empty choice stands for clearing the key and is passed on as nullopt.
            changes.push_back({key, value.empty() ? std::nullopt : std::optional(value)});
            // A change of `project` is written to the `projects` entry, so that is the entry whose
            // bytes may differ.
            touched.push_back(key == "project" ? "projects" : key);
            if (value.empty())
                expected[field] = std::nullopt;
            else if (key == "area" || key == "project")
                expected[field] = "[[" + value + "]]";
            else
                expected[field] = value;
        };
        // Most of these need care when written: unquoted, "a: b # not a comment" would not read
        // back as one string, and "[[x]]" would become a nested list. Title and status have no
        // empty choice, because their expected values are dereferenced below.
        maybe("title", "title", {"New", "a: b # not a comment", "[[x]]", "-dash", "two\nlines"});
        maybe("status", "status", {"ready", "done", "in-progress"});
        // "20250301" looks like a number but has to come back as the same text.
        maybe("due", "due", {"", "2025-03-01", "20250301"});
        maybe("area", "area", {"", "Work"});
        maybe("project", "project", {"", "Beta"});
        // Unset keeps the old body, while an empty string replaces it with nothing.
        std::optional<std::string> new_body;
        if (gen.rng()() % 3 == 0)
            new_body = gen.pick({"", "New body", "new\nlines"});

        const bool crlf = gen.rng()() % 2;
        // `touched` must be complete by now, since make() uses it to decide which chunks have to
        // survive.
        const auto file = gen.make(touched, crlf, gen.rng()() % 2);
        SCOPED_TRACE(file.text);
        const auto read_before = parse_entity_text(EntityKind::Task, path, file.text);
        ASSERT_TRUE(read_before) << read_before.error().text();
        const Task before = std::get<Task>(*read_before);

        const auto edited = edit_front_matter_text(file.text, changes, new_body);
        ASSERT_TRUE(edited) << edited.error().text();
        const std::string& written = *edited;
        SCOPED_TRACE(written);
        const auto read_after = parse_entity_text(EntityKind::Task, path, written);
        ASSERT_TRUE(read_after) << read_after.error().text();
        // Points into read_after, which lives until the end of the round.
        const Task* after = &std::get<Task>(*read_after);

        // Starting from the old task means that a field changed by accident fails the comparison,
        // not only a wrong value in an intended one.
        Task want = before;
        for (const auto& [field, value] : expected) {
            if (field == "title")
                want.title = *value;
            else if (field == "status")
                want.status = *parse_task_status(*value);
            else if (field == "due")
                want.due = value;
            else if (field == "area")
                want.area = value;
            else if (field == "project")
                want.project = value;
        }
        if (new_body)
            want.body = *new_body;
        // Copied from the result, so the equality below says nothing about the timestamps.
        want.updated_at = after->updated_at;
        want.completed_at = after->completed_at;
        EXPECT_EQ(*after, want);
        // A file that ended with a line feed still does; an empty new body ends the file right
        // after the closing line.
        EXPECT_EQ(written.ends_with('\n'),
                  file.text.ends_with('\n') || (new_body && new_body->empty()));

        // Untouched values are the same YAML values, and their lines the same bytes.
        const YAML::Node old_yaml = YAML::Load(*split_front_matter(file.text).front_matter);
        const YAML::Node new_yaml = YAML::Load(*split_front_matter(written).front_matter);
        for (const auto& entry : old_yaml) {
            const std::string key = entry.first.Scalar();
            // Touched keys may be rewritten or gone; their values were already compared through
            // the Task.
            if (std::find(touched.begin(), touched.end(), key) != touched.end())
                continue;
            EXPECT_TRUE(same_value(entry.second, new_yaml[key], key));
        }
        // Each search starts behind the previous hit, which checks order as well as presence: a
        // 20-byte chunk found at 40 makes the next search begin at 60. After a miss `at` stays
        // put, so the remaining chunks are still checked.
        std::size_t at = 0;
        for (const auto& chunk : file.untouched_chunks) {
            const std::size_t found = written.find(chunk, at);
            EXPECT_NE(found, std::string::npos) << "lost or moved: " << chunk;
            if (found != std::string::npos)
                at = found + chunk.size();
        }
        // Lines added by the update must follow the file's style too, including the break inside a
        // new body such as "new\nlines". The i > 0 test guards the look at the byte before.
        if (crlf) {
            for (std::size_t i = written.find('\n'); i != std::string::npos;
                 i = written.find('\n', i + 1))
                EXPECT_TRUE(i > 0 && written[i - 1] == '\r') << "a bare LF at byte " << i;
        }
    }
}

}  // namespace
}  // namespace pellix
