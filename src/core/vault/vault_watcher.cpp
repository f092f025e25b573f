#include "vault/vault_watcher.h"

#include "log.h"
#include "utf8_path.h"
#include "vault/change_debouncer.h"
#include "vault/scanner.h"

#include <filesystem>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::vault::watcher";

bool names_markdown_file(const std::string& path) {
    return has_markdown_extension(path_to_utf8(path_from_utf8(path).filename()));
}

// The debouncer and the backend feeding it; the backend stops first.
class DebouncedVaultWatcher : public VaultWatcher {
  public:
    explicit DebouncedVaultWatcher(VaultChangeHandler handler)
        : debouncer_(kWatchDebounce, kWatchTick, std::move(handler)) {}

    WatchSinks sinks() {
        return {
            .on_change = [this](FileChange change) { debouncer_.add(std::move(change)); },
            .on_error = [this](std::string error) { debouncer_.add_error(std::move(error)); },
        };
    }

    void attach(std::unique_ptr<WatchBackend> backend) { backend_ = std::move(backend); }
    WatchBackend& backend() { return *backend_; }

  private:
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
        if (writing_->load()) {
            log::debug(kTarget, "Ignoring file event (we're writing)");
            return;
        }
        for (const FileChange& change : batch.changes) {
            for (const std::string& path : change.paths) {
                if (change.kind != FileChange::Kind::Returned && !names_markdown_file(path))
                    continue;
                log::debug(kTarget, "Vault files changed, emitting vault-changed event");
                try {
                    platform_.emit_event("vault-changed", nullptr);
                } catch (const std::exception& e) {
                    log::error(kTarget, "Failed to emit vault-changed event: {}", e.what());
                }
                return;
            }
        }
    } catch (...) {
        // Logging itself failed; a watcher thread must not die of it.
    }
}

std::expected<std::unique_ptr<VaultWatcher>, VaultError> start_vault_watcher(
    Platform& platform, WritingFlag writing, const VaultConfig& config,
    const WatchBackendFactory& create_backend) {
    auto watcher =
        std::make_unique<DebouncedVaultWatcher>(VaultChangeHandler(platform, std::move(writing)));
    auto backend = create_backend(watcher->sinks());
    if (!backend)
        return std::unexpected(
            VaultError::watcher("Failed to create file watcher: " + backend.error()));
    watcher->attach(std::move(*backend));
    for (const std::string* directory :
         {&config.tasks_dir, &config.projects_dir, &config.areas_dir}) {
        log::debug(kTarget, "Watching directory: {}", *directory);
        if (auto attached = watcher->backend().watch(*directory); !attached)
            return std::unexpected(VaultError::watcher(
                fmt::format("Failed to watch directory {}: {}", *directory, attached.error())));
    }
    return std::unique_ptr<VaultWatcher>(std::move(watcher));
}

WatcherStarter make_vault_watcher_starter(Platform& platform) {
    return [&platform](const VaultConfig& config, const WritingFlag& writing) {
        return start_vault_watcher(platform, writing, config);
    };
}

}  // namespace pellix
