#pragma once

#include "vault/file_change.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace pellix {

// Holds changes back until their paths have been quiet for a while, then hands them over in
// batches on its own thread. Portable: it only needs a clock and a thread.
class ChangeDebouncer {
  public:
    using Handler = std::function<void(const ChangeBatch&)>;

    // `quiet`: how long a path must go without changes; `tick`: how often due changes are
    // looked for. The handler must not throw (what it throws is logged and dropped).
    ChangeDebouncer(std::chrono::milliseconds quiet, std::chrono::milliseconds tick,
                    Handler handler);
    // Stops the thread; pending changes are dropped and the handler is not called again.
    ~ChangeDebouncer();

    ChangeDebouncer(const ChangeDebouncer&) = delete;
    ChangeDebouncer& operator=(const ChangeDebouncer&) = delete;

    // Records a change; a later change to the same paths restarts their quiet period.
    void add(FileChange change);

    // Records a watcher error; errors go out in their own batch at the next tick.
    void add_error(std::string error);

  private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        FileChange change;
        Clock::time_point last;
        std::uint64_t order;
    };

    void run(std::stop_token stop);
    void deliver(const ChangeBatch& batch);

    const std::chrono::milliseconds quiet_;
    const std::chrono::milliseconds tick_;
    Handler handler_;
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::unordered_map<std::string, Pending> pending_;  // keyed by the change's paths
    std::vector<std::string> errors_;
    std::uint64_t next_order_ = 0;
    std::jthread thread_;  // last: it starts after and stops before everything above
};

}  // namespace pellix
