#ifdef __linux__

#include "vault/inotify_watch_backend.h"

#include "log.h"
#include "vault/entity_id.h"
#include "vault/text_file.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <unordered_map>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::watcher";

// Writes, creations, deletions, renames and metadata changes; never plain reads.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB |
                                     IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                     IN_MOVE_SELF | IN_ONLYDIR;

// What an ancestor of a missing directory is watched for: entries appearing, and its own end.
// IN_MASK_ADD keeps the full mask when the ancestor is itself a vault directory.
constexpr std::uint32_t kAncestorMask =
    IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;

}  // namespace

std::expected<std::unique_ptr<InotifyWatchBackend>, std::string> InotifyWatchBackend::create(
    WatchSinks sinks) {
    UniqueFd inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotify.valid())
        return std::unexpected(os_error_text(errno));
    UniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wake.valid())
        return std::unexpected(os_error_text(errno));
    return std::unique_ptr<InotifyWatchBackend>(
        new InotifyWatchBackend(std::move(inotify), std::move(wake), std::move(sinks)));
}

InotifyWatchBackend::InotifyWatchBackend(UniqueFd inotify_fd, UniqueFd wake_fd, WatchSinks sinks)
    : inotify_fd_(std::move(inotify_fd)), wake_fd_(std::move(wake_fd)), sinks_(std::move(sinks)) {
    reader_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

InotifyWatchBackend::~InotifyWatchBackend() {
    reader_.request_stop();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_fd_.get(), &one, sizeof one);
    if (reader_.joinable())
        reader_.join();
}

std::expected<void, std::string> InotifyWatchBackend::watch(const std::string& directory) {
    std::lock_guard guard(watches_lock_);
    const int watch = ::inotify_add_watch(inotify_fd_.get(), directory.c_str(), kWatchMask);
    if (watch < 0)
        return std::unexpected(os_error_text(errno));
    directories_[watch] = directory;
    return {};
}

std::string InotifyWatchBackend::directory_of(int watch) const {
    std::lock_guard guard(watches_lock_);
    const auto it = directories_.find(watch);
    return it == directories_.end() ? std::string() : it->second;
}

void InotifyWatchBackend::run(std::stop_token stop) {
    // inotify records are aligned like struct inotify_event.
    alignas(struct inotify_event) char buffer[64 * 1024];
    while (!stop.stop_requested()) {
        pollfd fds[2] = {{inotify_fd_.get(), POLLIN, 0}, {wake_fd_.get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            if (sinks_.on_error)
                sinks_.on_error("poll failed: " + os_error_text(errno));
            return;
        }
        if (stop.stop_requested() || (fds[1].revents & POLLIN))
            return;
        for (;;) {
            const ssize_t n = ::read(inotify_fd_.get(), buffer, sizeof buffer);
            if (n <= 0)
                break;  // EAGAIN: drained
            try {
                handle_read(buffer, static_cast<std::size_t>(n));
            } catch (const std::exception& e) {
                log::error(kTarget, "File watcher failed to handle events: {}", e.what());
            }
        }
    }
}

DecodedInotifyRead decode_inotify_read(const char* data, std::size_t size,
                                       const std::function<std::string(int)>& directory_of) {
    DecodedInotifyRead read;
    const auto change = [&](FileChange::Kind kind, std::vector<std::string> paths) {
        read.changes.push_back(FileChange{kind, std::move(paths)});
    };
    // The halves of a rename arrive in the same read; an unpaired half is a move in or out.
    std::unordered_map<std::uint32_t, std::string> moved_from;
    std::vector<std::uint32_t> moved_from_order;
    for (std::size_t offset = 0; offset + sizeof(inotify_event) <= size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(data + offset);
        offset += sizeof(inotify_event) + event->len;
        if (event->mask & IN_Q_OVERFLOW) {
            read.overflowed = true;
            continue;
        }
        if (event->mask & IN_IGNORED)
            continue;
        const std::string directory = directory_of(event->wd);
        if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
            read.gone_watches.push_back(event->wd);
            if (!directory.empty())
                read.errors.push_back("watched directory went away: " + directory);
            continue;
        }
        if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)))
            read.directory_appeared = true;
        if (directory.empty())
            continue;
        if (event->len == 0)
            continue;
        std::string path = join_vault_path(directory, std::string_view(event->name));
        if (event->mask & IN_MOVED_FROM) {
            moved_from_order.push_back(event->cookie);
            moved_from[event->cookie] = std::move(path);
        } else if (event->mask & IN_MOVED_TO) {
            if (auto it = moved_from.find(event->cookie); it != moved_from.end()) {
                change(FileChange::Kind::Renamed, {std::move(it->second), std::move(path)});
                moved_from.erase(it);
            } else {
                change(FileChange::Kind::Created, {std::move(path)});
            }
        } else if (event->mask & IN_CREATE) {
            change(FileChange::Kind::Created, {std::move(path)});
        } else if (event->mask & IN_DELETE) {
            change(FileChange::Kind::Removed, {std::move(path)});
        } else {
            change(FileChange::Kind::Modified, {std::move(path)});
        }
    }
    for (std::uint32_t cookie : moved_from_order)
        if (auto it = moved_from.find(cookie); it != moved_from.end())
            change(FileChange::Kind::Removed, {std::move(it->second)});
    return read;
}

