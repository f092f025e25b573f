#pragma once

#include "vault/watch_backend.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pellix {

// Decodes one buffer of FILE_NOTIFY_INFORMATION records for a directory. The old and the new
// name of a rename are paired into one Renamed change; a half without its partner is a move
// out of (Removed) or into (Created) the directory.
std::vector<FileChange> decode_directory_changes(const std::byte* data, std::size_t size,
                                                 const std::string& directory);

// Windows backend over ReadDirectoryChangesW: one thread waits on the overlapped reads of
// every watched directory. A buffer overflow (the system dropped records) is reported as an
// Overflow change naming that directory. A watched directory that is deleted, moved away or
// replaced is let go and waited for: when a directory is at its path again the backend
// attaches to it and reports a Returned change.
class WinWatchBackend : public WatchBackend {
  public:
    // Large enough for a burst of changes; a longer one overflows into "everything changed".
    static constexpr std::size_t kBufferBytes = 64 * 1024;

    // `buffer_bytes` is the size of each directory's record buffer (tests make it small).
    static std::expected<std::unique_ptr<WinWatchBackend>, std::string> create(
        WatchSinks sinks, std::size_t buffer_bytes = kBufferBytes);
    ~WinWatchBackend() override;

    std::expected<void, std::string> watch(const std::string& directory) override;

  private:
    struct State;
    explicit WinWatchBackend(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace pellix
