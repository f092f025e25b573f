// Time from another program's write of a task file to the `vault-changed` event, with the
// real inotify watcher, its 100 ms debounce and the re-read of the changed file.

#include "core_platform.h"
#include "vault/vault_watcher.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace {

void BM_OutsideWriteToVaultChanged(benchmark::State& state) {
    const auto root =
        std::filesystem::temp_directory_path() / fmt::format("pellix-bench-watch-{}", ::getpid());
    std::filesystem::remove_all(root);
    for (const char* dir : {"tasks", "projects", "areas"})
        std::filesystem::create_directories(root / dir);

    // The event callback captures these three by reference, so they are declared before the
    // platform and outlive it. The lock guards the event count.
    std::mutex lock;
    std::condition_variable arrived;
    int events = 0;
    pellix::CorePlatform platform([&](std::string_view, const nlohmann::json&) {
        std::lock_guard guard(lock);
        ++events;
        arrived.notify_all();
    });
    // Held by pointer so that the vault can be destroyed before its directories are removed at the
    // end.
    auto vault =
        std::make_unique<pellix::VaultManager>(pellix::make_vault_watcher_starter(platform));
    if (!vault->init({(root / "tasks").string(),
                      (root / "projects").string(),
                      (root / "areas").string(),
                      {}})) {
        state.SkipWithError("watcher failed to start");
        return;
    }

    std::vector<double> millis;
    int n = 0;
    for (auto _ : state) {
        std::unique_lock guard(lock);
        // The count is taken before the write and the lock released during it, so the callback can
        // run at once. An event that arrives before the wait begins still counts, as the predicate
        // compares with this number.
        const int before = events;
        guard.unlock();
        const auto start = std::chrono::steady_clock::now();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the wait. The changing number gives every round a different title.
        std::ofstream(root / "tasks" / "idea.md")
            << fmt::format("---\ntitle: Idea {}\nstatus: inbox\n---\n", n++);
        guard.lock();
        // The predicate keeps a spurious wake-up from ending the round; false means that two
        // seconds passed without an event.
        if (!arrived.wait_for(guard, std::chrono::seconds(2), [&] { return events > before; })) {
            state.SkipWithError("no vault-changed within 2 s");
            break;
        }
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    if (!millis.empty()) {
        std::sort(millis.begin(), millis.end());
        // The upper middle value for an even count: index 20 of 40 samples.
        state.counters["median_ms"] = millis[millis.size() / 2];
        state.counters["max_ms"] = millis.back();
    }
    vault.reset();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_OutsideWriteToVaultChanged)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
