/*
 * Translates an accelerator text into the two spellings desktops accept. Both public functions
 * pass their modifier names to spell(), which parses the text, looks up the keysym name and joins
 * the parts.
 */
#include "shortcuts/desktop_chords.h"

#include "shortcuts/accelerator.h"
#include "shortcuts/key_symbols.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace pellix::shell {
namespace {

// Both syntaxes name the key by its keysym and spell each modifier their own way.
std::expected<std::string, std::string> spell(
    std::string_view accelerator, const std::array<std::pair<Modifier, const char*>, 4>& names) {
    auto parsed = parse_accelerator(accelerator);
    if (!parsed)
        return std::unexpected(parsed.error());
    // A key can parse and still have no keysym name, so this error is separate from the parse
    // error.
    const auto key = keysymName(*parsed);
    if (!key)
        return std::unexpected(
            fmt::format("the desktop knows no name for the key of '{}'", accelerator));
    std::string text;
    // The table sets the order, not the accelerator: Control, Shift and Alt with period give
    // "<Control><Shift><Alt>period" for GNOME but "CTRL+ALT+SHIFT+period" for the portal.
    for (const auto& [modifier, name] : names)
        if (parsed->modifiers & modifier)
            text += name;
    return text + *key;
}

}  // namespace

std::expected<std::string, std::string> gnomeBinding(std::string_view accelerator) {
    return spell(accelerator, {{{kModControl, "<Control>"},
                                {kModShift, "<Shift>"},
                                {kModAlt, "<Alt>"},
                                {kModSuper, "<Super>"}}});
}

std::expected<std::string, std::string> portalTrigger(std::string_view accelerator) {
    return spell(
        accelerator,
        {{{kModControl, "CTRL+"}, {kModAlt, "ALT+"}, {kModShift, "SHIFT+"}, {kModSuper, "LOGO+"}}});
}

}  // namespace pellix::shell
