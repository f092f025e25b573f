#include "vault/front_matter_edit.h"

#include "vault/atomic_write.h"
#include "vault/entity_file_name.h"
#include "vault/front_matter.h"
#include "vault/text_file.h"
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

std::expected<EntityFileContent, VaultError> read_entity_file(const std::string& path) {
    auto text = read_utf8_file(path);
    if (!text) {
        if (text.error().not_found)
            return std::unexpected(VaultError::file_not_found(path));
        return std::unexpected(VaultError::read_error(path, text.error().message));
    }
    SplitFile split = split_front_matter(*text);
    if (!split.front_matter)
        return EntityFileContent{YamlDocument::empty_mapping(), std::move(split.body)};
    auto doc = YamlDocument::parse(*split.front_matter);
    if (!doc)
        return std::unexpected(
            VaultError::parse_error("(content)", "Failed to parse YAML: " + doc.error()));
    return EntityFileContent{std::move(*doc), std::move(split.body)};
}

void apply_front_matter_changes(YamlDocument& doc, const FrontMatterChanges& changes) {
    for (const auto& [key, text] : changes) {
        if (key == "title") {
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

std::expected<void, VaultError> edit_front_matter(const std::string& path,
                                                  const FrontMatterChanges& changes,
                                                  std::optional<std::string_view> new_body) {
    auto content = read_entity_file(path);
    if (!content)
        return std::unexpected(content.error());
    YamlDocument& doc = content->front_matter;
    apply_front_matter_changes(doc, changes);
    doc.set("updated-at", doc.make_string(utc_timestamp()));
    const YamlNode* status = doc.find("status");
    if ((is_text(status, "done") || is_text(status, "dropped")) && !doc.contains("completed-at"))
        doc.set("completed-at", doc.make_string(utc_timestamp()));

    auto text = render_entity_file(doc, new_body ? *new_body : std::string_view(content->body));
    if (!text)
        return std::unexpected(text.error());
    return write_atomic(path, *text);
}

std::expected<void, VaultError> replace_body(const std::string& path, std::string_view body) {
    auto content = read_entity_file(path);
    if (!content) {
        // Any failure to read, a missing file included, is a read error here.
        const VaultError& e = content.error();
        if (e.kind == VaultErrorKind::FileNotFound)
            return std::unexpected(VaultError::read_error(path, os_error_text(ENOENT)));
        return std::unexpected(e);
    }
    auto text = render_entity_file(content->front_matter, body);
    if (!text)
        return std::unexpected(text.error());
    return write_atomic(path, *text);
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
    std::string_view expected_yaml = *yaml;
    while (!expected_yaml.empty() && (expected_yaml.back() == '\n' || expected_yaml.back() == ' '))
        expected_yaml.remove_suffix(1);
    if (!split.front_matter || *split.front_matter != expected_yaml)
        return std::unexpected(serialize_failure("the front matter would not split back"));
    return file;
}

}  // namespace pellix
