/*
 * Parses shortcut text such as "Ctrl+Shift+K" into a set of modifier bits plus one key, and writes
 * such a chord back as text. parse_accelerator splits the text on '+', trims each part and looks
 * it up as a modifier; anything else goes to parse_key, which tries single characters, name
 * tables, numbered keys and key codes in turn. Names are matched in lower case and letters are
 * stored in upper case, so different spellings of one chord give equal values. to_string uses a
 * fixed modifier order, whatever order was typed.
 */
#include "shortcuts/accelerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace pellix {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // Taking unsigned char matters: tolower is undefined for negative values, which plain char can
    // hold for non-ASCII bytes.
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// One entry of a lookup table. `value` is a modifier bit, a character code or a NamedKey number
// depending on the table, which lets find() serve all three.
struct Name {
    std::string_view name;  // lower case
    int value;
};

// Several spellings share a bit. "commandorcontrol" means Control here, while "command" alone
// means Super.
constexpr std::array kModifiers{
    Name{"commandorcontrol", kModControl},
    Name{"cmdorctrl", kModControl},
    Name{"control", kModControl},
    Name{"ctrl", kModControl},
    Name{"shift", kModShift},
    Name{"alt", kModAlt},
    Name{"option", kModAlt},
    Name{"altgr", kModAlt},
    Name{"super", kModSuper},
    Name{"command", kModSuper},
    Name{"cmd", kModSuper},
    Name{"meta", kModSuper},
};

// Named keys that stand for one printable character.
constexpr std::array kCharacterNames{
    Name{"period", '.'},     Name{"comma", ','},       Name{"slash", '/'},
    Name{"backslash", '\\'}, Name{"semicolon", ';'},   Name{"quote", '\''},
    Name{"backquote", '`'},  Name{"bracketleft", '['}, Name{"bracketright", ']'},
    Name{"minus", '-'},      Name{"equal", '='},       Name{"plus", '+'},
};

// Where two names share a key, the first one listed is what to_string writes, so "return" comes
// back as "enter". Reordering aliases changes that output.
constexpr std::array kNamedKeys{
    Name{"space", int(NamedKey::Space)},
    Name{"enter", int(NamedKey::Enter)},
    Name{"return", int(NamedKey::Enter)},
    Name{"tab", int(NamedKey::Tab)},
    Name{"escape", int(NamedKey::Escape)},
    Name{"esc", int(NamedKey::Escape)},
    Name{"backspace", int(NamedKey::Backspace)},
    Name{"delete", int(NamedKey::Delete)},
    Name{"insert", int(NamedKey::Insert)},
    Name{"home", int(NamedKey::Home)},
    Name{"end", int(NamedKey::End)},
    Name{"pageup", int(NamedKey::PageUp)},
    Name{"pagedown", int(NamedKey::PageDown)},
    Name{"up", int(NamedKey::Up)},
    Name{"arrowup", int(NamedKey::Up)},
    Name{"down", int(NamedKey::Down)},
    Name{"arrowdown", int(NamedKey::Down)},
    Name{"left", int(NamedKey::Left)},
    Name{"arrowleft", int(NamedKey::Left)},
    Name{"right", int(NamedKey::Right)},
    Name{"arrowright", int(NamedKey::Right)},
    Name{"numadd", int(NamedKey::NumAdd)},
    Name{"numsubtract", int(NamedKey::NumSubtract)},
    Name{"nummultiply", int(NamedKey::NumMultiply)},
    Name{"numdivide", int(NamedKey::NumDivide)},
    Name{"numdecimal", int(NamedKey::NumDecimal)},
    Name{"numenter", int(NamedKey::NumEnter)},
    Name{"numequal", int(NamedKey::NumEqual)},
    Name{"numcomma", int(NamedKey::NumComma)},
    Name{"pause", int(NamedKey::Pause)},
    Name{"printscreen", int(NamedKey::PrintScreen)},
    Name{"scrolllock", int(NamedKey::ScrollLock)},
    Name{"contextmenu", int(NamedKey::ContextMenu)},
    Name{"intlbackslash", int(NamedKey::IntlBackslash)},
    Name{"intlro", int(NamedKey::IntlRo)},
    Name{"intlyen", int(NamedKey::IntlYen)},
    Name{"convert", int(NamedKey::Convert)},
    Name{"nonconvert", int(NamedKey::NonConvert)},
    Name{"kanamode", int(NamedKey::KanaMode)},
    Name{"lang1", int(NamedKey::Lang1)},
    Name{"lang2", int(NamedKey::Lang2)},
};

