#include "vault/front_matter_fields.h"

#include "vault/yaml_document.h"
#include "vault/yaml_scalar.h"

#include <cstdint>
#include <cstring>

namespace pellix {
namespace {

using Kind = FieldValue::Kind;

constexpr std::size_t kLongKeyLength = 1000;

FieldValue reduce_scalar(const YamlNode& node) {
    switch (node_scalar_type(node)) {
        case ScalarType::Null:
            return {Kind::Null, {}, {}};
        case ScalarType::String:
            return {Kind::Text, node.value, {}};
        default:
            return {Kind::NonText, {}, {}};
    }
}

FieldValue reduce(const YamlNode& node, bool top_level) {
    if (node.kind == YamlNode::Kind::Sequence) {
        if (!top_level)
            return {Kind::NonText, {}, {}};
        FieldValue list{Kind::List, {}, {}};
        list.items.reserve(node.items.size());
        for (const YamlNode* item : node.items)
            list.items.push_back(reduce(*item, false));
        return list;
    }
    if (node.kind == YamlNode::Kind::Mapping)
        return {Kind::NonText, {}, {}};
    return reduce_scalar(node);
}

bool is_key_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// Bytes that make the fast reader step aside: controls, tabs, NEL and other C1 controls,
// and the byte-order mark, whose treatment the full parser decides.
bool has_awkward_bytes(std::string_view s) {
    // Eight bytes at a time while they are all printable ASCII (0x20 to 0x7E): none has its
    // high bit, none is below 0x20, none is 0x7F. A word that may hold any other byte is
    // looked at byte by byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        const std::uint64_t below_space = (word - kOnes * 0x20) & ~word;
        const std::uint64_t del = word ^ (kOnes * 0x7F);
        const std::uint64_t is_del = (del - kOnes) & ~del;
        if ((word | below_space | is_del) & kHighs)
            break;
    }
    for (; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0)
            return true;
        if (c == 0xEF && s.substr(i, 3) == "\xEF\xBB\xBF")
            return true;
        if (c == 0xE2 && (s.substr(i, 3) == "\xE2\x80\xA8" || s.substr(i, 3) == "\xE2\x80\xA9"))
            return true;
    }
    return false;
}

std::string_view trim_spaces(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// A one-line scalar in one of the simple shapes, or nothing.
std::optional<FieldValue> simple_scalar(std::string_view raw) {
    const std::string_view v = trim_spaces(raw);
    if (v.empty())
        return FieldValue{Kind::Null, {}, {}};
    const char first = v.front();
    if (first == '"' || first == '\'') {
        if (v.size() < 2 || v.back() != first)
            return std::nullopt;
        const std::string_view inner = v.substr(1, v.size() - 2);
        if (inner.find(first) != std::string_view::npos)
            return std::nullopt;
        if (first == '"' && inner.find('\\') != std::string_view::npos)
            return std::nullopt;
        return FieldValue{Kind::Text, std::string(inner), {}};
    }
    static constexpr std::string_view kIndicators = "-?:,[]{}#&*!|>'\"%@`";
    if (kIndicators.find(first) != std::string_view::npos)
        return std::nullopt;
    // One pass for ": " and " #" (a mapping or a comment inside the value), and for flow
    // indicators: those are legal inside a plain scalar in block context but rare; leave them
    // to the full parser rather than reason about them here.
    if (v.back() == ':')
        return std::nullopt;
    for (std::size_t i = 0; i < v.size(); ++i) {
        switch (v[i]) {
            case '[':
            case ']':
            case '{':
            case '}':
                return std::nullopt;
            case ':':
                if (i + 1 < v.size() && v[i + 1] == ' ')
                    return std::nullopt;
                break;
            case ' ':
                if (i + 1 < v.size() && v[i + 1] == '#')
                    return std::nullopt;
                break;
            default:
                break;
        }
    }
    switch (resolve_plain_scalar(v)) {
        case ScalarType::Null:
            return FieldValue{Kind::Null, {}, {}};
        case ScalarType::String:
            return FieldValue{Kind::Text, std::string(v), {}};
        default:
            return FieldValue{Kind::NonText, {}, {}};
    }
}

}  // namespace

std::optional<FrontMatterFields> parse_simple_front_matter(std::string_view yaml) {
    FrontMatterFields fields;
    fields.reserve(8);  // 8 entries stay below the allocator's large-chunk size
    std::size_t pos = 0;
    FieldValue* open_list = nullptr;  // the key with an empty value whose items may follow
    std::size_t list_indent = std::string_view::npos;
    while (pos <= yaml.size()) {
        std::size_t end = yaml.find('\n', pos);
        if (end == std::string_view::npos)
            end = yaml.size();
        const std::string_view line = yaml.substr(pos, end - pos);
        pos = end + 1;
        if (has_awkward_bytes(line))
            return std::nullopt;
        if (line.empty()) {
            if (end == yaml.size())
                break;
            return std::nullopt;  // blank lines can continue a scalar; leave them to YAML
        }

        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string_view::npos)
            return std::nullopt;
        const std::string_view content = line.substr(indent);
        if (content.starts_with("- ") || content == "-") {
            if (!open_list || content == "-")
                return std::nullopt;
            if (list_indent == std::string_view::npos)
                list_indent = indent;
            if (indent != list_indent)
                return std::nullopt;
            auto item = simple_scalar(content.substr(2));
            if (!item || item->kind == Kind::Null)
                return std::nullopt;
            open_list->kind = Kind::List;
            open_list->items.push_back(std::move(*item));
            continue;
        }
        if (indent != 0)
            return std::nullopt;
        open_list = nullptr;
        list_indent = std::string_view::npos;

        std::size_t k = 0;
        while (k < line.size() && is_key_char(line[k]))
            ++k;
        if (k == 0 || line[0] == '-' || k >= line.size() || line[k] != ':')
            return std::nullopt;
        if (k + 1 < line.size() && line[k + 1] != ' ')
            return std::nullopt;
        // The YAML reader refuses an implicit key far past 1,000 characters; near that limit
        // it decides, so the two readers never disagree.
        if (k > kLongKeyLength)
            return std::nullopt;
        const std::string_view key = line.substr(0, k);
        for (const auto& [existing, value] : fields)
            if (existing == key)
                return std::nullopt;  // a repeated key: the full parser refuses it

        auto value = simple_scalar(line.substr(k + 1));
        if (!value)
            return std::nullopt;
        fields.emplace_back(std::string(key), std::move(*value));
        if (fields.back().second.kind == Kind::Null)
            open_list = &fields.back().second;
        if (end == yaml.size())
            break;
    }
    if (fields.empty())
        return std::nullopt;
    return fields;
}

std::optional<FrontMatterFields> parse_yaml_front_matter(std::string_view yaml) {
    // The writer parses with the same reader, so whatever is read here can also be edited.
    auto doc = YamlDocument::parse(yaml);
    if (!doc)
        return std::nullopt;
    FrontMatterFields fields;
    fields.reserve(doc->root()->pairs.size());
    for (const auto& [key, value] : doc->root()->pairs) {
        if (key->kind != YamlNode::Kind::Scalar)
            continue;  // a list, a mapping or null as a key names no field
        fields.emplace_back(key->value, reduce(*value, true));
    }
    return fields;
}

std::optional<FrontMatterFields> parse_front_matter_fields(std::string_view yaml) {
    if (auto fast = parse_simple_front_matter(yaml))
        return fast;
    return parse_yaml_front_matter(yaml);
}

}  // namespace pellix