std::vector<FileChange> changes_for_every_file(const std::vector<std::string>& directories) {
    std::vector<FileChange> changes;
    for (const std::string& directory : directories) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
             it.increment(ec))
            changes.push_back(
                FileChange{FileChange::Kind::Modified,
                           {join_vault_path(directory, it->path().filename().string())}});
    }
    return changes;
}

void InotifyWatchBackend::handle_read(const char* data, std::size_t size) {
    DecodedInotifyRead read =
        decode_inotify_read(data, size, [this](int watch) { return directory_of(watch); });
    if (read.overflowed) {
        // Events were lost: every file of every watched directory may have changed.
        std::vector<std::string> directories;
        {
            std::lock_guard guard(watches_lock_);
            for (const auto& [watch, directory] : directories_)
                directories.push_back(directory);
        }
        // Files may also have been removed, which no list of present files shows: the
        // receiver reads the directories whole again.
        read.changes.push_back(FileChange{FileChange::Kind::Overflow, std::move(directories)});
    }
    std::vector<std::string> returned;
    {
        std::lock_guard guard(watches_lock_);
        if (!read.gone_watches.empty() || (read.directory_appeared && !missing_.empty()))
            returned = follow_missing_directories(read.gone_watches);
    }
    for (std::string& error : read.errors)
        if (sinks_.on_error)
            sinks_.on_error(std::move(error));
    for (FileChange& change : read.changes)
        if (sinks_.on_change)
            sinks_.on_change(std::move(change));
    for (std::string& directory : returned) {
        log::info(kTarget, "Watching directory again: {}", directory);
        if (sinks_.on_change)
            sinks_.on_change(FileChange{FileChange::Kind::Returned, {std::move(directory)}});
    }
}

std::vector<std::string> InotifyWatchBackend::follow_missing_directories(
    const std::vector<int>& gone) {
    const int fd = inotify_fd_.get();
    for (int watch : gone) {
        // A directory moved away keeps its watch, which would now report another place.
        const bool watched = directories_.contains(watch) || ancestors_.contains(watch);
        if (auto it = directories_.find(watch); it != directories_.end()) {
            missing_.insert(it->second);
            directories_.erase(it);
        }
        ancestors_.erase(watch);
        if (watched)
            ::inotify_rm_watch(fd, watch);
    }

    // Each missing directory's nearest existing ancestor is watched before the directory is
    // tried again, so a directory that returns in between still produces an event.
    std::vector<std::string> returned;
    std::set<int> added;
    std::map<int, std::string> needed;
    for (auto it = missing_.begin(); it != missing_.end();) {
        int ancestor_watch = -1;
        std::string ancestor_path;
        for (std::filesystem::path ancestor = std::filesystem::path(*it).parent_path();;
             ancestor = ancestor.parent_path()) {
            ancestor_path = ancestor.empty() ? std::string(".") : ancestor.string();
            ancestor_watch = ::inotify_add_watch(fd, ancestor_path.c_str(), kAncestorMask);
            if (ancestor_watch >= 0 || ancestor.empty() || ancestor == ancestor.root_path())
                break;
        }
        if (ancestor_watch >= 0)
            added.insert(ancestor_watch);
        const int watch = ::inotify_add_watch(fd, it->c_str(), kWatchMask);
        if (watch >= 0) {
            directories_[watch] = *it;
            returned.push_back(*it);
            it = missing_.erase(it);
            continue;
        }
        if (ancestor_watch >= 0)
            needed.emplace(ancestor_watch, ancestor_path);
        ++it;
    }
    // Ancestors that no missing directory needs stop being watched, unless they are vault
    // directories themselves.
    for (const auto& [watch, path] : ancestors_)
        added.insert(watch);
    for (int watch : added)
        if (!needed.contains(watch) && !directories_.contains(watch))
            ::inotify_rm_watch(fd, watch);
    ancestors_ = std::move(needed);
    return returned;
}

}  // namespace pellix

#endif  // __linux__