// The caller must pass lower-case text, as the comparison is exact. The result points into the
// table, or is null when nothing matches.
template <std::size_t N>
const Name* find(const std::array<Name, N>& table, std::string_view lowered) {
    for (const Name& entry : table)
        if (entry.name == lowered)
            return &entry;
    return nullptr;
}

// A number written after a prefix, within [low, high]: "f12" -> 12.
std::optional<int> numbered(std::string_view lowered, std::string_view prefix, int low, int high) {
    // At least one and at most two characters may follow the prefix, which also keeps the sum
    // below far from overflow. "f" and "f123" are refused here.
    if (!lowered.starts_with(prefix) || lowered.size() == prefix.size() ||
        lowered.size() > prefix.size() + 2)
        return std::nullopt;
    int number = 0;
    for (char c : lowered.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // With the range 1 to 24, "f0" and "f25" are refused. A leading zero is accepted, so "f05"
    // gives 5.
    if (number < low || number > high)
        return std::nullopt;
    return number;
}

// Parses one trimmed, non-empty part that is not a modifier. The modifiers field of the result is
// not set here; the caller copies only kind and value.
std::expected<Accelerator, std::string> parse_key(std::string_view token) {
    Accelerator key;
    if (token.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(token[0]);
        // Leaves the printable ASCII characters 0x21 to 0x7e. A character such as "é" takes two
        // bytes in UTF-8, so it skips this branch and ends as an unknown key.
        if (c <= 0x20 || c >= 0x7f)
            return std::unexpected(fmt::format("unsupported key '{}'", token));
        key.kind = KeyKind::Character;
        // Folding to upper case makes "k" and "K" the same key; Shift has to be written as a
        // modifier.
        key.value = std::toupper(c);
        return key;
    }
    const std::string name = lower(token);
    if (const Name* entry = find(kCharacterNames, name)) {
        key.value = entry->value;
        return key;
    }
    if (const Name* entry = find(kNamedKeys, name)) {
        key.kind = KeyKind::Named;
        key.value = entry->value;
        return key;
    }
    // A lone "f" never gets here, since one-character parts were handled above as the letter F.
    if (auto number = numbered(name, "f", 1, 24)) {
        key.kind = KeyKind::Function;
        key.value = *number;
        return key;
    }
    if (auto number = numbered(name, "num", 0, 9)) {
        key.kind = KeyKind::Numpad;
        key.value = *number;
        return key;
    }
    // The browser's key codes, as some recorders write them: "KeyA", "Digit1".
    if (name.size() == 4 && name.starts_with("key") && std::isalpha(name[3])) {
        // "KeyA" gives 'A', the same value as a plain "a".
        key.value = std::toupper(static_cast<unsigned char>(name[3]));
        return key;
    }
    if (name.size() == 6 && name.starts_with("digit") && std::isdigit(name[5])) {
        // Stores the character code, so "Digit1" gives '1' and not the number 1.
        key.value = name[5];
        return key;
    }
    return std::unexpected(fmt::format("unknown key '{}'", token));
}

// Splits on '+'. A part that is itself "+" (as in "Ctrl++") is the plus key.
std::vector<std::string_view> split_tokens(std::string_view text) {
    // The parts are views into `text`, so they are valid only while the caller's text is.
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    for (;;) {
        if (pos == text.size()) {
            tokens.emplace_back();  // a trailing separator leaves an empty part
            break;
        }
        std::size_t end;
        // A '+' at the start of a part is the plus key if it ends the text or another '+' follows.
        // "Ctrl++" gives "Ctrl" and "+". In "+A" neither holds, so the part before the '+' is
        // empty and the parser refuses it.
        if (text[pos] == '+' && (pos + 1 == text.size() || text[pos + 1] == '+'))
            end = pos + 1;
        else
            end = std::min(text.find('+', pos), text.size());
        tokens.push_back(text.substr(pos, end - pos));
        if (end == text.size())
            break;
        // Skips the separator. `end` is below the size here, so `pos` can at most equal it, which
        // the check at the top of the loop catches before text[pos] is read.
        pos = end + 1;
    }
    return tokens;
}

}  // namespace

