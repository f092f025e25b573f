#pragma once

#include "platform.h"
#include "vault/file_change.h"
#include "vault/vault_manager.h"
#include "vault/watch_backend.h"

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace pellix {

// A change must be quiet this long before it is delivered.
inline constexpr std::chrono::milliseconds kWatchDebounce{100};
// Due changes are looked for this often.
inline constexpr std::chrono::milliseconds kWatchTick{25};

// Turns one debounced batch into at most one `vault-changed` event: errors are logged, batches
// that arrive while the core is writing are dropped, and only paths ending in ".md" count.
class VaultChangeHandler {
  public:
    VaultChangeHandler(Platform& platform, WritingFlag writing)
        : platform_(platform), writing_(std::move(writing)) {}

    // Handles one batch; never throws.
    void operator()(const ChangeBatch& batch) const;

  private:
    Platform& platform_;
    WritingFlag writing_;
};

// Creates a backend given the sinks it reports to (tests pass one that fails).
using WatchBackendFactory =
    std::function<std::expected<std::unique_ptr<WatchBackend>, std::string>(WatchSinks)>;

// Watches the three vault directories, non-recursively, and emits `vault-changed` through the
// platform. Destroying the result stops it.
std::expected<std::unique_ptr<VaultWatcher>, VaultError> start_vault_watcher(
    Platform& platform, WritingFlag writing, const VaultConfig& config,
    const WatchBackendFactory& create_backend = create_watch_backend);

// The watcher starter that VaultManager::init calls.
WatcherStarter make_vault_watcher_starter(Platform& platform);

}  // namespace pellix
