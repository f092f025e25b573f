#pragma once

#include "platform.h"
#include "shortcuts/accelerator.h"

#include <functional>
#include <memory>
#include <optional>

namespace pellix {

// A chord as RegisterHotKey takes it: MOD_* bits and a virtual-key code.
struct HotkeyChord {
    unsigned modifiers = 0;
    unsigned virtual_key = 0;
    auto operator<=>(const HotkeyChord&) const = default;
};

// The virtual key and modifiers for an accelerator, or nothing when Windows has no key for it.
// Punctuation uses the keys of the US layout, where accelerators are usually written.
std::optional<HotkeyChord> hotkey_chord_for(const Accelerator& accelerator);

// Global shortcuts on Windows through RegisterHotKey. A message-only window on a thread of its
// own receives WM_HOTKEY; registration happens on that thread because a hotkey belongs to the
// thread of its window. Windows reports presses only, so handlers see pressed == true.
class WinHotkeys : public GlobalShortcuts {
  public:
    // Hands a handler call to the thread that should run it (the UI thread in a shell);
    // without one, handlers run on the hotkey thread.
    using Dispatcher = std::function<void(std::function<void()>)>;

    static std::expected<std::unique_ptr<WinHotkeys>, std::string> create(Dispatcher dispatch = {});
    ~WinHotkeys() override;

    std::expected<void, std::string> parse(std::string_view accelerator) override;
    std::expected<void, std::string> register_shortcut(std::string_view accelerator,
                                                       ShortcutHandler handler) override;
    std::expected<void, std::string> unregister_shortcut(std::string_view accelerator) override;
    std::expected<void, std::string> unregister_all() override;

    struct State;

  private:
    explicit WinHotkeys(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace pellix
