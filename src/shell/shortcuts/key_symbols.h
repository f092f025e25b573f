#pragma once

#include <optional>
#include <string>

namespace pellix {
struct Accelerator;
}

namespace pellix::shell {

// The X keysym an accelerator's key types; 0 (NoSymbol) for the keys of international
// keyboards, which are known only by their place on the keyboard.
unsigned long keysymOf(const Accelerator& accelerator);

// The keysym's name ("period", "a", "F5", "KP_0"), the key names that desktops' shortcut
// settings use; nothing for a key without a keysym.
std::optional<std::string> keysymName(const Accelerator& accelerator);

}  // namespace pellix::shell
