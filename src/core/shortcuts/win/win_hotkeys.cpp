/*
 * Registers system-wide key chords with Windows and runs a handler when one is pressed. A
 * dedicated thread owns a window and its message loop; a caller's accelerator text is resolved to
 * a chord, sent to that window as a request, and the caller blocks until it is answered. A
 * mutex-guarded map ties each chord to an id and a handler, and WM_HOTKEY brings the id back to
 * find the handler. The mutex is released before every send and handler call, because the hotkey
 * thread takes it too when a key fires. The loop must keep running until the last request is
 * answered.
 */
#include "shortcuts/win/win_hotkeys.h"

#include "fs/win/wide_text.h"

#include <fmt/format.h>

#include <windows.h>

#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace pellix {
namespace {

// Messages the other threads send to the hotkey window; SendMessage waits for the answer.
constexpr UINT kRegister = WM_APP + 1;
constexpr UINT kUnregister = WM_APP + 2;

// Expects letters in upper case, as the parser's KeyKind::Character promises: 'A' gives 0x41,
// while 'a' falls through to 0. Zero means no key, and hotkey_chord_for turns it into an empty
// result.
unsigned virtual_key_for_character(int c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return static_cast<unsigned>(c);  // their virtual keys are their ASCII codes
    switch (c) {
        case ' ':
            return VK_SPACE;
        case ';':
            return VK_OEM_1;
        case '=':
            return VK_OEM_PLUS;
        case ',':
            return VK_OEM_COMMA;
        case '-':
            return VK_OEM_MINUS;
        case '.':
            return VK_OEM_PERIOD;
        case '/':
            return VK_OEM_2;
        case '`':
            return VK_OEM_3;
        case '[':
            return VK_OEM_4;
        case '\\':
            return VK_OEM_5;
        case ']':
            return VK_OEM_6;
        case '\'':
            return VK_OEM_7;
        default:
            return 0;
    }
}

// Returns 0 when there is no usable key. MapVirtualKeyW also gives 0 for a scan code the layout
// does not translate, so an international key missing from the keyboard ends up as the same "no
// key" answer as NumEnter.
unsigned virtual_key_for_name(NamedKey key) {
    switch (key) {
        case NamedKey::Space:
            return VK_SPACE;
        case NamedKey::Enter:
            return VK_RETURN;
        case NamedKey::Tab:
            return VK_TAB;
        case NamedKey::Escape:
            return VK_ESCAPE;
        case NamedKey::Backspace:
            return VK_BACK;
        case NamedKey::Delete:
            return VK_DELETE;
        case NamedKey::Insert:
            return VK_INSERT;
        case NamedKey::Home:
            return VK_HOME;
        case NamedKey::End:
            return VK_END;
        case NamedKey::PageUp:
            return VK_PRIOR;
        case NamedKey::PageDown:
            return VK_NEXT;
        case NamedKey::Up:
            return VK_UP;
        case NamedKey::Down:
            return VK_DOWN;
        case NamedKey::Left:
            return VK_LEFT;
        case NamedKey::Right:
            return VK_RIGHT;
        case NamedKey::NumAdd:
            return VK_ADD;
        case NamedKey::NumSubtract:
            return VK_SUBTRACT;
        case NamedKey::NumMultiply:
            return VK_MULTIPLY;
        case NamedKey::NumDivide:
            return VK_DIVIDE;
        case NamedKey::NumDecimal:
            return VK_DECIMAL;
        case NamedKey::NumEqual:
            return VK_OEM_NEC_EQUAL;
        case NamedKey::NumComma:
            return VK_SEPARATOR;
        case NamedKey::NumEnter:
            // The number pad's Enter shares VK_RETURN with the main one, and a hotkey cannot
            // tell them apart: grabbing it would take the main Enter too.
            return 0;
        case NamedKey::Pause:
            return VK_PAUSE;
        case NamedKey::PrintScreen:
            return VK_SNAPSHOT;
        case NamedKey::ScrollLock:
            return VK_SCROLL;
        case NamedKey::ContextMenu:
            return VK_APPS;
        // The international keys are named by their place on the keyboard, and which virtual
        // key that place gives depends on the layout: ask the current one for the scan code's.
        case NamedKey::IntlBackslash:
            return ::MapVirtualKeyW(0x56, MAPVK_VSC_TO_VK);
        case NamedKey::IntlRo:
            return ::MapVirtualKeyW(0x73, MAPVK_VSC_TO_VK);
        case NamedKey::IntlYen:
            return ::MapVirtualKeyW(0x7D, MAPVK_VSC_TO_VK);
        case NamedKey::Convert:
            return ::MapVirtualKeyW(0x79, MAPVK_VSC_TO_VK);
        case NamedKey::NonConvert:
            return ::MapVirtualKeyW(0x7B, MAPVK_VSC_TO_VK);
        case NamedKey::KanaMode:
            return ::MapVirtualKeyW(0x70, MAPVK_VSC_TO_VK);
        case NamedKey::Lang1:
            return ::MapVirtualKeyW(0x72, MAPVK_VSC_TO_VK);
        case NamedKey::Lang2:
            return ::MapVirtualKeyW(0x71, MAPVK_VSC_TO_VK);
    }
    return 0;
}

}  // namespace

