#pragma once

#include <QString>

#include <expected>

#include <expected>
#include <string>
#include <vector>

namespace pellix::shell {

class ShellWindow;

// Keeps the size, position, maximised, visible, decorations and fullscreen state of windows
// in ".window-state.json" in the configuration directory. The quick entry window is left out:
// it centres itself under the pointer every time.
class WindowStateStore {
  public:
    explicit WindowStateStore(QString configDir);

    // Writes the state of every window but the excluded one (atomically).
    std::expected<void, std::string> save(const std::vector<ShellWindow*>& windows) const;

    // Applies the saved state to a window before it is shown; returns false when there is none.
    bool restore(ShellWindow& window) const;

    QString filePath() const;

  private:
    QString dir_;
};

}  // namespace pellix::shell
