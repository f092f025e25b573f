/*
 * Turns YAML text into a graph of nodes held by a YamlDocument, edits its top-level mapping and
 * compares graphs. Parsing is driven by yaml-cpp events: a handler allocates nodes through the
 * document and hangs each finished one on the innermost open collection, so an alias ends up as a
 * second pointer to the anchored node. Parsing succeeds only for a single document whose root is a
 * mapping, and the lookup and edit methods follow that root pointer without checking it. Duplicate
 * key detection and graph comparison share one tag resolution, so they agree on which spellings
 * are the same value.
 */
#include "vault/yaml_document.h"

#include "vault/yaml_scalar.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <fmt/format.h>

#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace pellix {
namespace {

// yaml-cpp expands the `!!` shorthand to this prefix, so `!!int` arrives as the prefix followed by
// `int`.
constexpr std::string_view kCoreTag = "tag:yaml.org,2002:";
constexpr std::string_view kNullTag = "tag:yaml.org,2002:null";

// The tag a node resolves to, so that `'abc'`, `abc` and `!!str abc` compare equal.
std::string resolved_tag(const YamlNode& node) {
    switch (node.kind) {
        case YamlNode::Kind::Null:
            return "tag:yaml.org,2002:null";
        case YamlNode::Kind::Sequence:
            // "?" and "!" stand for no explicit tag here, so a plain list gets the default tag,
            // while one with its own tag keeps it and compares unequal to an untagged list.
            return node.tag == "?" || node.tag == "!" ? "tag:yaml.org,2002:seq" : node.tag;
        case YamlNode::Kind::Mapping:
            return node.tag == "?" || node.tag == "!" ? "tag:yaml.org,2002:map" : node.tag;
        case YamlNode::Kind::Scalar:
            break;
    }
    // Quoted and block scalars arrive with "!". They must be settled before the plain text rules
    // below, or `"1"` would turn into an integer.
    if (node.tag == "!")
        return "tag:yaml.org,2002:str";
    if (node.tag != "?")
        return node.tag;
    switch (resolve_plain_scalar(node.value)) {
        case ScalarType::Null:
            return "tag:yaml.org,2002:null";
        case ScalarType::Boolean:
            return "tag:yaml.org,2002:bool";
        case ScalarType::Integer:
            return "tag:yaml.org,2002:int";
        case ScalarType::Float:
            return "tag:yaml.org,2002:float";
        default:
            return "tag:yaml.org,2002:str";
    }
}

// The name of a control character, for messages.
std::string control_character_name(unsigned code) {
    // Indexed by the code itself, 0x00 to 0x1F, so the order matters. A C1 control has no entry
    // and gets its number alone: 0 gives "U+0000 (NUL)", 0x9F gives "U+009F".
    static constexpr std::string_view kNames[] = {
        "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
        "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    std::string name = fmt::format("U+{:04X}", code);
    if (code < std::size(kNames))
        name += fmt::format(" ({})", kNames[code]);
    else if (code == 0x7F)
        name += " (DEL)";
    return name;
}

// Names the first character YAML allows nowhere raw in a document (a C0 control other than
// tab, line feed and carriage return, DEL, or a C1 control other than NEL) and where it is, in
// the reader's own error shape, so that callers place it as they place the reader's errors.
// The reader's complaint about such a character is about something else (a NUL in a plain
// scalar reads as an escape of the next character). Nothing when there is none before the
// place the reader stopped at (`mark`, counted from 0).
std::optional<std::string> control_character_error(std::string_view text, const YAML::Mark& mark) {
    int line = 1;
    // Byte offset where the current line begins; the column is worked out from it only once a
    // character has been found.
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            line_start = i + 1;
            continue;
        }
        std::optional<unsigned> code;
        // Line feed needs no exclusion here because the branch above has already consumed it.
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F) {
            code = c;
        } else if (c == 0xC2 && i + 1 < text.size()) {
            // UTF-8 writes U+0080 to U+009F as C2 followed by a byte equal to the code point, so
            // C2 9F is U+009F. The length check above keeps a C2 at the very end from reading past
            // the text.
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F && next != 0x85)
                code = next;
        }
        if (!code)
            continue;
        // Columns count characters from 1, as the reader's do.
        int column = 1;
        // Skips UTF-8 continuation bytes (10xxxxxx). For a line starting C3 A9 00, the two-byte
        // character counts once and the NUL is at column 2.
        for (std::size_t j = line_start; j < i; ++j)
            column += (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80;
        if (!mark.is_null() &&
            (line > mark.line + 1 || (line == mark.line + 1 && column > mark.column + 1)))
            return std::nullopt;
        return fmt::format(
            "yaml-cpp: error at line {}, column {}: control character {}; YAML allows it only "
            "as an escape inside double quotes",
            line, column, control_character_name(*code));
    }
    return std::nullopt;
}

