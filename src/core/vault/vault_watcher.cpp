/*
 * Turns raw file changes into updates of the vault manager and a `vault-changed` event. A backend
 * reports through two sinks into a debouncer, which passes finished batches to the handler; the
 * handler applies them and emits the event only if the manager says there is something to
 * announce. Start-up has a fixed order, since the backend needs sinks that point into the watcher:
 * build the watcher, create the backend, attach it, then watch each directory.
 */
#include "vault/vault_watcher.h"

#include "log.h"
#include "vault/change_debouncer.h"

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::watcher";

// The debouncer and the backend feeding it; the backend stops first.
class DebouncedVaultWatcher : public VaultWatcher {
  public:
    explicit DebouncedVaultWatcher(VaultChangeHandler handler)
        : debouncer_(kWatchDebounce, kWatchTick, std::move(handler)) {}

    // Both sinks capture `this`, so the watcher must keep its address once they are handed out;
    // the unique_ptr that holds it sees to that.
    WatchSinks sinks() {
        return {
            .on_change = [this](FileChange change) { debouncer_.add(std::move(change)); },
            .on_error = [this](std::string error) { debouncer_.add_error(std::move(error)); },
        };
    }

    // Must come before backend() or recheck(), which dereference the pointer without a check.
    void attach(std::unique_ptr<WatchBackend> backend) { backend_ = std::move(backend); }
    WatchBackend& backend() { return *backend_; }
    void recheck() override { backend_->recheck(); }

  private:
    // Members are destroyed in reverse order, so the debouncer must stay declared above the
    // backend that calls into it.
    ChangeDebouncer debouncer_;
    std::unique_ptr<WatchBackend> backend_;
};

}  // namespace

void VaultChangeHandler::operator()(const ChangeBatch& batch) const {
    try {
        if (!batch.errors.empty()) {
            for (const std::string& error : batch.errors)
                log::warn(kTarget, "File watcher error: {}", error);
            return;
        }
        const AppliedChanges applied = vault_.apply_changes(batch.changes);
        if (!applied.announce)
            return;
        log::debug(kTarget, "Vault files changed, emitting vault-changed event (revision {})",
                   applied.revision);
        // The manager already holds the changes here, so a failed emit gets its own message and is
        // not logged as a failed apply.
        try {
            platform_.emit_event("vault-changed", {{"revision", applied.revision}});
        } catch (const std::exception& e) {
            log::error(kTarget, "Failed to emit vault-changed event: {}", e.what());
        }
    } catch (const std::exception& e) {
        // A watcher thread must not die of a failed read; the next change or rescan mends it.
        try {
            log::error(kTarget, "Failed to apply file changes: {}", e.what());
        } catch (...) {
        }
    } catch (...) {
        // Logging itself failed; a watcher thread must not die of it.
    }
}

std::expected<std::unique_ptr<VaultWatcher>, VaultError> start_vault_watcher(
    Platform& platform, VaultManager& vault, const VaultConfig& config,
    const WatchBackendFactory& create_backend) {
    auto watcher = std::make_unique<DebouncedVaultWatcher>(VaultChangeHandler(platform, vault));
    auto backend = create_backend(watcher->sinks());
    if (!backend)
        return std::unexpected(
            VaultError::watcher("Failed to create file watcher: " + backend.error()));
    watcher->attach(std::move(*backend));
    for (const std::string* directory :
         {&config.tasks_dir, &config.projects_dir, &config.areas_dir}) {
        log::debug(kTarget, "Watching directory: {}", *directory);
        // Returning early destroys the watcher, and with it the backend and the directories
        // already attached: either all three are watched or none.
        if (auto attached = watcher->backend().watch(*directory); !attached)
            return std::unexpected(VaultError::watcher(
                fmt::format("Failed to watch directory {}: {}", *directory, attached.error())));
    }
    return std::unique_ptr<VaultWatcher>(std::move(watcher));
}

WatcherStarter make_vault_watcher_starter(Platform& platform) {
    // The platform is captured by reference and must outlive both the starter and the watchers it
    // starts.
    return [&platform](const VaultConfig& config, VaultManager& vault) {
        return start_vault_watcher(platform, vault, config);
    };
}

}  // namespace pellix
