#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <expected>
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

// Applies `fn` to every input on a temporary pool of `workers` threads and returns the
// results in input order. The calling thread takes part and waits for all. Fails only when
// the pool cannot be started, with the system's reason.
template <typename In, typename Fn>
auto parallel_map(const std::vector<In>& inputs, Fn fn, unsigned workers = default_worker_count())
    -> std::expected<std::vector<decltype(fn(inputs.front()))>, std::string> {
    using Out = decltype(fn(inputs.front()));
    std::vector<std::optional<Out>> slots(inputs.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < inputs.size(); i = next.fetch_add(1))
            slots[i].emplace(fn(inputs[i]));
    };
    const std::size_t wanted = std::min<std::size_t>(workers, inputs.size());
    {
        std::vector<std::jthread> pool;
        try {
            for (std::size_t t = 1; t < wanted; ++t)
                pool.emplace_back(work);
        } catch (const std::system_error& e) {
            next.store(inputs.size());  // stop the workers that did start
            return std::unexpected(std::string(e.what()));
        }
        work();
    }  // joins the pool
    std::vector<Out> results;
    results.reserve(slots.size());
    for (auto& slot : slots)
        results.push_back(std::move(*slot));
    return results;
}

}  // namespace pellix