// Builds the graph from the parser's events; aliases become links to the anchored node.
class GraphBuilder : public YAML::EventHandler {
  public:
    // The callback allocates and keeps the nodes; the builder holds only raw pointers, so what
    // stands behind the callback must outlive the graph.
    explicit GraphBuilder(std::function<YamlNode*(YamlNode::Kind)> make) : make_(std::move(make)) {}

    YamlNode* root() const { return root_; }

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}

    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        YamlNode* node = start(YamlNode::Kind::Null, "?", anchor, mark);
        finish(node);
    }

    // Links the anchored node itself instead of a copy, so a change made through one place shows
    // in the other. An alias used as a mapping key goes through the same duplicate check as any
    // other key.
    void OnAlias(const YAML::Mark&, YAML::anchor_t anchor) override {
        const auto it = anchors_.find(anchor);
        if (it == anchors_.end())
            throw std::runtime_error("alias to an unknown anchor");
        finish(it->second);
    }

    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& value) override {
        YamlNode* node = start(YamlNode::Kind::Scalar, tag, anchor, mark);
        node->value = value;
        finish(node);
    }

    void OnSequenceStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value style) override {
        YamlNode* node = start(YamlNode::Kind::Sequence, tag, anchor, mark);
        node->flow = style == YAML::EmitterStyle::Flow;
        // From here until the matching end event, finished nodes attach to this entry. The
        // collection itself joins its parent only in close().
        open_.push_back({node, nullptr, {}});
    }
    void OnSequenceEnd() override { close(); }

    void OnMapStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value style) override {
        YamlNode* node = start(YamlNode::Kind::Mapping, tag, anchor, mark);
        node->flow = style == YAML::EmitterStyle::Flow;
        open_.push_back({node, nullptr, {}});
    }
    void OnMapEnd() override { close(); }

    // Arrives ahead of the event of the node it names, so the name is held until start() takes it.
    void OnAnchor(const YAML::Mark&, const std::string& name) override { anchor_name_ = name; }

  private:
    struct Open {
        YamlNode* node;
        // The key whose value has not arrived yet; null between pairs, and unused for a sequence.
        YamlNode* pending_key;
        std::unordered_set<std::string> scalar_keys;  // identities of the keys seen so far
    };

    YamlNode* start(YamlNode::Kind kind, const std::string& tag, YAML::anchor_t anchor,
                    const YAML::Mark& mark) {
        YamlNode* node = make_(kind);
        node->tag = tag.empty() ? "?" : tag;
        node->line = mark.line;
        node->column = mark.column;
        if (anchor != YAML::NullAnchor) {
            // Registered before the contents are read, so an alias inside its own anchor, as in
            // `&a [*a]`, finds the node and makes a cycle. Code walking the graph has to allow for
            // that.
            anchors_[anchor] = node;
            // Taken and cleared in one step, so the next anchored node cannot inherit the name.
            node->anchor_name = std::exchange(anchor_name_, {});
        }
        return node;
    }

    void close() {
        YamlNode* node = open_.back().node;
        if (open_.back().pending_key)
            throw std::runtime_error("mapping key without a value");
        // Popped before finish(), which attaches to the last open entry; otherwise the collection
        // would become its own child.
        open_.pop_back();
        finish(node);
    }

    // Puts a complete node where it belongs: the root when nothing is open, else a sequence item,
    // a mapping key or that key's value. For `a: 1`, the first call stores `a` as pending and the
    // second pairs it with `1` and clears it.
    void finish(YamlNode* node) {
        if (open_.empty()) {
            root_ = node;
            return;
        }
        Open& parent = open_.back();
        if (parent.node->kind == YamlNode::Kind::Sequence) {
            parent.node->items.push_back(node);
        } else if (!parent.pending_key) {
            // Only scalar and null keys are checked for duplicates; two equal collections used as
            // keys are both kept.
            if (node->kind == YamlNode::Kind::Scalar || node->kind == YamlNode::Kind::Null) {
                // `due`, `"due"` and `!!str due` are one key; `1` and `"1"` are two; every
                // spelling of null is the same null.
                std::string identity = resolved_tag(*node);
                // The identity is the tag, a line feed and the text as written. Numbers are
                // therefore not normalised: `1` and `+1` count as different keys.
                if (identity != kNullTag)
                    identity += '\n' + node->value;
                if (!parent.scalar_keys.insert(std::move(identity)).second)
                    throw std::runtime_error("duplicate mapping key: " + node->value);
            }
            parent.pending_key = node;
        } else {
            parent.node->pairs.emplace_back(std::exchange(parent.pending_key, nullptr), node);
        }
    }

    std::function<YamlNode*(YamlNode::Kind)> make_;
    std::unordered_map<YAML::anchor_t, YamlNode*> anchors_;
    // Collections begun but not ended, innermost last.
    std::vector<Open> open_;
    std::string anchor_name_;
    YamlNode* root_ = nullptr;
};

