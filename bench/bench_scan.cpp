// Full scan of a generated vault: the work behind init_vault and refresh_vault.

#include "vault/vault_manager.h"
#include "vault_generator.h"

#include <benchmark/benchmark.h>

#include "log.h"

#include <malloc.h>
#include <unistd.h>
#include <filesystem>

namespace {

// The task count is part of the name, so the 1,000 and 10,000 runs never share a directory. The
// process id keeps parallel runs apart.
std::filesystem::path vault_root(int tasks) {
    auto root = std::filesystem::temp_directory_path() /
                ("pellix-bench-scan-" + std::to_string(::getpid()) + "-" + std::to_string(tasks));
    if (!std::filesystem::exists(root))
        pellix::bench::generate_vault(root, tasks, tasks / 50, 8);
    return root;
}

void BM_InitVault(benchmark::State& state) {
    pellix::log::set_level(pellix::log::Level::Error);
    const int tasks = static_cast<int>(state.range(0));
    const auto root = vault_root(tasks);
    pellix::VaultConfig config{(root / "tasks").string(), (root / "projects").string(),
                               (root / "areas").string(), std::nullopt};
    double heldBytes = 0;
    for (auto _ : state) {
        // Taken before the vault exists and compared while it is still alive, so the difference is
        // what the vault holds after its scan. The last iteration's figure is the one reported.
        const auto before = ::mallinfo2().uordblks;
        pellix::VaultManager vault;
        auto ok = vault.init(config);
        if (!ok)
            state.SkipWithError(ok.error().text().c_str());
        benchmark::DoNotOptimize(ok);
        heldBytes = static_cast<double>(::mallinfo2().uordblks - before);
    }
    state.SetItemsProcessed(state.iterations() * tasks);
    // What the vault keeps in memory once read (the heap in use, not what the allocator holds).
    state.counters["held_bytes_per_task"] = heldBytes / tasks;
    std::filesystem::remove_all(root);
}
// Wall time includes waiting for the disk and work done on other threads, which the CPU time of
// the calling thread would leave out.
BENCHMARK(BM_InitVault)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
