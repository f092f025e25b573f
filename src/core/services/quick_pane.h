#pragma once

#include "platform.h"

#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pellix {

// The label of the quick entry window.
inline constexpr std::string_view kQuickPaneLabel = "quick-pane";

// The quick entry shortcut used when the preferences name none.
inline constexpr std::string_view kDefaultQuickPaneShortcut = "CommandOrControl+Shift+.";

// The quick entry window's logical size.
inline constexpr int kQuickPaneWidth = 800;
inline constexpr int kQuickPaneHeight = 700;

// Shows, hides and toggles the quick entry window and owns its global shortcut. All
// operations but registration run on the UI thread.
class QuickPane {
  public:
    explicit QuickPane(Platform& platform);

    // Centres the window on the monitor under the pointer, shows and focuses it.
    std::expected<void, std::string> show();

    // Hides the window; a missing or hidden window is not an error.
    std::expected<void, std::string> dismiss();

    // Dismisses a visible window, shows any other.
    std::expected<void, std::string> toggle();

    // Replaces the registered quick entry shortcut. The old one is released only once the
    // new one is registered, so after a failure the old one still works.
    std::expected<void, std::string> register_shortcut(std::string_view accelerator);

    // Registers the given text, or the default when none is given; logs the outcome.
    std::expected<void, std::string> update_shortcut(std::optional<std::string> accelerator);

    // Called for every state change of the shortcut; toggles on press, ignores release.
    void on_shortcut(bool pressed);

    // The currently registered accelerator text; empty when none is.
    std::string registered_shortcut() const;

  private:
    void move_under_pointer(WindowHandle* window);

    Platform& platform_;
    mutable std::mutex shortcut_lock_;
    std::string shortcut_;
};

}  // namespace pellix
