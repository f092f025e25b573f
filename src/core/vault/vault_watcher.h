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

// Hands each debounced batch to the manager, which re-reads the changed files, and emits
// `vault-changed` with the new revision when the maps changed. Errors are logged. The app's
// own writes announce nothing: their files read back equal to what the writer put in the maps.
class VaultChangeHandler {
  public:
    VaultChangeHandler(Platform& platform, VaultManager& vault)
        : platform_(platform), vault_(vault) {}

    // Handles one batch; never throws.
    void operator()(const ChangeBatch& batch) const;

  private:
    Platform& platform_;
    VaultManager& vault_;
};

// Creates a backend given the sinks it reports to (tests pass one that fails).
using WatchBackendFactory =
    std::function<std::expected<std::unique_ptr<WatchBackend>, std::string>(WatchSinks)>;

// Watches the three vault directories, non-recursively, keeps the manager's maps in step and
// emits `vault-changed` through the platform. Destroying the result stops it.
std::expected<std::unique_ptr<VaultWatcher>, VaultError> start_vault_watcher(
    Platform& platform, VaultManager& vault, const VaultConfig& config,
    const WatchBackendFactory& create_backend = create_watch_backend);

// The watcher starter that VaultManager::init calls.
WatcherStarter make_vault_watcher_starter(Platform& platform);

}  // namespace pellix
