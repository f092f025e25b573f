#include "vault/yaml_emitter.h"

#include "fs/text_file.h"
#include "vault/yaml_scalar.h"

#include <fmt/format.h>

#include <unordered_map>
#include <unordered_set>

namespace pellix {
namespace {

constexpr std::string_view kCoreTag = "tag:yaml.org,2002:";
// Implicit keys longer than this are not YAML.
constexpr std::size_t kMaxKeyLength = 1000;

// The length of the well-formed UTF-8 sequence at i, or 0 when the byte there starts none.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || i + length > s.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) ||
        (lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
        return 0;
    return length;
}

unsigned decode_utf8(std::string_view s, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned>(s[i + k]) & 0xFFu; };
    if (length == 1)
        return byte(0);
    unsigned code = byte(0) & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k)
        code = (code << 6) | (byte(k) & 0x3Fu);
    return code;
}

bool is_control(unsigned code) {
    return code < 0x20 || code == 0x7F;
}

// Code points that cannot appear raw in a one-line scalar: controls, C1 controls (NEL among
// them), the line and paragraph separators and the byte-order mark.
bool needs_escape(unsigned code) {
    return is_control(code) || (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029 ||
           code == 0xFEFF;
}

// Whether the text is valid UTF-8 with nothing that needs an escape.
bool is_printable_line(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = utf8_length(s, i);
        if (length == 0 || needs_escape(decode_utf8(s, i, length)))
            return false;
        i += length;
    }
    return true;
}

// Whether the text, written without quotes, is read back as a scalar with exactly this text
// (its type aside).
bool is_plain_safe(std::string_view s) {
    if (s.empty() || !is_printable_line(s))
        return false;
    if (s.front() == ' ' || s.back() == ' ')
        return false;
    if (std::string_view("-?:,[]{}#&*!|>'\"%@`").find(s.front()) != std::string_view::npos)
        return false;
    if (s.starts_with("...") || s.back() == ':')
        return false;
    if (s.find(": ") != std::string_view::npos || s.find(" #") != std::string_view::npos)
        return false;
    return true;
}

std::string single_quoted(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

struct EmitFailure {
    std::string reason;
};

std::string double_quoted(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = utf8_length(s, i);
        if (length == 0) {
            // The parser turns "\N" into this lone byte; writing "\N" gives the same back.
            if (static_cast<unsigned char>(s[i]) == 0x85) {
                out += "\\N";
                ++i;
                continue;
            }
            throw EmitFailure{"text that is not valid UTF-8"};
        }
        const unsigned code = decode_utf8(s, i, length);
        if (code == '"')
            out += "\\\"";
        else if (code == '\\')
            out += "\\\\";
        else if (code == '\n')
            out += "\\n";
        else if (code == '\t')
            out += "\\t";
        else if (code == '\r')
            out += "\\r";
        else if (needs_escape(code))
            out += code < 0x100 ? fmt::format("\\x{:02X}", code) : fmt::format("\\u{:04X}", code);
        else
            out.append(s.substr(i, length));
        i += length;
    }
    out += '"';
    return out;
}

std::string quoted(std::string_view s) {
    return is_printable_line(s) ? single_quoted(s) : double_quoted(s);
}

class BlockEmitter {
  public:
    std::string run(const YamlNode& root) {
        count_references(&root);
        if (root.pairs.empty() && root.tag == "?") {
            return "{}\n";
        }
        if (root.tag != "?" && root.tag != "!")
            throw EmitFailure{"a tagged top-level mapping"};
        emitted_.insert(&root);
        if (references_[&root] > 1)
            throw EmitFailure{"a top-level mapping that refers to itself"};
        write_mapping_entries(root, 0);
        return std::move(out_);
    }

  private:
    void count_references(const YamlNode* node) {
        // Iterative, so that wide graphs cannot exhaust the stack; each node is walked once.
        std::vector<const YamlNode*> todo{node};
        while (!todo.empty()) {
            const YamlNode* n = todo.back();
            todo.pop_back();
            if (references_[n]++ > 0)
                continue;
            for (const YamlNode* item : n->items)
                todo.push_back(item);
            for (const auto& [key, value] : n->pairs) {
                todo.push_back(key);
                todo.push_back(value);
            }
        }
    }

    // "&name " or "*name" bookkeeping: the first time a shared node is written it gets an
    // anchor; afterwards it is an alias.
    bool is_shared(const YamlNode* node) { return references_[node] > 1; }

    std::string anchor_for(const YamlNode* node) {
        auto it = anchors_.find(node);
        if (it != anchors_.end())
            return it->second;
        std::string name = node->anchor_name;
        if (name.empty() || used_anchor_names_.contains(name)) {
            do
                name = fmt::format("a{}", ++generated_anchors_);
            while (used_anchor_names_.contains(name));
        }
        used_anchor_names_.insert(name);
        anchors_[node] = name;
        return name;
    }

    static std::string tag_text(const std::string& tag) {
        if (tag.starts_with(kCoreTag))
            return "!!" + tag.substr(kCoreTag.size());
        for (char c : tag)
            if (is_control(static_cast<unsigned char>(c)) || c == ' ' || c == '>' || c == '<')
                throw EmitFailure{"a tag that cannot be written"};
        if (tag.starts_with("!") && tag.find_first_of(",[]{}") == std::string::npos)
            return tag;
        return "!<" + tag + ">";
    }

