// list_occurrences on a 10,000-task vault of which 1,000 tasks repeat (daily, weekly, monthly,
// every few days from completion, some with COUNT or UNTIL), anchored in 2025 so that each
// expansion walks from its anchor up to the asked range: a week, and the six weeks of a month.

#include "app/app_commands.h"
#include "core_platform.h"
#include "vault_generator.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>
#include <array>
#include <filesystem>
#include <fstream>

namespace {

// Total size of the vault, repeating tasks included: the generator writes 10,000 - 1,000 = 9,000
// and the fixture adds the rest.
constexpr int kTasks = 10000;
constexpr int kRepeating = 1000;

// Task i takes rule i % 8, so 1,000 tasks give each rule 125 files.
constexpr std::array kRules{
    "FREQ=DAILY",
    "FREQ=WEEKLY;BYDAY=SA",
    "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR",
    "FREQ=MONTHLY;BYMONTHDAY=1",
    "FREQ=MONTHLY;BYDAY=-1FR",
    "FREQ=DAILY;INTERVAL=3",
    "FREQ=WEEKLY;COUNT=200",
    "FREQ=DAILY;UNTIL=20271231",
};

// Member order matters: `context` binds references to `platform` and `vault`, so both must be
// declared before it. Destruction runs in reverse, so the router and its handlers go before the
// objects they reach.
struct Fixture {
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 fmt::format("pellix-bench-occurrences-{}", ::getpid());
    pellix::CorePlatform platform{[](std::string_view, const nlohmann::json&) {}};
    pellix::VaultManager vault;
    pellix::AppContext context{platform, vault};
    pellix::CommandRouter router;

    Fixture() {
        // Clears what an earlier process with the same id may have left, which would otherwise add
        // to the task count.
        std::filesystem::remove_all(root);
        pellix::bench::generate_vault(root, kTasks - kRepeating, kTasks / 50, 8);
        for (int i = 0; i < kRepeating; ++i) {
            std::ofstream out(root / "tasks" / fmt::format("repeating-{:05}.md", i));
            // Days stop at 28 so that each date exists in its month. For i = 30 the task is
            // scheduled 2025-07-03, takes rule 6 (weekly, COUNT=200) and repeats from completion.
            out << fmt::format(
                "---\ntitle: Repeating {}\nstatus: ready\nscheduled: 2025-{:02}-{:02}\n"
                "recurrence: {}\n{}---\n",
                i, 1 + i % 12, 1 + i % 28, kRules[i % kRules.size()],
                i % 5 == 0 ? "recurrence-from: completion\n" : "");
        }
        pellix::register_app_commands(router, context);
        (void)router.dispatch("init_vault", {{"tasksDir", (root / "tasks").string()},
                                             {"projectsDir", (root / "projects").string()},
                                             {"areasDir", (root / "areas").string()}});
    }
    ~Fixture() { std::filesystem::remove_all(root); }
};

Fixture& fixture() {
    // Built on the first call and shared by both benchmarks; `occurrences` asks for it before its
    // timed loop, so writing and scanning the vault is not measured.
    static Fixture f;
    return f;
}

void occurrences(benchmark::State& state, const char* from, const char* to) {
    auto& f = fixture();
    std::size_t tasks = 0;
    for (auto _ : state) {
        auto result = f.router.dispatch("list_occurrences",
                                        {{"from", from}, {"to", to}, {"today", "2027-01-04"}});
        // An error answer counts as 0, so a failed command shows up in the counter instead of
        // passing for a fast run.
        tasks = result ? result->size() : 0;
        benchmark::DoNotOptimize(result);
    }
    state.counters["tasks"] = static_cast<double>(tasks);
}

void BM_OccurrencesWeek(benchmark::State& state) {
    occurrences(state, "2027-01-04", "2027-01-10");
}
BENCHMARK(BM_OccurrencesWeek)->Unit(benchmark::kMillisecond);

void BM_OccurrencesMonthGrid(benchmark::State& state) {
    // 42 days with both ends counted: 4 in December, 31 in January and 7 in February.
    occurrences(state, "2026-12-28", "2027-02-07");
}
BENCHMARK(BM_OccurrencesMonthGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