// Resolves the key first and gives up on 0, so a returned chord always has a virtual key.
// Different accelerators can meet in one chord: the character ' ' and NamedKey::Space both become
// VK_SPACE.
std::optional<HotkeyChord> hotkey_chord_for(const Accelerator& accelerator) {
    unsigned key = 0;
    switch (accelerator.kind) {
        case KeyKind::Character:
            key = virtual_key_for_character(accelerator.value);
            break;
        // Value 1 gives VK_F1 + 0 and value 24 gives VK_F1 + 23, which is VK_F24. A number outside
        // the range leaves key at 0 and is rejected below.
        case KeyKind::Function:
            if (accelerator.value >= 1 && accelerator.value <= 24)
                key = VK_F1 + static_cast<unsigned>(accelerator.value - 1);
            break;
        case KeyKind::Numpad:
            if (accelerator.value >= 0 && accelerator.value <= 9)
                key = VK_NUMPAD0 + static_cast<unsigned>(accelerator.value);
            break;
        case KeyKind::Named:
            key = virtual_key_for_name(static_cast<NamedKey>(accelerator.value));
            break;
    }
    if (key == 0)
        return std::nullopt;
    // The bits must be translated one by one because the two sets differ in value: Control+Shift
    // is 2 | 1 = 3 here but MOD_CONTROL | MOD_SHIFT = 2 | 4 = 6 for Windows.
    unsigned modifiers = 0;
    if (accelerator.modifiers & kModShift)
        modifiers |= MOD_SHIFT;
    if (accelerator.modifiers & kModControl)
        modifiers |= MOD_CONTROL;
    if (accelerator.modifiers & kModAlt)
        modifiers |= MOD_ALT;
    if (accelerator.modifiers & kModSuper)
        modifiers |= MOD_WIN;
    return HotkeyChord{modifiers, key};
}

// Shared by the callers and the hotkey thread. dispatch is set before the thread starts and not
// changed afterwards, so it is read without the lock; window and thread_id are likewise settled
// before create returns.
struct WinHotkeys::State {
    Dispatcher dispatch;
    HWND window = nullptr;
    DWORD thread_id = 0;  // where WM_QUIT goes
    std::thread thread;
    std::mutex lock;  // guards handlers and ids
    // Keyed by the resolved chord rather than the text, so two spellings of the same shortcut
    // share one entry. The int is the id given to RegisterHotKey.
    std::map<HotkeyChord, std::pair<int, ShortcutHandler>> handlers;
    int next_id = 1;

    // A registration request, answered on the hotkey thread.
    struct Request {
        HotkeyChord chord;
        int id;
        DWORD error = ERROR_SUCCESS;
    };