// Ignores a document's events; used to learn whether a second document follows.
class NullHandler : public YAML::EventHandler {
  public:
    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t,
                  const std::string&) override {}
    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t,
                         YAML::EmitterStyle::value) override {}
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t,
                    YAML::EmitterStyle::value) override {}
    void OnMapEnd() override {}
};

bool is_null_value(const YamlNode& node) {
    return resolved_tag(node) == kNullTag;
}

// Walks two graphs in step while keeping a one-to-one pairing of their nodes, so which nodes are
// shared counts as well as what they hold. The pairing lives on between calls, so each comparison
// needs a fresh instance.
class GraphComparer {
  public:
    bool same(const YamlNode* a, const YamlNode* b) {
        if (!a || !b)
            return a == b;
        const auto seen_a = a_to_b_.find(a);
        const auto seen_b = b_to_a_.find(b);
        // A node met before must meet the same partner again. `[&x a, *x]` and `[a, a]` differ: at
        // the second item the left node is already paired, while the right one is new.
        if (seen_a != a_to_b_.end() || seen_b != b_to_a_.end())
            return seen_a != a_to_b_.end() && seen_b != b_to_a_.end() && seen_a->second == b &&
                   seen_b->second == a;
        // Recorded before descending, so a cycle ends at the check above instead of recursing
        // forever. Assuming the pair equal is sound because a mismatch found later makes the whole
        // result false.
        a_to_b_[a] = b;
        b_to_a_[b] = a;

        if (resolved_tag(*a) != resolved_tag(*b))
            return false;
        if (is_null_value(*a))
            return true;  // "~", "null" and nothing are one value
        // An equal tag does not imply an equal kind: one custom tag can sit on a scalar in one
        // graph and on a list in the other.
        if (a->kind != b->kind)
            return false;
        switch (a->kind) {
            case YamlNode::Kind::Null:
                return true;
            case YamlNode::Kind::Scalar:
                // Compares the text, not the number it stands for, so `1` and `+1` differ.
                return a->value == b->value;
            case YamlNode::Kind::Sequence:
                if (a->items.size() != b->items.size())
                    return false;
                for (std::size_t i = 0; i < a->items.size(); ++i)
                    if (!same(a->items[i], b->items[i]))
                        return false;
                return true;
            case YamlNode::Kind::Mapping:
                if (a->pairs.size() != b->pairs.size())
                    return false;
                // Pairs are compared by position, so the same keys in another order make the
                // mappings different.
                for (std::size_t i = 0; i < a->pairs.size(); ++i)
                    if (!same(a->pairs[i].first, b->pairs[i].first) ||
                        !same(a->pairs[i].second, b->pairs[i].second))
                        return false;
                return true;
        }
        return false;
    }

  private:
    std::unordered_map<const YamlNode*, const YamlNode*> a_to_b_;
    std::unordered_map<const YamlNode*, const YamlNode*> b_to_a_;
};

// Ignores the tag, so both `1` and `"1"` match the text 1. A mapping may hold both as separate
// keys, and lookups then find the earlier one.
bool key_matches(const YamlNode* key, std::string_view text) {
    return key->kind == YamlNode::Kind::Scalar && key->value == text;
}

}  // namespace

