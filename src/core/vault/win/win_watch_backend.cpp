#include "vault/win/win_watch_backend.h"

#include "fs/win/wide_text.h"
#include "log.h"
#include "vault/entity_id.h"

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::watcher";

// Names, writes, sizes, attributes and creations; never plain reads.
constexpr DWORD kNotifyFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE |
                                FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_CREATION;

// How often the watched directories are checked for having been removed, moved away or
// replaced: the system reports changes inside a directory, never to the directory itself.
constexpr std::chrono::milliseconds kCheckInterval{200};

// Which directory a handle is: its volume and its file index there.
struct Identity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identity_of(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The directory now at a path; nothing when there is none (or it is being deleted).
std::optional<Identity> identity_at(const std::string& directory) {
    const HANDLE handle =
        ::CreateFileW(win::wide_path(directory).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    auto identity = identity_of(handle);
    ::CloseHandle(handle);
    return identity;
}

// One watched directory with its pending overlapped read.
struct Watch {
    std::string directory;
    Identity identity;  // the directory the handle was opened on
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE done = nullptr;  // signalled when the read completes
    OVERLAPPED overlapped{};
    std::vector<DWORD> buffer;  // DWORD-aligned, as the records must be
    bool reading = false;

    ~Watch() {
        if (handle != INVALID_HANDLE_VALUE) {
            if (reading) {
                ::CancelIoEx(handle, &overlapped);
                DWORD ignored = 0;
                ::GetOverlappedResult(handle, &overlapped, &ignored, TRUE);
            }
            ::CloseHandle(handle);
        }
        if (done)
            ::CloseHandle(done);
    }

    // Starts the next read; the error is the system's text.
    std::expected<void, std::string> read() {
        overlapped = OVERLAPPED{};
        overlapped.hEvent = done;
        if (!::ReadDirectoryChangesW(handle, buffer.data(),
                                     static_cast<DWORD>(buffer.size() * sizeof(DWORD)), FALSE,
                                     kNotifyFilter, nullptr, &overlapped, nullptr)) {
            reading = false;
            return std::unexpected(win::win32_error_text(::GetLastError()));
        }
        reading = true;
        return {};
    }
};

// Opens a directory for watching; the error is the system's text. Other programs may still
// rename or delete it.
std::expected<std::unique_ptr<Watch>, std::string> open_watch(const std::string& directory,
                                                              std::size_t buffer_bytes) {
    auto watch = std::make_unique<Watch>();
    watch->directory = directory;
    watch->buffer.resize((buffer_bytes + sizeof(DWORD) - 1) / sizeof(DWORD));
    watch->handle =
        ::CreateFileW(win::wide_path(directory).c_str(), FILE_LIST_DIRECTORY,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (watch->handle == INVALID_HANDLE_VALUE)
        return std::unexpected(win::win32_error_text(::GetLastError()));
    auto identity = identity_of(watch->handle);
    if (!identity)
        return std::unexpected(win::win32_error_text(::GetLastError()));
    watch->identity = *identity;
    watch->done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!watch->done)
        return std::unexpected(win::win32_error_text(::GetLastError()));
    return watch;
}

}  // namespace

std::vector<FileChange> decode_directory_changes(const std::byte* data, std::size_t size,
                                                 const std::string& directory) {
    std::vector<FileChange> changes;
    std::optional<std::string> renamed_from;
    const auto flush_rename = [&] {
        if (renamed_from)
            changes.push_back(FileChange{FileChange::Kind::Removed, {std::move(*renamed_from)}});
        renamed_from.reset();
    };
    for (std::size_t offset = 0; offset + offsetof(FILE_NOTIFY_INFORMATION, FileName) <= size;) {
        const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(data + offset);
        const std::size_t name_bytes = record->FileNameLength;
        if (offset + offsetof(FILE_NOTIFY_INFORMATION, FileName) + name_bytes > size)
            break;  // a truncated record
        std::string path = join_vault_path(
            directory,
            win::narrow(std::wstring_view(record->FileName, name_bytes / sizeof(WCHAR))));
        switch (record->Action) {
            case FILE_ACTION_RENAMED_OLD_NAME:
                flush_rename();
                renamed_from = std::move(path);
                break;
            case FILE_ACTION_RENAMED_NEW_NAME:
                if (renamed_from) {
                    changes.push_back(FileChange{FileChange::Kind::Renamed,
                                                 {std::move(*renamed_from), std::move(path)}});
                    renamed_from.reset();
                } else {
                    changes.push_back(FileChange{FileChange::Kind::Created, {std::move(path)}});
                }
                break;
            case FILE_ACTION_ADDED:
                flush_rename();
                changes.push_back(FileChange{FileChange::Kind::Created, {std::move(path)}});
                break;
            case FILE_ACTION_REMOVED:
                flush_rename();
                changes.push_back(FileChange{FileChange::Kind::Removed, {std::move(path)}});
                break;
            default:
                flush_rename();
                changes.push_back(FileChange{FileChange::Kind::Modified, {std::move(path)}});
                break;
        }
        if (record->NextEntryOffset == 0)
            break;
        offset += record->NextEntryOffset;
    }
    flush_rename();
    return changes;
}

// Everything the reader thread owns; watch() hands new directories over to it, because an
// overlapped read is cancelled when the thread that started it ends.
struct WinWatchBackend::State {
    WatchSinks sinks;
    std::size_t buffer_bytes = 0;
    HANDLE wake = nullptr;  // auto-reset: a new watch request or the stop
    std::mutex lock;
    bool stopping = false;
    struct Request {
        std::unique_ptr<Watch> watch;
        std::promise<std::expected<void, std::string>> started;
    };
    std::deque<Request> requests;
    std::vector<std::unique_ptr<Watch>> watches;  // reader thread only
    std::vector<std::string> missing;             // watched directories that went away
    std::jthread reader;

    ~State() {
        if (wake)
            ::CloseHandle(wake);
    }

    void report(std::vector<FileChange> changes) {
        for (FileChange& change : changes)
            if (sinks.on_change)
                sinks.on_change(std::move(change));
    }

    void error(std::string text) {
        if (sinks.on_error)
            sinks.on_error(std::move(text));
    }

    // Starts the reads of newly requested directories; false once stopping.
    bool take_requests() {
        std::lock_guard guard(lock);
        for (Request& request : requests) {
            // WaitForMultipleObjects takes at most 64 handles, the wake event among them.
            auto started = watches.size() + 1 < MAXIMUM_WAIT_OBJECTS
                               ? request.watch->read()
                               : std::unexpected(std::string("too many watched directories"));
            if (started)
                watches.push_back(std::move(request.watch));
            request.started.set_value(std::move(started));
        }
        requests.clear();
        return !stopping;
    }

    // Stops watching a directory that went away and waits for it to return. Closing the
    // handle at once lets a deletion that waits for it go through.
    void lose(std::size_t index, const std::string& why) {
        std::string directory = watches[index]->directory;
        error("watched directory went away: " + directory + why);
        watches.erase(watches.begin() + static_cast<std::ptrdiff_t>(index));
        missing.push_back(std::move(directory));
    }

    // Handles the completed read of one directory and starts the next one.
    void complete(std::size_t index) {
        Watch& watch = *watches[index];
        DWORD bytes = 0;
        const BOOL ok = ::GetOverlappedResult(watch.handle, &watch.overlapped, &bytes, FALSE);
        watch.reading = false;
        const DWORD failure = ok ? ERROR_SUCCESS : ::GetLastError();
        if (!ok && failure != ERROR_NOTIFY_ENUM_DIR) {
            // The directory was deleted, or its volume went.
            lose(index, " (" + win::win32_error_text(failure) + ")");
            return;
        }
        try {
            if (!ok || bytes == 0) {
                // The system's buffer overflowed and records were lost: any file may have
                // changed or gone, which only reading the directory whole again shows.
                log::debug(kTarget, "Change buffer overflowed for {}", watch.directory);
                std::vector<FileChange> overflow;
                overflow.push_back(FileChange{FileChange::Kind::Overflow, {watch.directory}});
                report(std::move(overflow));
            } else {
                report(decode_directory_changes(
                    reinterpret_cast<const std::byte*>(watch.buffer.data()), bytes,
                    watch.directory));
            }
        } catch (const std::exception& e) {
            log::error(kTarget, "File watcher failed to handle events: {}", e.what());
        }
        if (auto next = watch.read(); !next)
            lose(index, " (" + next.error() + ")");
    }

    // Drops the watches whose path no longer leads to their directory (removed, or moved away
    // and perhaps replaced), and attaches again to every missing directory that is back; the
    // return is reported as a change, since anything in it may differ.
    void check_directories() {
        for (std::size_t i = watches.size(); i-- > 0;) {
            const auto now_there = identity_at(watches[i]->directory);
            if (!now_there || *now_there != watches[i]->identity)
                lose(i, "");
        }
        for (auto it = missing.begin(); it != missing.end();) {
            auto watch = open_watch(*it, buffer_bytes);
            if (!watch || watches.size() + 1 >= MAXIMUM_WAIT_OBJECTS || !(*watch)->read()) {
                ++it;
                continue;
            }
            watches.push_back(std::move(*watch));
            log::info(kTarget, "Watching directory again: {}", *it);
            std::vector<FileChange> returned;
            returned.push_back(FileChange{FileChange::Kind::Returned, {*it}});
            report(std::move(returned));
            it = missing.erase(it);
        }
    }

    void run() {
        auto next_check = std::chrono::steady_clock::now() + kCheckInterval;
        while (take_requests()) {
            std::vector<HANDLE> handles{wake};
            for (const auto& watch : watches)
                handles.push_back(watch->done);
            const DWORD woke =
                ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE,
                                         static_cast<DWORD>(kCheckInterval.count()));
            if (woke == WAIT_FAILED) {
                error("waiting for changes failed: " + win::win32_error_text(::GetLastError()));
                break;
            }
            if (woke != WAIT_TIMEOUT) {
                const std::size_t index = woke - WAIT_OBJECT_0;
                if (index >= 1 && index < handles.size())
                    complete(index - 1);
            }
            if (const auto now = std::chrono::steady_clock::now(); now >= next_check) {
                check_directories();
                next_check = now + kCheckInterval;
            }
        }
        watches.clear();  // cancels the pending reads on this thread
        std::lock_guard guard(lock);
        stopping = true;  // later watch() calls fail at once
        for (Request& request : requests)
            request.started.set_value(std::unexpected(std::string("the watcher is stopping")));
        requests.clear();
    }
};

