/*
 * Watches directories through inotify and turns the kernel's records into file changes for the
 * sinks. A single reader thread sleeps in poll, drains the inotify descriptor and hands each
 * buffer to handle_read, which decodes it, brings the watches up to date and then reports. watch
 * and recheck use the same maps from the caller's thread, so watches_lock_ guards them, and the
 * sinks are called without it. A followed directory moves from directories_ to missing_ when it is
 * lost and back when it can be attached again.
 */
#ifdef __linux__

#include "vault/inotify_watch_backend.h"

#include "fs/text_file.h"
#include "log.h"
#include "vault/entity_id.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>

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

// What the parent of a vault directory, or the nearest ancestor of a missing one, is watched
// for: entries appearing (a directory moved or made in its place), and its own end or move.
// IN_MASK_ADD keeps the full mask when the helper is itself a vault directory.
constexpr std::uint32_t kHelperMask =
    IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;

// The folder that holds a directory; "." for a relative name without one.
std::string parent_of(const std::string& directory) {
    std::filesystem::path path(directory);
    if (!path.has_filename())
        path = path.parent_path();  // "a/b/" names b
    // "/srv/vault" gives "/srv", while "/" and "." give themselves; the climb in
    // watch_helpers_locked counts on that to end.
    path = path.parent_path();
    return path.empty() ? std::string(".") : path.string();
}

}  // namespace

std::expected<std::unique_ptr<InotifyWatchBackend>, std::string> InotifyWatchBackend::create(
    WatchSinks sinks) {
    // Non-blocking, because run reads until EAGAIN; a blocking read would hold the reader there,
    // deaf to the wake descriptor.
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
    // poll does not see a stop request, so the write to the eventfd wakes it. The join has to
    // finish before the members go, as the reader uses them; a sink running on the reader must
    // therefore not destroy this object.
    reader_.request_stop();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_fd_.get(), &one, sizeof one);
    if (reader_.joinable())
        reader_.join();
}

std::optional<DirectoryIdentity> directory_identity(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return DirectoryIdentity{st.st_dev, st.st_ino};
}

std::expected<void, std::string> InotifyWatchBackend::watch(const std::string& directory) {
    std::lock_guard guard(watches_lock_);
    // A failed attach leaves the maps untouched, so a directory that does not exist yet is not
    // queued in missing_; the caller gets the error and has to ask again.
    if (auto attached = attach_locked(directory); !attached)
        return attached;
    watch_helpers_locked();
    return {};
}

void InotifyWatchBackend::recheck() {
    FollowedDirectories followed;
    {
        std::lock_guard guard(watches_lock_);
        // This is the caller's thread, so the sinks can be called from there as well as from the
        // reader.
        followed = follow_directories_locked({}, true);
    }
    report_followed(std::move(followed));
}

std::expected<void, std::string> InotifyWatchBackend::attach_locked(const std::string& directory) {
    // What stands at the path is noted before the watch is added: should the directory be
    // replaced in between, the next look finds the path leading elsewhere and attaches again.
    const std::optional<DirectoryIdentity> identity = directory_identity(directory);
    // inotify keeps one watch per inode: if the directory is already watched as a helper, the same
    // descriptor comes back and its mask is replaced by the full one.
    const int watch = ::inotify_add_watch(inotify_fd_.get(), directory.c_str(), kWatchMask);
    if (watch < 0)
        return std::unexpected(os_error_text(errno));
    directories_[watch] = directory;
    // If the look failed but the watch succeeded, device 0 and inode 0 are noted, so the next look
    // finds a difference and attaches again.
    identities_[directory] = identity.value_or(DirectoryIdentity{});
    return {};
}

std::string InotifyWatchBackend::directory_of(int watch) const {
    // Takes the lock itself, so it must not be called with watches_lock_ held. Helpers and dropped
    // watches give an empty string.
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
            // An exception leaving the thread function would end the process, so it is caught
            // here; the rest of that read is dropped and the loop goes on.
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
        // `len` counts the name with its padding zeros: a record with len 16 takes 16 + 16 = 32
        // bytes. The name is later read up to its first zero.
        offset += sizeof(inotify_event) + event->len;
        if (event->mask & IN_Q_OVERFLOW) {
            read.overflowed = true;
            continue;
        }
        if (event->mask & IN_IGNORED)
            continue;
        const std::string directory = directory_of(event->wd);
        if (directory.empty())
            read.other_watch_event = true;
        if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
            read.gone_watches.push_back(event->wd);
            if (!directory.empty())
                read.errors.push_back("watched directory went away: " + directory);
            continue;
        }
        // Tested for vault directories too, not just helpers: if "notes" and "notes/sub" are both
        // followed, the return of "sub" is an event on "notes", which does not set
        // other_watch_event.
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
            // With cookie 7, moving a.md to b.md stores a.md under 7 and then finds it here,
            // giving one Renamed {a.md, b.md}. The entry is erased so that the closing loop does
            // not report a.md as removed too.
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
    // The map has no order, so the cookies are walked as they arrived.
    for (std::uint32_t cookie : moved_from_order)
        if (auto it = moved_from.find(cookie); it != moved_from.end())
            change(FileChange::Kind::Removed, {std::move(it->second)});
    return read;
}

