#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace pellix::shell {

// An accelerator text ("CmdOrCtrl+Shift+Period") in GNOME's keybinding syntax
// ("<Control><Shift>period"); the error says why the desktop cannot be given it.
std::expected<std::string, std::string> gnomeBinding(std::string_view accelerator);

// An accelerator text as a trigger of the desktop portal's global shortcuts
// ("CTRL+SHIFT+period"); the error says why the desktop cannot be given it.
std::expected<std::string, std::string> portalTrigger(std::string_view accelerator);

}  // namespace pellix::shell
