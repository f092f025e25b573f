#pragma once

#include <expected>
#include <string>

namespace pellix::shell {

// The quick entry command as one of GNOME's custom keyboard shortcuts: an entry of the
// settings daemon's `custom-keybindings` list whose `name`, `command` and `binding` GNOME's
// keyboard settings show and the daemon runs. The entry has a path of its own, so that the
// program finds and changes only the shortcut it added. Written through GSettings, which
// stores the values wherever the session keeps them (dconf, or a test's backend).
class GnomeKeybinding {
  public:
    // Whether GNOME's keybinding schema is installed.
    static bool available();

    // Whether the program's shortcut is in GNOME's list.
    bool added() const;

    // Adds the shortcut, or changes the one added before: `command` runs on `binding`
    // (GNOME's syntax, "<Control><Shift>period").
    std::expected<void, std::string> write(const std::string& command, const std::string& binding);

    // Takes the shortcut out of GNOME's list and clears its keys; nothing when it is absent.
    std::expected<void, std::string> remove();
};

}  // namespace pellix::shell
