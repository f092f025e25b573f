#include "vault/change_debouncer.h"

#include "log.h"

#include <algorithm>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::watcher";

std::string key_of(const FileChange& change) {
    std::string key;
    for (const std::string& path : change.paths) {
        key += path;
        key += '\0';
    }
    return key;
}

}  // namespace

ChangeDebouncer::ChangeDebouncer(std::chrono::milliseconds quiet, std::chrono::milliseconds tick,
                                 Handler handler)
    : quiet_(quiet), tick_(tick), handler_(std::move(handler)), now_(&Clock::now) {
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

ChangeDebouncer::ChangeDebouncer(std::chrono::milliseconds quiet, Handler handler, Now now)
    : quiet_(quiet), tick_(0), handler_(std::move(handler)), now_(std::move(now)) {}

ChangeDebouncer::~ChangeDebouncer() {
    thread_.request_stop();
    if (thread_.joinable())
        thread_.join();
}

void ChangeDebouncer::add(FileChange change) {
    std::lock_guard guard(lock_);
    std::string key = key_of(change);
    auto [it, inserted] = pending_.try_emplace(std::move(key));
    if (inserted)
        it->second.order = next_order_++;
    it->second.change = std::move(change);
    it->second.last = now_();
    ++added_;
    wake_.notify_one();
}

void ChangeDebouncer::add_error(std::string error) {
    std::lock_guard guard(lock_);
    errors_.push_back(std::move(error));
    wake_.notify_one();
}

ChangeDebouncer::Clock::time_point ChangeDebouncer::next_look_locked() const {
    // As soon as every pending change is quiet: a single save goes out a quiet period after
    // it, and a burst of files saved at once in one batch. Changes that keep coming (another
    // program writing file after file) must not hold the first back for ever: a look comes
    // at the latest half a tick after the oldest change fell due, and takes what is due.
    Clock::time_point oldest = Clock::time_point::max();
    Clock::time_point newest = Clock::time_point::min();
    for (const auto& [key, pending] : pending_) {
        oldest = std::min(oldest, pending.last);
        newest = std::max(newest, pending.last);
    }
    return std::min(newest + quiet_, oldest + quiet_ + tick_ / 2);
}

std::pair<ChangeBatch, ChangeBatch> ChangeDebouncer::take_due() {
    ChangeBatch errors;
    errors.errors.swap(errors_);
    std::vector<Pending> due;
    const Clock::time_point now = now_();
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (now - it->second.last >= quiet_) {
            due.push_back(std::move(it->second));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    std::ranges::sort(due, {}, &Pending::order);
    ChangeBatch changes;
    for (Pending& p : due)
        changes.changes.push_back(std::move(p.change));
    return {std::move(errors), std::move(changes)};
}

void ChangeDebouncer::deliver_due() {
    std::pair<ChangeBatch, ChangeBatch> due;
    {
        std::lock_guard guard(lock_);
        due = take_due();
    }
    if (!due.first.errors.empty())
        deliver(due.first);
    if (!due.second.changes.empty())
        deliver(due.second);
}

void ChangeDebouncer::run(std::stop_token stop) {
    std::unique_lock guard(lock_);
    while (!stop.stop_requested()) {
        // An idle watcher sleeps until something arrives instead of waking every tick.
        if (pending_.empty() && errors_.empty())
            wake_.wait(guard, stop, [this] { return !pending_.empty() || !errors_.empty(); });
        // Changes go out once they are due (see next_look_locked), which each new change may
        // put off; an error goes out at once.
        while (errors_.empty() && !pending_.empty() && !stop.stop_requested()) {
            const std::uint64_t seen = added_;
            if (!wake_.wait_until(guard, stop, next_look_locked(),
                                  [&] { return !errors_.empty() || added_ != seen; }))
                break;
        }
        if (stop.stop_requested())
            return;

        auto [errors, changes] = take_due();
        if (errors.errors.empty() && changes.changes.empty())
            continue;
        guard.unlock();
        if (!errors.errors.empty())
            deliver(errors);
        if (!changes.changes.empty())
            deliver(changes);
        guard.lock();
    }
}

void ChangeDebouncer::deliver(const ChangeBatch& batch) {
    try {
        handler_(batch);
    } catch (const std::exception& e) {
        log::error(kTarget, "File watcher handler failed: {}", e.what());
    } catch (...) {
        log::error(kTarget, "File watcher handler failed");
    }
}

}  // namespace pellix
