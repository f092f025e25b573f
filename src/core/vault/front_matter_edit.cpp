#include "vault/front_matter_edit.h"

#include "vault/entity_file_name.h"
#include "vault/entity_file_update.h"
#include "vault/front_matter.h"
#include "vault/front_matter_splice.h"
#include "vault/utc_timestamp.h"
#include "vault/yaml_emitter.h"
#include "vault/yaml_scalar.h"

namespace pellix {
namespace {

bool is_text(const YamlNode* node, std::string_view text) {
    if (!node || node->kind != YamlNode::Kind::Scalar || node->value != text)
        return false;
    if (node->tag == "!" || node->tag == "tag:yaml.org,2002:str")
        return true;
    return node->tag == "?" && resolve_plain_scalar(node->value) == ScalarType::String;
}

VaultError serialize_failure(const std::string& reason) {
    return VaultError::internal("Failed to serialize YAML: " + reason);
}

}  // namespace

void apply_front_matter_changes(YamlDocument& doc, const FrontMatterChanges& changes) {
    for (const auto& [key, text, list] : changes) {
        if (list) {
            doc.set(key, doc.make_string_list(*list));
        } else if (key == "title") {
            doc.set(key, doc.make_string(text.value_or("")));
        } else if (!text || text->empty()) {
            doc.remove(key == "project" ? "projects" : key);
        } else if (key == "project" || key == "projects") {
            doc.set("projects", doc.make_string_list({to_wiki_link(*text)}));
        } else if (key == "area") {
            doc.set(key, doc.make_string(to_wiki_link(*text)));
        } else {
            doc.set(key, doc.make_string(*text));
        }
    }
}

namespace {

// A file read for an edit: its bytes, where its front matter sits, and that front matter parsed.
struct LoadedFile {
    std::string text;
    std::optional<FrontMatterRegion> region;  // absent: the file has no front matter
    YamlDocument doc;
    std::string body;  // the body as the split gives it; used when there is no front matter
};

std::expected<LoadedFile, VaultError> load_for_edit(std::string text) {
    LoadedFile file{std::move(text), std::nullopt, YamlDocument::empty_mapping(), {}};
    SplitFile split = split_front_matter(file.text);
    file.region = locate_front_matter(file.text);
    if (!split.front_matter || !file.region) {
        file.region.reset();
        file.body = std::move(split.body);
        return file;
    }
    auto doc = YamlDocument::parse(*split.front_matter);
    if (!doc)
        return std::unexpected(
            VaultError::parse_error("(content)", "Failed to parse YAML: " + doc.error()));
    file.doc = std::move(*doc);
    return file;
}

// The empty lines between the closing line and the body's first line. The reader drops them,
// so a new body would lose them; they stay as the user wrote them, LF or CR LF.
std::string_view separator_lines(const LoadedFile& file) {
    const std::string_view rest = std::string_view(file.text).substr(file.region->body_begin);
    std::size_t end = 0;
    while (true) {
        if (rest.substr(end).starts_with('\n'))
            end += 1;
        else if (rest.substr(end).starts_with("\r\n"))
            end += 2;
        else
            return rest.substr(0, end);
    }
}

// The new body in the file's line-ending style, after the file's own separator; a file that
// ended with a line feed still does. An empty body ends the file after the closing line.
std::string body_for(const LoadedFile& file, std::string_view body, std::string_view eol) {
    if (body.empty())
        return {};
    std::string out(separator_lines(file));
    out += with_line_endings(body, eol);
    if (!out.empty() && !out.ends_with('\n') && file.text.ends_with('\n'))
        out += eol;
    return out;
}

// Puts the front matter and the body together: the opening and closing lines stay as they
// were, and a closing line that ended the file gets a line ending before a body.
std::string assemble(const LoadedFile& file, std::string_view front_matter, std::string_view body,
                     std::string_view eol) {
    const FrontMatterRegion& r = *file.region;
    const std::string_view text = file.text;
    std::string out;
    out.reserve(r.yaml_begin + front_matter.size() + (r.body_begin - r.yaml_end) + body.size() + 2);
    out += text.substr(0, r.yaml_begin);
    out += front_matter;
    out += text.substr(r.yaml_end, r.body_begin - r.yaml_end);
    if (!body.empty() && !out.ends_with('\n'))
        out += eol;
    out += body;
    return out;
}

// Whether the file would read back with exactly the intended front matter and this body.
bool reads_back(std::string_view file, const YamlNode& intended, std::size_t front_matter_begin,
                std::size_t front_matter_end) {
    const auto region = locate_front_matter(file);
    if (!region || region->yaml_begin != front_matter_begin || region->yaml_end != front_matter_end)
        return false;
    const SplitFile split = split_front_matter(file.substr(0, region->body_begin));
    if (!split.front_matter)
        return false;
    auto reread = YamlDocument::parse(*split.front_matter);
    return reread && same_yaml_graph(&intended, reread->root());
}

bool has_lone_cr(std::string_view text) {
    for (std::size_t i = text.find('\r'); i != std::string_view::npos; i = text.find('\r', i + 1))
        if (i + 1 >= text.size() || text[i + 1] != '\n')
            return true;
    return false;
}

}  // namespace

std::expected<std::string, VaultError> edit_front_matter(const std::string& path,
                                                         const FrontMatterChanges& changes,
                                                         std::optional<std::string_view> new_body) {
    return rewrite_entity_file(path, [&](std::string_view text) {
        return edit_entity_text(path, std::string(text), changes, new_body);
    });
}

std::expected<std::string, VaultError> edit_front_matter_text(
    std::string original, const FrontMatterChanges& changes,
    std::optional<std::string_view> new_body) {
    return edit_front_matter_text_with(
        std::move(original), [&](YamlDocument& doc) { apply_front_matter_changes(doc, changes); },
        new_body);
}

std::expected<std::string, VaultError> edit_front_matter_text_with(
    std::string original, const FrontMatterApply& apply, std::optional<std::string_view> new_body) {
    auto loaded = load_for_edit(std::move(original));
    if (!loaded)
        return std::unexpected(loaded.error());
    LoadedFile& file = *loaded;
    YamlDocument& doc = file.doc;
    const MappingEntries before = doc.root()->pairs;
    apply(doc);
    doc.set("updated-at", doc.make_string(utc_timestamp()));
    const YamlNode* status = doc.find("status");
    if ((is_text(status, "done") || is_text(status, "dropped")) && !doc.contains("completed-at"))
        doc.set("completed-at", doc.make_string(utc_timestamp()));

    if (!file.region) {
        // No front matter to edit in place: a new one goes on top of the body.
        return render_entity_file(doc, new_body ? *new_body : std::string_view(file.body));
    }

    const FrontMatterRegion& r = *file.region;
    const std::string_view eol = r.crlf ? "\r\n" : "\n";
    const std::string_view region =
        std::string_view(file.text).substr(r.yaml_begin, r.yaml_end - r.yaml_begin);
    const std::string body =
        new_body ? body_for(file, *new_body, eol) : file.text.substr(r.body_begin);

    // The least change that reads back as intended wins: the changed values alone, then the
    // changed entries' own lines, then those lines with the comments and blank lines after them,
    // then the whole front matter. Line numbers from the parser count line feeds only, so a lone
    // CR rules out line edits.
    std::vector<std::optional<std::string>> candidates;
    if (!has_lone_cr(region)) {
        candidates.push_back(splice_front_matter(region, before, *doc.root(), eol,
                                                 EntryReach::Content, ValueStyle::Kept));
        candidates.push_back(
            splice_front_matter(region, before, *doc.root(), eol, EntryReach::Content));
        candidates.push_back(
            splice_front_matter(region, before, *doc.root(), eol, EntryReach::UpToNextKey));
    }
    for (const auto& candidate : candidates) {
        if (!candidate)
            continue;
        std::string text = assemble(file, *candidate, body, eol);
        if (reads_back(text, *doc.root(), r.yaml_begin, r.yaml_begin + candidate->size()))
            return text;
    }

    auto yaml = emit_block_yaml(*doc.root());
    if (!yaml)
        return std::unexpected(serialize_failure(yaml.error()));
    const std::string whole = with_line_endings(*yaml, eol);
    std::string text = assemble(file, whole, body, eol);
    if (!reads_back(text, *doc.root(), r.yaml_begin, r.yaml_begin + whole.size()))
        return std::unexpected(serialize_failure("the front matter would not read back unchanged"));
    return text;
}

std::expected<std::string, VaultError> replace_body(const std::string& path,
                                                    std::string_view body) {
    return rewrite_entity_file(path, [&](std::string_view text) {
        return edit_entity_text(path, std::string(text), {}, body);
    });
}

std::expected<std::string, VaultError> edit_entity_text(const std::string& path, std::string text,
                                                        const FrontMatterChanges& changes,
                                                        std::optional<std::string_view> new_body) {
    auto loaded = load_for_edit(std::move(text));
    if (!loaded || !loaded->region || loaded->doc.root()->pairs.empty())
        return std::unexpected(changed_on_disk(path));
    if (!changes.empty())
        return edit_front_matter_text(std::move(loaded->text), changes, new_body);
    if (!new_body)
        return std::move(loaded->text);
    // The front matter's bytes stay exactly as they are.
    const LoadedFile& file = *loaded;
    const FrontMatterRegion& r = *file.region;
    const std::string_view eol = r.crlf ? "\r\n" : "\n";
    const std::string_view region =
        std::string_view(file.text).substr(r.yaml_begin, r.yaml_end - r.yaml_begin);
    return assemble(file, region, body_for(file, *new_body, eol), eol);
}

std::expected<std::string, VaultError> render_entity_file(const YamlDocument& front_matter,
                                                          std::string_view body) {
    auto yaml = emit_block_yaml(*front_matter.root());
    if (!yaml)
        return std::unexpected(serialize_failure(yaml.error()));

    // Read the text back before it goes anywhere: what is written must mean what was parsed.
    auto reread = YamlDocument::parse(*yaml);
    if (!reread || !same_yaml_graph(front_matter.root(), reread->root()))
        return std::unexpected(serialize_failure(
            reread ? "the front matter would not read back unchanged"
                   : "the written front matter would not parse: " + reread.error()));

    std::string file = "---\n" + *yaml + "---\n";
    file += body;
    const SplitFile split = split_front_matter(file);
    if (!split.front_matter || *split.front_matter != *yaml)
        return std::unexpected(serialize_failure("the front matter would not split back"));
    return file;
}

}  // namespace pellix