std::expected<std::unique_ptr<WinWatchBackend>, std::string> WinWatchBackend::create(
    WatchSinks sinks, std::size_t buffer_bytes) {
    auto state = std::make_unique<State>();
    state->sinks = std::move(sinks);
    state->buffer_bytes = buffer_bytes;
    state->wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!state->wake)
        return std::unexpected(win::win32_error_text(::GetLastError()));
    return std::unique_ptr<WinWatchBackend>(new WinWatchBackend(std::move(state)));
}

WinWatchBackend::WinWatchBackend(std::unique_ptr<State> state) : state_(std::move(state)) {
    state_->reader = std::jthread([state = state_.get()] { state->run(); });
}

WinWatchBackend::~WinWatchBackend() {
    {
        std::lock_guard guard(state_->lock);
        state_->stopping = true;
    }
    ::SetEvent(state_->wake);
    if (state_->reader.joinable())
        state_->reader.join();
}

std::expected<void, std::string> WinWatchBackend::watch(const std::string& directory) {
    auto watch = open_watch(directory, state_->buffer_bytes);
    if (!watch)
        return std::unexpected(watch.error());

    std::future<std::expected<void, std::string>> started;
    {
        std::lock_guard guard(state_->lock);
        if (state_->stopping)
            return std::unexpected(std::string("the watcher is stopping"));
        State::Request request{std::move(*watch), {}};
        started = request.started.get_future();
        state_->requests.push_back(std::move(request));
    }
    ::SetEvent(state_->wake);
    return started.get();
}

}  // namespace pellix