std::vector<FileChange> changes_for_every_file(const std::vector<std::string>& directories) {
    std::vector<FileChange> changes;
    for (const std::string& directory : directories) {
        std::error_code ec;
        // The error_code forms do not throw: a directory that cannot be opened adds nothing, and a
        // failure midway ends that directory's list.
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
    FollowedDirectories followed;
    {
        std::lock_guard guard(watches_lock_);
        // The watches are brought up to date before the sinks hear of this read, and the lock is
        // released first, so a sink may call watch or recheck without deadlock.
        followed = follow_directories_locked(read.gone_watches,
                                             read.other_watch_event || read.directory_appeared);
    }
    for (std::string& error : read.errors)
        if (sinks_.on_error)
            sinks_.on_error(std::move(error));
    for (FileChange& change : read.changes)
        if (sinks_.on_change)
            sinks_.on_change(std::move(change));
    report_followed(std::move(followed));
}

void InotifyWatchBackend::report_followed(FollowedDirectories followed) {
    for (const std::string& directory : followed.replaced)
        if (sinks_.on_error)
            sinks_.on_error("watched directory was moved or replaced: " + directory);
    for (std::string& directory : followed.returned) {
        log::info(kTarget, "Watching directory again: {}", directory);
        if (sinks_.on_change)
            sinks_.on_change(FileChange{FileChange::Kind::Returned, {std::move(directory)}});
    }
}

FollowedDirectories InotifyWatchBackend::follow_directories_locked(const std::vector<int>& gone,
                                                                   bool watch_helpers) {
    const int fd = inotify_fd_.get();
    FollowedDirectories followed;
    const auto let_go = [&](std::map<int, std::string>::iterator it) {
        // A directory moved away keeps its watch, which would now report another place under
        // this path's name.
        ::inotify_rm_watch(fd, it->first);
        // `it` must still be valid here, so the erase comes last; it yields the next entry, from
        // which the loop over directories_ goes on.
        identities_.erase(it->second);
        missing_.insert(it->second);
        return directories_.erase(it);
    };
    // Descriptors of helpers are not in directories_ and are passed over. These losses are not
    // added to `replaced`, because the decoder has already written an error for them.
    for (int watch : gone)
        if (auto it = directories_.find(watch); it != directories_.end())
            let_go(it);
    // Moving a parent folder raises no event on the directory's own watch, so each remaining path
    // is compared with what was noted: inode 10 then and 12 now means replaced, even though the
    // old watch still works.
    for (auto it = directories_.begin(); it != directories_.end();) {
        const auto noted = identities_.find(it->second);
        if (noted != identities_.end() && directory_identity(it->second) == noted->second) {
            ++it;
            continue;
        }
        followed.replaced.push_back(it->second);
        it = let_go(it);
    }
    if (!watch_helpers && followed.replaced.empty() && gone.empty() && missing_.empty())
        return followed;

    // Each missing directory's nearest existing ancestor is watched before the directory is
    // tried again, so a directory that returns in between still produces an event.
    watch_helpers_locked();
    for (auto it = missing_.begin(); it != missing_.end();) {
        // A failed attach leaves the entry for the next look. A replaced directory can be attached
        // in this same call and so stand in both lists.
        if (!attach_locked(*it)) {
            ++it;
            continue;
        }
        followed.returned.push_back(*it);
        it = missing_.erase(it);
    }
    // A returned directory needs its parent watched, and the ancestor that stood in for it may no
    // longer be needed.
    if (!followed.returned.empty())
        watch_helpers_locked();
    return followed;
}

void InotifyWatchBackend::watch_helpers_locked() {
    const int fd = inotify_fd_.get();
    std::map<int, std::string> needed;
    for (const auto& [watch, directory] : directories_) {
        const std::string parent = parent_of(directory);
        // Adding a watch that already exists returns its descriptor, so this can be repeated at
        // will, and directories sharing a parent share one entry in `needed`.
        if (const int helper = ::inotify_add_watch(fd, parent.c_str(), kHelperMask); helper >= 0)
            needed.emplace(helper, parent);
    }
    for (const std::string& directory : missing_) {
        // Climbs until something can be watched: with "/srv/a/vault" and "/srv/a" both missing,
        // "/srv" is taken. The climb gives up after "." or "/".
        for (std::string ancestor = parent_of(directory);; ancestor = parent_of(ancestor)) {
            if (const int helper = ::inotify_add_watch(fd, ancestor.c_str(), kHelperMask);
                helper >= 0) {
                needed.emplace(helper, ancestor);
                break;
            }
            if (ancestor == "." || ancestor == parent_of(ancestor))
                break;
        }
    }
    // Helpers no directory needs any more stop being watched, unless they are vault
    // directories themselves (one watch serves both).
    for (const auto& [watch, path] : helpers_)
        if (!needed.contains(watch) && !directories_.contains(watch))
            ::inotify_rm_watch(fd, watch);
    helpers_ = std::move(needed);
}

}  // namespace pellix

#endif  // __linux__
