#pragma once

#include "vault/watch_backend.h"

#include "vault/unique_fd.h"

#include <map>
#include <mutex>
#include <thread>

namespace pellix {

// Linux backend over inotify. The two halves of a rename are paired by their cookie into one
// Renamed change; a queue overflow is reported as a change to every file being watched.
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
    void handle_buffer(const char* data, std::size_t size);
    void report_every_file();
    std::string directory_of(int watch) const;

    UniqueFd inotify_fd_;
    UniqueFd wake_fd_;  // an eventfd that ends the reader's poll
    WatchSinks sinks_;
    mutable std::mutex watches_lock_;
    std::map<int, std::string> directories_;  // watch descriptor to directory
    std::jthread reader_;
};

}  // namespace pellix
