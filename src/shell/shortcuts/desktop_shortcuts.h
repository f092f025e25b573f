#pragma once

#include "platform.h"
#include "shortcuts/gnome_keybinding.h"

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace pellix::shell {

class PortalShortcuts;

// Whether the desktop session is a Wayland one, whatever platform Qt runs on.
bool waylandSession();

// The quick entry shortcut where the desktop owns global shortcuts (Wayland sessions): no
// program can hear keys pressed in another there, so the chord is handed to the desktop. On
// GNOME it becomes a custom keyboard shortcut that runs `pellix-desktop --quick-entry`; where
// the desktop portal offers global shortcuts, it is bound through the portal and its presses
// come back here; elsewhere the user binds the command by hand. The recorded chord stays the
// one preference, so the same chord serves X11 and Wayland sessions. Nothing is handed to the
// desktop until the user asks for it in the settings; from then on a changed chord follows.
class DesktopShortcuts : public QObject, public GlobalShortcuts {
    Q_OBJECT
  public:
    enum class Method { Gnome, Portal, Manual };

    // `command` is the shell command that toggles the quick entry window.
    DesktopShortcuts(QString command, QObject* parent);
    ~DesktopShortcuts() override;

    Method method() const { return method_; }

    // What the settings show: {"session": "wayland", "method": "gnome" | "portal" | "manual",
    // "bound": bool, "pending": bool, "command": text, "error": text or null}.
    nlohmann::json state() const;

    // Writes the chord into GNOME's keyboard shortcuts, or takes it out again.
    std::expected<void, std::string> addToGnome();
    std::expected<void, std::string> removeFromGnome();

    // Asks the desktop portal for the shortcut; the user confirms in the desktop's dialog and
    // stateChanged() follows.
    std::expected<void, std::string> bindThroughPortal();

    // Called with the activation token of a portal press before the press is handled.
    std::function<void(const QString& token)> onActivationToken;

    std::expected<void, std::string> parse(std::string_view accelerator) override;
    std::expected<void, std::string> register_shortcut(std::string_view accelerator,
                                                       ShortcutHandler handler) override;
    std::expected<void, std::string> unregister_shortcut(std::string_view accelerator) override;
    std::expected<void, std::string> unregister_all() override;

  signals:
    void stateChanged();

  private:
    std::expected<void, std::string> writeGnome(const std::string& chord);

    QString command_;
    Method method_;
    GnomeKeybinding gnome_;
    PortalShortcuts* portal_ = nullptr;
    bool resumed_ = false;
    std::string chord_;
    ShortcutHandler handler_;
    std::string error_;
};

// A program path as one word of a shell command line, quoted when it needs to be.
QString shellWord(const QString& word);

}  // namespace pellix::shell