    // Runs on the thread that owns the window, which is where RegisterHotKey and UnregisterHotKey
    // have to be called. Messages that arrive while the window is being created find no state yet,
    // hence the null check before fire.
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* state = reinterpret_cast<State*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == kRegister || message == kUnregister) {
            auto* request = reinterpret_cast<Request*>(lparam);
            // MOD_NOREPEAT: holding the chord down reports one press, not a stream of them.
            const BOOL ok =
                message == kRegister
                    ? ::RegisterHotKey(window, request->id, request->chord.modifiers | MOD_NOREPEAT,
                                       request->chord.virtual_key)
                    : ::UnregisterHotKey(window, request->id);
            // Read here and carried back in the request, because the last error is kept per thread
            // and the caller could not see it.
            request->error = ok ? ERROR_SUCCESS : ::GetLastError();
            return 0;
        }
        if (message == WM_HOTKEY && state) {
            state->fire(static_cast<int>(wparam));
            return 0;
        }
        return ::DefWindowProcW(window, message, wparam, lparam);
    }

    // Looks the handler up by id, since WM_HOTKEY does not carry the map's key. An id without an
    // entry is ignored: the press may have been queued before the chord was unregistered.
    void fire(int id) {
        ShortcutHandler handler;
        {
            std::lock_guard guard(lock);
            for (const auto& [chord, entry] : handlers)
                if (entry.first == id)
                    handler = entry.second;  // a copy: it may unregister itself
        }
        // From here on the lock is free. The handler may call back into register or unregister,
        // which lock the same non-recursive mutex.
        if (!handler)
            return;
        if (dispatch)
            dispatch([handler] { handler(true); });
        else
            handler(true);
    }

    // Body of the hotkey thread. It fulfils the promise exactly once, with the window or an error,
    // and create waits for that.
    void run(std::promise<std::expected<HWND, std::string>> started) {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = &State::procedure;
        window_class.hInstance = instance;
        window_class.lpszClassName = L"PellixHotkeys";
        ::RegisterClassExW(&window_class);  // fails harmlessly when registered before
        HWND created = ::CreateWindowExW(0, L"PellixHotkeys", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                         nullptr, instance, nullptr);
        if (!created) {
            started.set_value(std::unexpected("cannot create the hotkey window: " +
                                              win::win32_error_text(::GetLastError())));
            return;
        }
        ::SetWindowLongPtrW(created, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Must be stored before the promise is fulfilled: the destructor posts WM_QUIT to this id,
        // and the promise is what makes the write visible to the creating thread.
        thread_id = ::GetCurrentThreadId();
        started.set_value(created);
        MSG message;
        // GetMessageW returns 0 for WM_QUIT and -1 on an error, and both end the loop. The null
        // window filter is needed because a posted thread message belongs to no window.
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::DestroyWindow(created);
    }

    // The request can live on this stack because SendMessageW returns only after procedure has
    // handled it. Called from the hotkey thread itself, as by a handler running there, it invokes
    // procedure directly instead of waiting. Do not hold the lock here: the hotkey thread could be
    // waiting for it in fire and would then never answer.
    DWORD send(UINT message, HotkeyChord chord, int id) {
        Request request{chord, id};
        ::SendMessageW(window, message, 0, reinterpret_cast<LPARAM>(&request));
        return request.error;
    }
};

// Starts the thread and waits until its window exists, so the object returned can take
// registrations at once.
std::expected<std::unique_ptr<WinHotkeys>, std::string> WinHotkeys::create(Dispatcher dispatch) {
    auto state = std::make_unique<State>();
    state->dispatch = std::move(dispatch);
    std::promise<std::expected<HWND, std::string>> started;
    auto window = started.get_future();
    state->thread = std::thread([raw = state.get(), promise = std::move(started)]() mutable {
        raw->run(std::move(promise));
    });
    auto created = window.get();
    if (!created) {
        // run has returned or is about to; the join must come before state goes, since destroying
        // a joinable std::thread terminates the program.
        state->thread.join();
        return std::unexpected(created.error());
    }
    state->window = *created;
    return std::unique_ptr<WinHotkeys>(new WinHotkeys(std::move(state)));
}

