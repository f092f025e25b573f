#pragma once

#include "vault/file_change.h"

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace pellix {

// Receives raw changes and errors on the backend's own thread.
struct WatchSinks {
    std::function<void(FileChange)> on_change;
    std::function<void(std::string)> on_error;
};

// The operating system's change notifications for a few directories, non-recursively.
// Destroying it stops its thread; no sink is called afterwards.
class WatchBackend {
  public:
    virtual ~WatchBackend() = default;
    // Starts reporting changes to the files directly inside a directory.
    virtual std::expected<void, std::string> watch(const std::string& directory) = 0;
    // Looks at once whether each watched path still names the directory it was attached to,
    // and attaches to whatever stands there now (reported as a Returned change). A backend
    // that already checks on its own often enough may leave this empty.
    virtual void recheck() {}
};

// Creates the backend for this system; the error is the system's text.
std::expected<std::unique_ptr<WatchBackend>, std::string> create_watch_backend(WatchSinks sinks);

}  // namespace pellix
