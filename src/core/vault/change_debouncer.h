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
#include <utility>
#include <vector>

namespace pellix {

// Holds changes back until their paths have been quiet for a while, then hands them over in
// batches on its own thread. Portable: it only needs a clock and a thread.
class ChangeDebouncer {
  public:
    using Handler = std::function<void(const ChangeBatch&)>;
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    // `quiet`: how long a path must go without changes; `tick`: while changes keep coming,
    // how often due ones are looked for. The handler must not throw (what it throws is logged
    // and dropped).
    ChangeDebouncer(std::chrono::milliseconds quiet, std::chrono::milliseconds tick,
                    Handler handler);
    // A debouncer without a thread that reads the time from `now`: nothing is delivered until
    // deliver_due() is called. Tests drive it with a clock they advance by hand.
    ChangeDebouncer(std::chrono::milliseconds quiet, Handler handler, Now now);
    // Stops the thread; pending changes are dropped and the handler is not called again.
    ~ChangeDebouncer();

    ChangeDebouncer(const ChangeDebouncer&) = delete;
    ChangeDebouncer& operator=(const ChangeDebouncer&) = delete;

    // Records a change; a later change to the same paths restarts their quiet period.
    void add(FileChange change);

    // Records a watcher error; errors go out in their own batch at the next check.
    void add_error(std::string error);

    // Hands over, on the calling thread, what is due now: the errors in one batch, then every
    // change whose paths have been quiet long enough in one batch, in order of first arrival.
    void deliver_due();

  private:
    struct Pending {
        FileChange change;
        Clock::time_point last;
        std::uint64_t order;
    };

    void run(std::stop_token stop);
    // When the thread next looks for due changes; called with lock_ held, changes pending.
    Clock::time_point next_look_locked() const;
    // Takes the due errors and changes out; called with lock_ held.
    std::pair<ChangeBatch, ChangeBatch> take_due();
    void deliver(const ChangeBatch& batch);

    const std::chrono::milliseconds quiet_;
    const std::chrono::milliseconds tick_;
    Handler handler_;
    Now now_;
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::unordered_map<std::string, Pending> pending_;  // keyed by the change's paths
    std::uint64_t added_ = 0;                           // changes recorded so far
    std::vector<std::string> errors_;
    std::uint64_t next_order_ = 0;
    std::jthread thread_;  // last: it starts after and stops before everything above
};

}  // namespace pellix
