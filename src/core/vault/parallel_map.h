#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace pellix {

// The default pool size: one worker per logical processor.
inline unsigned default_worker_count() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// Calls `fn(i, worker)` for every index below `count` on a temporary pool of `workers`
// threads, `worker` numbering the thread that runs it (0 is the calling thread, which takes
// part and waits for all; every number is below `workers`). Fails only when the pool cannot be
// started, with the system's reason. An exception thrown by `fn` never leaves a worker thread (that
// would end the process): the first one stops the remaining work and is rethrown on the
// calling thread once every worker has finished.
template <typename Fn>
std::expected<void, std::string> parallel_for(std::size_t count, Fn fn,
                                              unsigned workers = default_worker_count()) {
    std::atomic<std::size_t> next{0};
    std::mutex failure_lock;
    std::exception_ptr failure;
    auto work = [&](unsigned worker) {
        try {
            for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1))
                fn(i, worker);
        } catch (...) {
            next.store(count);
            std::lock_guard guard(failure_lock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    const std::size_t wanted = std::min<std::size_t>(workers, count);
    {
        std::vector<std::jthread> pool;
        try {
            for (std::size_t t = 1; t < wanted; ++t)
                pool.emplace_back(work, static_cast<unsigned>(t));
        } catch (const std::system_error& e) {
            next.store(count);  // stop the workers that did start
            return std::unexpected(std::string(e.what()));
        }
        work(0);
    }  // joins the pool
    if (failure)
        std::rethrow_exception(failure);
    return {};
}

// Applies `fn` to every input on a temporary pool (as parallel_for) and returns the results
// in input order.
template <typename In, typename Fn>
auto parallel_map(const std::vector<In>& inputs, Fn fn, unsigned workers = default_worker_count())
    -> std::expected<std::vector<decltype(fn(inputs.front()))>, std::string> {
    using Out = decltype(fn(inputs.front()));
    std::vector<std::optional<Out>> slots(inputs.size());
    if (auto done = parallel_for(
            inputs.size(), [&](std::size_t i, unsigned) { slots[i].emplace(fn(inputs[i])); },
            workers);
        !done)
        return std::unexpected(done.error());
    std::vector<Out> results;
    results.reserve(slots.size());
    for (auto& slot : slots)
        results.push_back(std::move(*slot));
    return results;
}

}  // namespace pellix
