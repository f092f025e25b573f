#pragma once

#include "vault/yaml_scalar.h"

#include <cstddef>
#include <deque>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellix {

// One node of a YAML representation graph. A node reached from several places (an anchor and
// its aliases) is one shared node, so the graph never grows by expanding aliases.
struct YamlNode {
    enum class Kind { Null, Scalar, Sequence, Mapping };

    Kind kind = Kind::Null;
    // The tag as the parser reports it: "?" for plain scalars and untagged collections, "!"
    // for quoted and block scalars, a full tag ("tag:yaml.org,2002:str", "!custom") otherwise.
    std::string tag = "?";
    std::string value;                                   // scalar text
    std::vector<YamlNode*> items;                        // sequence items
    std::vector<std::pair<YamlNode*, YamlNode*>> pairs;  // mapping entries in file order
    std::string anchor_name;                             // the name it was anchored with, if any
    bool flow = false;  // a collection written in flow style ("[a, b]", "{a: 1}")
    // For a block list written anew in place of one read from the file: the column its dashes
    // stood at, so that items an edit left alone keep their lines. -1 writes the default.
    int dash_column = -1;
    // Where the node starts in the parsed text (0-based), -1 for nodes made by edits.
    int line = -1;
    int column = -1;
};

// A parsed front matter: the nodes it owns and its root. Nodes live as long as the document
// and never move, so edits may share and relink them freely.
class YamlDocument {
  public:
    YamlDocument() = default;
    YamlDocument(const YamlDocument&) = delete;
    YamlDocument& operator=(const YamlDocument&) = delete;
    YamlDocument(YamlDocument&&) = default;
    YamlDocument& operator=(YamlDocument&&) = default;

    // Parses exactly one YAML document holding a mapping; the error is the parser's text. More
    // than one document is refused, since writing back would drop the rest, and so is a
    // mapping that holds the same key twice, as a strict YAML reader does: an edit could not
    // say which of the two it changes.
    static std::expected<YamlDocument, std::string> parse(std::string_view text);

    // A document holding an empty mapping.
    static YamlDocument empty_mapping();

    YamlNode* root() const { return root_; }

    // Makes a new node owned by this document.
    YamlNode* make(YamlNode::Kind kind);
    YamlNode* make_string(std::string text);
    YamlNode* make_string_list(std::vector<std::string> texts);

    // Root-mapping helpers; keys match any scalar key with exactly that text.
    // The value of the first entry with this key, or null.
    YamlNode* find(std::string_view key) const;
    // Whether an entry with this key exists (whatever its value).
    bool contains(std::string_view key) const { return find_index(key) >= 0; }
    // Replaces the value where the key stands, or appends a new entry.
    void set(std::string_view key, YamlNode* value);
    // Removes the key; the entries after it keep their order.
    void remove(std::string_view key);

  private:
    std::ptrdiff_t find_index(std::string_view key) const;

    std::deque<YamlNode> nodes_;
    YamlNode* root_ = nullptr;
};

// What a scalar or null node means under the YAML 1.2 core schema (quotes and tags
// honoured; a custom tag gives Tagged, a collection Tagged too).
ScalarType node_scalar_type(const YamlNode& node);

// Whether two graphs hold the same YAML value: same kinds, resolved tags and texts, same
// sharing (an alias in one is an alias in the other). Linear in the graphs' sizes.
bool same_yaml_graph(const YamlNode* a, const YamlNode* b);

}  // namespace pellix
