#pragma once

#include "vault/watch_backend.h"

#include "fs/unique_fd.h"

#include <sys/types.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace pellix {

// What one read of inotify records means.
struct DecodedInotifyRead {
    std::vector<FileChange> changes;
    std::vector<std::string> errors;
    bool overflowed = false;          // the kernel dropped events
    std::vector<int> gone_watches;    // watches whose directory was deleted or moved away
    bool directory_appeared = false;  // a directory was created or moved into a watched one
    bool other_watch_event = false;   // an event on a watch that is no vault directory
};

// Decodes inotify records; `directory_of` names the directory of a watch descriptor (empty for
// one that is no longer watched). Renames are paired by cookie within the read.
DecodedInotifyRead decode_inotify_read(const char* data, std::size_t size,
                                       const std::function<std::string(int)>& directory_of);

// One Modified change for every entry of each directory: what a lost event might have been.
std::vector<FileChange> changes_for_every_file(const std::vector<std::string>& directories);

// Which directory stands at a path: its device and inode.
struct DirectoryIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const DirectoryIdentity&) const = default;
};

// The directory at a path now (following links); nothing when there is none.
std::optional<DirectoryIdentity> directory_identity(const std::string& path);

// What a look at the watched paths found.
struct FollowedDirectories {
    std::vector<std::string> replaced;  // paths that lead to another directory now, or none
    std::vector<std::string> returned;  // directories attached again
};

// Linux backend over inotify. The two halves of a rename are paired by their cookie into one
// Renamed change; a queue overflow is reported as one Overflow change naming the watched
// directories. A watch follows its directory's inode, not its path, so on every read of
// events (and on recheck) the backend looks whether each path still leads to the directory
// it attached to; the parent of each directory is watched too, so that moving the folder
// that holds the vault is heard at once. A watched directory that is deleted, moved away or
// replaced is let go: the backend attaches to whatever stands at its path now, or watches
// the nearest existing ancestor until something does, and reports a Returned change.
class InotifyWatchBackend : public WatchBackend {
  public:
    // Creates the inotify instance and its reader thread.
    static std::expected<std::unique_ptr<InotifyWatchBackend>, std::string> create(
        WatchSinks sinks);
    ~InotifyWatchBackend() override;

    std::expected<void, std::string> watch(const std::string& directory) override;
    void recheck() override;

  private:
    InotifyWatchBackend(UniqueFd inotify_fd, UniqueFd wake_fd, WatchSinks sinks);
    void run(std::stop_token stop);
    void handle_read(const char* data, std::size_t size);
    std::string directory_of(int watch) const;
    // Adds the watch of a vault directory; the error is the system's text. Called with
    // watches_lock_ held.
    std::expected<void, std::string> attach_locked(const std::string& directory);
    // Lets go of the vault directories whose watch ended or whose path leads elsewhere now,
    // attaches to every missing one that exists again and watches the parents and ancestors
    // that tell of further moves. `watch_helpers`: a helper saw something, so the helpers
    // are watched anew. Called with watches_lock_ held.
    FollowedDirectories follow_directories_locked(const std::vector<int>& gone, bool watch_helpers);
    // Watches the parent of every vault directory and the nearest existing ancestor of every
    // missing one, and drops the helper watches no longer needed. Called with watches_lock_
    // held.
    void watch_helpers_locked();
    // Reports the directories found replaced and those attached again.
    void report_followed(FollowedDirectories followed);

    UniqueFd inotify_fd_;
    UniqueFd wake_fd_;  // an eventfd that ends the reader's poll
    WatchSinks sinks_;
    mutable std::mutex watches_lock_;
    std::map<int, std::string> directories_;               // watch descriptor to directory
    std::map<std::string, DirectoryIdentity> identities_;  // what each was attached to
    std::set<std::string> missing_;                        // watched directories gone
    std::map<int, std::string> helpers_;  // watches of parents and ancestors, by descriptor
    std::jthread reader_;
};

}  // namespace pellix