WinHotkeys::WinHotkeys(std::unique_ptr<State> state) : state_(std::move(state)) {}

// The chords are released first because each release needs the message loop to answer. Must not
// run on the hotkey thread, which cannot join itself.
WinHotkeys::~WinHotkeys() {
    unregister_all();
    // WM_QUIT ends the message loop; the thread then destroys its window.
    ::PostThreadMessageW(state_->thread_id, WM_QUIT, 0, 0);
    state_->thread.join();
}

// Checks the text only. An accelerator that passes, such as one ending in NumEnter, can still be
// refused by register_shortcut for want of a virtual key.
std::expected<void, std::string> WinHotkeys::parse(std::string_view accelerator) {
    auto parsed = parse_accelerator(accelerator);
    if (!parsed)
        return std::unexpected(parsed.error());
    return {};
}

namespace {

// Shared by register and unregister so that both arrive at the map key in the same way. Fails
// either with the parser's message or because no virtual key fits.
std::expected<HotkeyChord, std::string> chord_of(std::string_view accelerator) {
    auto parsed = parse_accelerator(accelerator);
    if (!parsed)
        return std::unexpected(parsed.error());
    auto chord = hotkey_chord_for(*parsed);
    if (!chord)
        return std::unexpected(fmt::format("the keyboard has no key for '{}'", accelerator));
    return *chord;
}

}  // namespace

// The handler is stored only once Windows has accepted the chord, so a refusal leaves no entry
// behind. A press that arrives between the two steps finds no handler and is dropped.
std::expected<void, std::string> WinHotkeys::register_shortcut(std::string_view accelerator,
                                                               ShortcutHandler handler) {
    auto chord = chord_of(accelerator);
    if (!chord)
        return std::unexpected(chord.error());
    int id = 0;
    {
        std::lock_guard guard(state_->lock);
        if (state_->handlers.contains(*chord))
            return std::unexpected(fmt::format("'{}' is already registered", accelerator));
        // Ids start at 1 and are not reused, even after a refused registration, so a late
        // WM_HOTKEY cannot reach a newer handler.
        id = state_->next_id++;
    }
    if (const DWORD error = state_->send(kRegister, *chord, id); error != ERROR_SUCCESS) {
        if (error == ERROR_HOTKEY_ALREADY_REGISTERED)
            return std::unexpected(std::string("the shortcut is held by another program"));
        return std::unexpected("the system refused the hotkey: " + win::win32_error_text(error));
    }
    std::lock_guard guard(state_->lock);
    state_->handlers.emplace(*chord, std::make_pair(id, std::move(handler)));
    return {};
}

// The entry goes before the system is asked, so from that moment a press still in the queue no
// longer finds a handler.
std::expected<void, std::string> WinHotkeys::unregister_shortcut(std::string_view accelerator) {
    auto chord = chord_of(accelerator);
    if (!chord)
        return std::unexpected(chord.error());
    int id = 0;
    {
        std::lock_guard guard(state_->lock);
        auto it = state_->handlers.find(*chord);
        if (it == state_->handlers.end())
            return std::unexpected(fmt::format("'{}' is not registered", accelerator));
        id = it->second.first;
        state_->handlers.erase(it);
    }
    if (const DWORD error = state_->send(kUnregister, *chord, id); error != ERROR_SUCCESS)
        return std::unexpected("the system kept the hotkey: " + win::win32_error_text(error));
    return {};
}

std::expected<void, std::string> WinHotkeys::unregister_all() {
    std::map<HotkeyChord, std::pair<int, ShortcutHandler>> handlers;
    {
        std::lock_guard guard(state_->lock);
        // Swapping empties the shared map in one step under the lock; the requests then go out
        // from the local copy with the lock released.
        handlers.swap(state_->handlers);
    }
    for (const auto& [chord, entry] : handlers)
        state_->send(kUnregister, chord, entry.first);
    return {};
}

}  // namespace pellix
