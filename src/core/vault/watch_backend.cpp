/*
 * Picks the watch backend at compile time, inotify on Linux and the Win32 one on Windows, and
 * hands it out as the common interface; elsewhere creation fails.
 */
#include "vault/watch_backend.h"

#ifdef __linux__
#include "vault/inotify_watch_backend.h"
#elif defined(_WIN32)
#include "vault/win/win_watch_backend.h"
#endif

namespace pellix {

std::expected<std::unique_ptr<WatchBackend>, std::string> create_watch_backend(WatchSinks sinks) {
#ifdef __linux__
    auto backend = InotifyWatchBackend::create(std::move(sinks));
    if (!backend)
        return std::unexpected(backend.error());
    // The concrete pointer has to be moved out of its own expected and converted to a base
    // pointer.
    return std::unique_ptr<WatchBackend>(std::move(*backend));
#elif defined(_WIN32)
    auto backend = WinWatchBackend::create(std::move(sinks));
    if (!backend)
        return std::unexpected(backend.error());
    return std::unique_ptr<WatchBackend>(std::move(*backend));
#else
    (void)sinks;
    return std::unexpected(std::string("no file watcher backend for this system"));
#endif
}

}  // namespace pellix
