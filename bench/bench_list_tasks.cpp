// list_tasks on a 10,000-task vault as the bridge answers it: the command builds the records
// and the bridge turns them into the JSON text the page receives.

#include "app/app_commands.h"
#include "core_platform.h"
#include "vault/vault_watcher.h"
#include "vault_generator.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>

namespace {

// Sizes the vault for both benchmarks; the fixture derives its project count from it: 10000 / 50 =
// 200.
constexpr int kTasks = 10000;

struct Fixture {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / fmt::format("pellix-bench-list-{}", ::getpid());
    // The order of these members matters: the vault's watcher starter takes the platform and the
    // context refers to both, so each must be built before its users. The event callback does
    // nothing.
    pellix::CorePlatform platform{[](std::string_view, const nlohmann::json&) {}};
    pellix::VaultManager vault{pellix::make_vault_watcher_starter(platform)};
    pellix::AppContext context{platform, vault};
    pellix::CommandRouter router;

    Fixture() {
        // Clears what an earlier process with the same id may have left, since the generator
        // overwrites files but removes none.
        std::filesystem::remove_all(root);
        pellix::bench::generate_vault(root, kTasks, kTasks / 50, 8);
        pellix::register_app_commands(router, context);
        (void)router.dispatch("init_vault", {{"tasksDir", (root / "tasks").string()},
                                             {"projectsDir", (root / "projects").string()},
                                             {"areasDir", (root / "areas").string()}});
        // Must come after init_vault and before the benchmark loops, or the answer timed here
        // would not be the first.
        time_first_answer();
    }
    // The first answer after the scan, as at start-up: nothing of the allocator is warm yet.
    void time_first_answer() {
        const auto start = std::chrono::steady_clock::now();
        auto result = router.dispatch("list_tasks", nlohmann::json::object());
        // Ends the record span and starts the text span, so the two printed times add up to the
        // whole answer.
        const auto built = std::chrono::steady_clock::now();
        const std::string text = pellix::json_text(*result);
        const auto end = std::chrono::steady_clock::now();
        fmt::print("first list_tasks after the scan: records {:.1f} ms, text {:.1f} ms\n",
                   std::chrono::duration<double, std::milli>(built - start).count(),
                   std::chrono::duration<double, std::milli>(end - built).count());
    }
    ~Fixture() { std::filesystem::remove_all(root); }
};

Fixture& fixture() {
    // Built on first use and shared by both benchmarks, so the vault is generated and scanned
    // once. Both call fixture() before their timed loop, which keeps that work out of the results.
    static Fixture f;
    return f;
}

void BM_ListTasksRecords(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto result = f.router.dispatch("list_tasks", nlohmann::json::object());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ListTasksRecords)->Unit(benchmark::kMillisecond);

void BM_ListTasksText(benchmark::State& state) {
    auto& f = fixture();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto result = f.router.dispatch("list_tasks", nlohmann::json::object());
        const std::string text = pellix::json_text(*result);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    // A plain counter, not a rate: the text length of the last answer.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ListTasksText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
