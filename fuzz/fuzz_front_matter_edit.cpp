// Splits, parses and edits arbitrary entity files and checks that whatever the writer agrees
// to write reads back with every untouched key unchanged in value and type, and with the same
// body. A refusal is fine; a different value, an unreadable result or a crash is a finding.

#include "fs/text_file.h"
#include "vault/entity_parser.h"
#include "vault/front_matter.h"
#include "vault/front_matter_edit.h"
#include "vault/yaml_scalar.h"

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace pellix;

[[noreturn]] void finding(const char* what, std::string_view input, std::string_view output) {
    std::fprintf(stderr, "FINDING: %s\n--- input ---\n%.*s\n--- output ---\n%.*s\n", what,
                 static_cast<int>(input.size()), input.data(), static_cast<int>(output.size()),
                 output.data());
    std::abort();
}

// Compares by value (kind, resolved type, text, tag); gives up (true) past a visit budget so
// that alias-heavy inputs do not expand.
struct ValueComparer {
    int budget = 20000;
    bool exhausted = false;

    bool same(const YAML::Node& a, const YAML::Node& b) {
        if (--budget < 0) {
            exhausted = true;
            return true;
        }
        if (a.Type() != b.Type())
            return false;
        if (a.IsNull())
            return scalar_type(a) == scalar_type(b);
        if (a.IsScalar()) {
            if (scalar_type(a) != scalar_type(b) || a.Scalar() != b.Scalar())
                return false;
            return scalar_type(a) != ScalarType::Tagged || a.Tag() == b.Tag();
        }
        if (a.size() != b.size())
            return false;
        if (a.IsSequence()) {
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!same(a[i], b[i]))
                    return false;
            return true;
        }
        auto bi = b.begin();
        for (auto ai = a.begin(); ai != a.end(); ++ai, ++bi)
            if (!same(ai->first, bi->first) || !same(ai->second, bi->second))
                return false;
        return true;
    }
};

bool is_key(const YAML::Node& key, std::string_view text) {
    return key.IsScalar() && key.Scalar() == text;
}

bool is_edited_key(const YAML::Node& key) {
    return is_key(key, "due") || is_key(key, "updated-at") || is_key(key, "completed-at");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!is_valid_utf8(input))
        return 0;  // the reader refuses such files before any edit
    const SplitFile split = split_front_matter(input);
    if (!split.front_matter)
        return 0;
    YAML::Node before;
    try {
        before = YAML::Load(*split.front_matter);
    } catch (...) {
        return 0;
    }
    if (!YamlDocument::parse(*split.front_matter))
        return 0;
    auto task_before = parse_entity_text(EntityKind::Task, "fuzz.md", input);

    const auto rendered = edit_front_matter_text(std::string(input), {{"due", "2025-03-01"}});
    if (!rendered)
        return 0;  // refused rather than written differently

    const SplitFile split_after = split_front_matter(*rendered);
    if (!split_after.front_matter)
        finding("the written file has no front matter", input, *rendered);
    // The body's bytes are kept, so it reads back exactly as before.
    if (split_after.body != split.body)
        finding("the body changed", input, *rendered);
    YAML::Node after;
    try {
        after = YAML::Load(*split_after.front_matter);
    } catch (const std::exception& e) {
        finding(e.what(), input, *rendered);
    }
    if (!after.IsMap() || !before.IsMap())
        finding("the front matter is no longer a mapping", input, *rendered);

    // Untouched keys keep their places and values; the edited ones are replaced in place or
    // appended after them.
    ValueComparer compare;
    auto now = after.begin();
    for (auto old = before.begin(); old != before.end(); ++old, ++now) {
        if (now == after.end())
            finding("a key was lost", input, *rendered);
        if (!compare.same(old->first, now->first))
            finding("a key changed", input, *rendered);
        if (!is_edited_key(old->first) && !compare.same(old->second, now->second))
            finding("an untouched value changed", input, *rendered);
        if (compare.exhausted)
            return 0;
    }

    if (task_before) {
        auto task_after = parse_entity_text(EntityKind::Task, "fuzz.md", *rendered);
        if (!task_after)
            finding("a readable task became unreadable", input, *rendered);
        Task expected = std::get<Task>(*task_before);
        const Task& got = std::get<Task>(*task_after);
        expected.due = "2025-03-01";
        expected.updated_at = got.updated_at;
        expected.completed_at = got.completed_at;
        if (got != expected)
            finding("the task reads back differently", input, *rendered);
    }
    return 0;
}