std::expected<YamlDocument, std::string> YamlDocument::parse(std::string_view text) {
    YamlDocument doc;
    try {
        // The parser reads from this stream as it goes, so the stream must outlive it.
        std::istringstream stream{std::string(text)};
        YAML::Parser parser(stream);
        GraphBuilder builder([&doc](YamlNode::Kind kind) { return doc.make(kind); });
        // Comments alone are no document, and so no mapping either.
        if (!parser.HandleNextDocument(builder))
            return std::unexpected(std::string("the front matter is not a mapping"));
        // The second document is parsed in full, so a syntax error in it is reported as such
        // rather than as a second document.
        NullHandler rest;
        if (parser.HandleNextDocument(rest))
            return std::unexpected(std::string("more than one YAML document"));
        doc.root_ = builder.root();
    } catch (const YAML::Exception& e) {
        // This handler must come before the general one, as yaml-cpp's exceptions derive from
        // std::exception. A control character found up to the failing place replaces the reader's
        // message.
        return std::unexpected(control_character_error(text, e.mark).value_or(e.what()));
    } catch (const std::exception& e) {
        // Catches the builder's own errors, such as a duplicate key, which carry no position.
        return std::unexpected(std::string(e.what()));
    }
    if (!doc.root_ || doc.root_->kind != YamlNode::Kind::Mapping)
        return std::unexpected(std::string("the front matter is not a mapping"));
    return doc;
}

YamlDocument YamlDocument::empty_mapping() {
    YamlDocument doc;
    doc.root_ = doc.make(YamlNode::Kind::Mapping);
    return doc;
}

// The address is kept throughout the graph, so nodes_ must be a container that never moves its
// elements as it grows.
YamlNode* YamlDocument::make(YamlNode::Kind kind) {
    YamlNode& node = nodes_.emplace_back();
    node.kind = kind;
    return &node;
}

YamlNode* YamlDocument::make_string(std::string text) {
    YamlNode* node = make(YamlNode::Kind::Scalar);
    // Without this tag, a text such as `true` or `12` would be resolved as a plain scalar and
    // could change its type.
    node->tag = "!";  // a string whatever it looks like
    node->value = std::move(text);
    return node;
}

YamlNode* YamlDocument::make_string_list(std::vector<std::string> texts) {
    YamlNode* list = make(YamlNode::Kind::Sequence);
    for (auto& text : texts)
        list->items.push_back(make_string(std::move(text)));
    return list;
}

std::ptrdiff_t YamlDocument::find_index(std::string_view key) const {
    const auto& pairs = root_->pairs;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (key_matches(pairs[i].first, key))
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

YamlNode* YamlDocument::find(std::string_view key) const {
    const std::ptrdiff_t i = find_index(key);
    return i < 0 ? nullptr : root_->pairs[static_cast<std::size_t>(i)].second;
}

void YamlDocument::set(std::string_view key, YamlNode* value) {
    if (const std::ptrdiff_t i = find_index(key); i >= 0) {
        // Keeps the key node and its position. The old value stays in nodes_, so aliases to it
        // elsewhere in the graph remain valid. The new value is stored as a bare pointer and must
        // live as long as the document.
        root_->pairs[static_cast<std::size_t>(i)].second = value;
        return;
    }
    root_->pairs.emplace_back(make_string(std::string(key)), value);
}

void YamlDocument::remove(std::string_view key) {
    const std::ptrdiff_t i = find_index(key);
    if (i < 0)
        return;
    // Takes out only the pair; its nodes stay allocated because an alias may still point at them.
    root_->pairs.erase(root_->pairs.begin() + i);
}

ScalarType node_scalar_type(const YamlNode& node) {
    // Collections have no scalar type and share the answer given for scalars with unrecognised
    // tags.
    if (node.kind == YamlNode::Kind::Sequence || node.kind == YamlNode::Kind::Mapping)
        return ScalarType::Tagged;
    if (node.kind == YamlNode::Kind::Null)
        return ScalarType::Null;
    if (node.tag == "!")
        return ScalarType::String;  // quoted or block scalar
    if (node.tag == "?")
        return resolve_plain_scalar(node.value);
    // An explicit core tag decides alone, without a look at the text: `!!int abc` gives Integer,
    // so a caller that converts the value must still handle failure. Other core tags, such as
    // `!!timestamp`, fall through to Tagged.
    if (node.tag.starts_with(kCoreTag)) {
        const std::string_view kind = std::string_view(node.tag).substr(kCoreTag.size());
        if (kind == "str")
            return ScalarType::String;
        if (kind == "int")
            return ScalarType::Integer;
        if (kind == "float")
            return ScalarType::Float;
        if (kind == "bool")
            return ScalarType::Boolean;
        if (kind == "null")
            return ScalarType::Null;
    }
    return ScalarType::Tagged;
}

bool same_yaml_graph(const YamlNode* a, const YamlNode* b) {
    return GraphComparer().same(a, b);
}

}  // namespace pellix
