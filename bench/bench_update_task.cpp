// update_task of one field on a 10,000-task vault, through the command router as the UI
// calls it, with the real watcher running. Reports the median and the 99th percentile.

#include "app/app_commands.h"
#include "core_platform.h"
#include "vault/entity_id.h"
#include "vault/vault_watcher.h"
#include "vault_generator.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

constexpr int kTasks = 10000;

// A generated vault of `tasks` task files in a fresh temporary directory.
std::filesystem::path make_vault(int tasks) {
    const auto root =
        std::filesystem::temp_directory_path() / fmt::format("pellix-bench-update-{}", ::getpid());
    std::filesystem::remove_all(root);
    pellix::bench::generate_vault(root, tasks, tasks / 50, 8);
    return root;
}

// Sorts its own copy and takes the value at the truncated rank, without interpolation. For 2000
// values, p = 0.5 gives 0.5 * 1999 = 999.5, so index 999, and p = 0.99 gives index 1979. The list
// must not be empty, because size() - 1 would wrap around.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[index];
}

// The platform, vault and router are locals here so that they are destroyed on return, in reverse
// order: the vault goes before the platform its watcher starter was given.
void run_updates(benchmark::State& state, const std::filesystem::path& root) {
    pellix::CorePlatform platform([](std::string_view, const nlohmann::json&) {});
    pellix::VaultManager vault(pellix::make_vault_watcher_starter(platform));
    pellix::AppContext context{platform, vault};
    pellix::CommandRouter router;
    pellix::register_app_commands(router, context);
    const auto init = router.dispatch("init_vault", {{"tasksDir", (root / "tasks").string()},
                                                     {"projectsDir", (root / "projects").string()},
                                                     {"areasDir", (root / "areas").string()}});
    if (!init) {
        state.SkipWithError("init_vault failed");
        return;
    }
    std::vector<std::string> ids;
    // Ids are computed from the paths, not asked of the vault, so the directory and the file name
    // pattern must match what the generator wrote: i = 42 gives task-00042.md.
    for (int i = 0; i < kTasks; ++i)
        ids.push_back(pellix::entity_id_for_path(
            (root / "tasks" / fmt::format("task-{:05}.md", i)).string()));

    std::vector<double> micros;
    std::size_t n = 0;
    for (auto _ : state) {
        // Built before the clock starts, so only the dispatch is timed. Each round moves on to the
        // next id, and the status alternates: even rounds write in-progress, odd ones ready.
        const nlohmann::json args = {
            {"update", {{"id", ids[n % ids.size()]}, {"status", n % 2 ? "ready" : "in-progress"}}}};
        // Each call is timed on its own because the percentiles need single samples, which the
        // library's average does not give.
        const auto start = std::chrono::steady_clock::now();
        auto result = router.dispatch("update_task", args);
        const auto end = std::chrono::steady_clock::now();
        if (!result) {
            state.SkipWithError("update_task failed");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++n;
    }
    // A failure in the first round leaves no samples, and percentile needs at least one.
    if (!micros.empty()) {
        state.counters["median_us"] = percentile(micros, 0.5);
        state.counters["p99_us"] = percentile(micros, 0.99);
    }
}

void BM_UpdateTaskOneField(benchmark::State& state) {
    const auto root = make_vault(kTasks);
    run_updates(state, root);  // the vault and its watcher are gone before the files go
    std::filesystem::remove_all(root);
}
// The fixed count spares trial runs, each of which would generate the vault again. With 2000
// rounds and 10,000 ids no task is updated twice, and 20 samples lie above the 99th percentile
// index.
BENCHMARK(BM_UpdateTaskOneField)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