std::expected<Accelerator, std::string> parse_accelerator(std::string_view text) {
    if (text.empty())
        return std::unexpected(std::string("the shortcut is empty"));

    Accelerator result;
    bool have_key = false;
    for (std::string_view raw : split_tokens(text)) {
        std::string_view token = raw;
        // Allows "Ctrl + K". A part made only of spaces becomes empty and is refused, so the space
        // bar has to be written as "Space".
        while (!token.empty() && token.front() == ' ')
            token.remove_prefix(1);
        while (!token.empty() && token.back() == ' ')
            token.remove_suffix(1);
        if (token.empty())
            return std::unexpected(fmt::format("empty part in '{}'", text));
        // Modifiers are tried first, and must all come before the key: "K+Ctrl" is refused.
        if (const Name* modifier = find(kModifiers, lower(token))) {
            if (have_key)
                return std::unexpected(
                    fmt::format("modifier '{}' comes after the key in '{}'", token, text));
            // Bits are combined with OR, so repeating a modifier, as in "Ctrl+Control+K", has no
            // further effect.
            result.modifiers |= static_cast<std::uint8_t>(modifier->value);
            continue;
        }
        // Reached only by a part that is not a modifier, so "Ctrl+K+J" fails at "J".
        if (have_key)
            return std::unexpected(fmt::format("more than one key in '{}'", text));
        auto key = parse_key(token);
        if (!key)
            return std::unexpected(std::move(key.error()));
        result.kind = key->kind;
        result.value = key->value;
        have_key = true;
    }
    // Text with modifiers only, such as "Ctrl+Shift", ends here.
    if (!have_key)
        return std::unexpected(fmt::format("no key in '{}'", text));
    return result;
}

std::string to_string(const Accelerator& accelerator) {
    std::string out;
    // The order is Super, Control, Alt, Shift, so "shift+ctrl+k" is written as "Control+Shift+K".
    if (accelerator.modifiers & kModSuper)
        out += "Super+";
    if (accelerator.modifiers & kModControl)
        out += "Control+";
    if (accelerator.modifiers & kModAlt)
        out += "Alt+";
    if (accelerator.modifiers & kModShift)
        out += "Shift+";
    switch (accelerator.kind) {
        case KeyKind::Character:
            // The plus key gives text ending in "++", which split_tokens reads back as the plus
            // key.
            out += static_cast<char>(accelerator.value);
            break;
        case KeyKind::Function:
            out += fmt::format("F{}", accelerator.value);
            break;
        case KeyKind::Numpad:
            out += fmt::format("Num{}", accelerator.value);
            break;
        case KeyKind::Named:
            for (const Name& entry : kNamedKeys)
                if (entry.value == accelerator.value) {
                    // Table names are lower case, so a named key is written that way, as in
                    // "Control+space". A value not in the table adds nothing after the modifiers.
                    out += entry.name;
                    break;
                }
            break;
    }
    return out;
}

}  // namespace pellix
