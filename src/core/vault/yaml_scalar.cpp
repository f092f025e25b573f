/*
 * Decides which core-schema type a YAML scalar has, from its text alone or from a parsed node.
 * Plain text is tried as null, boolean, integer and float in turn, and whatever matches none of
 * them is a string. For a parsed scalar the tag is looked at first, and the text is resolved just
 * when there is no explicit tag or quoting. Text extraction builds on that answer, so a plain 42
 * yields no text while a quoted one does.
 */
#include "vault/yaml_scalar.h"

namespace pellix {
namespace {

bool all_of(std::string_view s, bool (*pred)(char)) {
    // Empty input fails, so a bare "0x" or a lone "-" is not taken for a number.
    if (s.empty())
        return false;
    for (char c : s)
        if (!pred(c))
            return false;
    return true;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_octal(char c) {
    return c >= '0' && c <= '7';
}
bool is_hex(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_integer(std::string_view s) {
    if (s.starts_with("0o"))
        return all_of(s.substr(2), is_octal);
    if (s.starts_with("0x"))
        return all_of(s.substr(2), is_hex);
    // The sign is dropped only for decimals: "-12" is an integer, but "-0x1F" leaves "0x1F", fails
    // on the x and ends up a string.
    if (!s.empty() && (s[0] == '-' || s[0] == '+'))
        s.remove_prefix(1);
    return all_of(s, is_digit);
}

// [-+]? ( \. [0-9]+ | [0-9]+ ( \. [0-9]* )? ) ( [eE] [-+]? [0-9]+ )?
bool is_float(std::string_view s) {
    if (s == ".nan" || s == ".NaN" || s == ".NAN")
        return true;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    const std::string_view rest = s.substr(i);
    if (rest == ".inf" || rest == ".Inf" || rest == ".INF")
        return true;

    std::size_t int_digits = 0;
    while (i < s.size() && is_digit(s[i]))
        ++i, ++int_digits;
    std::size_t frac_digits = 0;
    bool dot = false;
    if (i < s.size() && s[i] == '.') {
        dot = true;
        ++i;
        while (i < s.size() && is_digit(s[i]))
            ++i, ++frac_digits;
    }
    // A digit is needed on at least one side of the dot: "5." and ".5" pass, "." does not.
    if (int_digits == 0 && (!dot || frac_digits == 0))
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && is_digit(s[i]))
            ++i, ++exp_digits;
        if (exp_digits == 0)
            return false;
    }
    // Leftover characters reject the text: "1.2.3" stops at the second dot and so stays a string.
    return i == s.size();
}

constexpr std::string_view kCoreTag = "tag:yaml.org,2002:";
constexpr std::string_view kStringTag = "tag:yaml.org,2002:str";

}  // namespace

ScalarType resolve_plain_scalar(std::string_view text) {
    if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL")
        return ScalarType::Null;
    if (text == "true" || text == "True" || text == "TRUE" || text == "false" || text == "False" ||
        text == "FALSE")
        return ScalarType::Boolean;
    // Integers go first because the float grammar also accepts bare digits such as "12".
    if (is_integer(text))
        return ScalarType::Integer;
    if (is_float(text))
        return ScalarType::Float;
    return ScalarType::String;
}

ScalarType scalar_type(const YAML::Node& node) {
    if (!node.IsDefined() || node.IsNull()) {
        // An explicit !!str on an empty node is still the empty string.
        if (node.IsDefined() && node.Tag() == kStringTag)
            return ScalarType::String;
        return ScalarType::Null;
    }
    if (!node.IsScalar())
        return ScalarType::Tagged;  // a sequence or mapping is no scalar at all
    const std::string& tag = node.Tag();
    if (tag == "!")
        return ScalarType::String;  // quoted or block scalar
    if (tag.empty() || tag == "?")
        return resolve_plain_scalar(node.Scalar());
    // A core tag settles the type without a look at the text, so !!int on "abc" is still Integer;
    // other core tags, such as !!binary, fall through to Tagged.
    if (tag.starts_with(kCoreTag)) {
        const std::string_view kind = std::string_view(tag).substr(kCoreTag.size());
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

std::optional<std::string> as_text(const YAML::Node& node) {
    if (!node.IsDefined())
        return std::nullopt;
    if (node.IsNull()) {
        if (scalar_type(node) == ScalarType::String)
            return std::string();
        return std::nullopt;
    }
    if (!node.IsScalar() || scalar_type(node) != ScalarType::String)
        return std::nullopt;
    return node.Scalar();
}

}  // namespace pellix
