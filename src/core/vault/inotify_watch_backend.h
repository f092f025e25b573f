#pragma once

#include "vault/watch_backend.h"

#include "vault/unique_fd.h"

#include <functional>
#include <map>
#include <mutex>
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
};

// Decodes inotify records; `directory_of` names the directory of a watch descriptor (empty for
// one that is no longer watched). Renames are paired by cookie within the read.
DecodedInotifyRead decode_inotify_read(const char* data, std::size_t size,
                                       const std::function<std::string(int)>& directory_of);

// One Modified change for every entry of each directory: what a lost event might have been.
std::vector<FileChange> changes_for_every_file(const std::vector<std::string>& directories);

// Linux backend over inotify. The two halves of a rename are paired by their cookie into one
// Renamed change; a queue overflow is reported as one Overflow change naming the watched
// directories. A watched directory that is deleted or moved away is waited for: the backend
// watches its nearest existing ancestor, attaches again when the directory is back and reports
// that as a Returned change.
class InotifyWatchBackend : public WatchBackend {
  public:
    // Creates the inotify instance and its reader thread.
    static std::expected<std::unique_ptr<InotifyWatchBackend>, std::string> create(
        WatchSinks sinks);
    ~InotifyWatchBackend() override;

    std::expected<void, std::string> watch(const std::string& directory) override;

  private:
    InotifyWatchBackend(UniqueFd inotify_fd, UniqueFd wake_fd, WatchSinks sinks);
    void run(std::stop_token stop);
    void handle_read(const char* data, std::size_t size);
    std::string directory_of(int watch) const;
    // Forgets the gone watches and attaches every missing directory that exists again;
    // returns those. Called with watches_lock_ held.
    std::vector<std::string> follow_missing_directories(const std::vector<int>& gone);

    UniqueFd inotify_fd_;
    UniqueFd wake_fd_;  // an eventfd that ends the reader's poll
    WatchSinks sinks_;
    mutable std::mutex watches_lock_;
    std::map<int, std::string> directories_;  // watch descriptor to directory
    std::set<std::string> missing_;           // watched directories that went away
    std::map<int, std::string> ancestors_;    // watches waiting for a missing directory
    std::jthread reader_;
};

}  // namespace pellix