    // The node's properties ("&a !!str"), empty when it has none.
    std::string properties(const YamlNode* node) {
        std::string props;
        if (is_shared(node))
            props = "&" + anchor_for(node);
        if (node->tag != "?" && node->tag != "!") {
            if (!props.empty())
                props += ' ';
            props += tag_text(node->tag);
        }
        return props;
    }

    // A scalar or null written on one line; `key` refuses what an implicit key cannot hold.
    std::string scalar_text(const YamlNode* node, bool key) {
        if (node->kind == YamlNode::Kind::Null)
            return key ? "~" : "";
        const std::string& v = node->value;
        std::string text;
        if (node->tag == "?" && resolve_plain_scalar(v) != ScalarType::String) {
            // Core-schema numbers and booleans are single words; they keep their spelling.
            if (v.empty() || !is_printable_line(v) || v.find(' ') != std::string::npos)
                throw EmitFailure{"a plain scalar that cannot be written on one line"};
            text = v;
        } else if (node->tag == "?" || node->tag == "!") {
            text = format_string_scalar(v);
            if (node->tag == "!" && v == "<<")
                text = pellix::quoted(v);  // never turn a quoted "<<" into a merge key
        } else {
            // Qualified: where <iomanip> is visible, std::quoted would win by argument lookup.
            text = is_plain_safe(v) ? v : pellix::quoted(v);
        }
        return text;
    }

    static std::string join(const std::string& props, const std::string& text) {
        if (props.empty())
            return text;
        if (text.empty())
            return props + " ~";
        return props + " " + text;
    }

    // Whether the key must be written in explicit "? key" form: a list or mapping as a key, or
    // a scalar too long for an implicit key.
    bool needs_explicit_key(const YamlNode* key) {
        if (emitted_.contains(key))
            return false;  // an alias is short
        if (is_collection(key))
            return true;
        return join(properties(key), scalar_text(key, true)).size() > kMaxKeyLength;
    }

    void write_key(const YamlNode* key) {
        if (emitted_.contains(key)) {
            out_ += "*" + anchor_for(key) + " :";
            return;
        }
        emitted_.insert(key);
        out_ += join(properties(key), scalar_text(key, true));
        out_ += ':';
    }

    static bool is_collection(const YamlNode* node) {
        return node->kind == YamlNode::Kind::Sequence || node->kind == YamlNode::Kind::Mapping;
    }

    static bool is_empty_collection(const YamlNode* node) {
        return (node->kind == YamlNode::Kind::Sequence && node->items.empty()) ||
               (node->kind == YamlNode::Kind::Mapping && node->pairs.empty());
    }

    // Writes what follows "key:" or "-": a space and an inline value, or the block below.
    void write_value(const YamlNode* node, std::size_t indent, bool in_mapping) {
        if (emitted_.contains(node)) {
            out_ += " *" + anchor_for(node) + "\n";
            return;
        }
        emitted_.insert(node);
        const std::string props = properties(node);
        if (!is_collection(node)) {
            const std::string text = join(props, scalar_text(node, false));
            if (!text.empty())
                out_ += " " + text;
            out_ += '\n';
            return;
        }
        if (is_empty_collection(node)) {
            out_ += " " + join(props, node->kind == YamlNode::Kind::Sequence ? "[]" : "{}");
            out_ += '\n';
            return;
        }
        if (!props.empty())
            out_ += " " + props;
        out_ += '\n';
        if (node->kind == YamlNode::Kind::Mapping) {
            write_mapping_entries(*node, indent + 2);
        } else {
            // A list under a key sits at the key's indentation unless it carries properties.
            const bool compact = in_mapping && props.empty();
            std::size_t dashes = compact ? indent : indent + 2;
            if (compact && node->dash_column > static_cast<int>(indent))
                dashes = static_cast<std::size_t>(node->dash_column);
            write_sequence_items(*node, dashes);
        }
    }

    void write_mapping_entries(const YamlNode& map, std::size_t indent) {
        for (const auto& [key, value] : map.pairs) {
            out_.append(indent, ' ');
            if (needs_explicit_key(key)) {
                out_ += '?';
                write_value(key, indent, false);
                out_.append(indent, ' ');
                out_ += ':';
                write_value(value, indent, false);
                continue;
            }
            write_key(key);
            write_value(value, indent, true);
        }
    }

    void write_sequence_items(const YamlNode& seq, std::size_t indent) {
        for (const YamlNode* item : seq.items) {
            out_.append(indent, ' ');
            out_ += '-';
            write_value(item, indent, false);
        }
    }

    std::string out_;
    std::unordered_map<const YamlNode*, std::size_t> references_;
    std::unordered_map<const YamlNode*, std::string> anchors_;
    std::unordered_set<std::string> used_anchor_names_;
    std::unordered_set<const YamlNode*> emitted_;
    std::size_t generated_anchors_ = 0;
};

}  // namespace

std::string format_string_scalar(std::string_view text) {
    if (is_plain_safe(text) && resolve_plain_scalar(text) == ScalarType::String)
        return std::string(text);
    return quoted(text);
}

std::expected<std::string, std::string> emit_block_yaml(const YamlNode& root) {
    if (root.kind != YamlNode::Kind::Mapping)
        return std::unexpected(std::string("the front matter is not a mapping"));
    try {
        return BlockEmitter().run(root);
    } catch (const EmitFailure& failure) {
        return std::unexpected("cannot write " + failure.reason);
    }
}

}  // namespace pellix
