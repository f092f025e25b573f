#include "app/startup.h"

#include "log.h"
#include "services/preferences_store.h"
#include "services/quick_pane.h"

namespace pellix {
namespace {
constexpr std::string_view kTarget = "pellix::startup";
constexpr std::string_view kPackageName = "pellix-desktop";

bool is_set(const std::optional<std::string>& dir) {
    return dir && !dir->empty();
}
}  // namespace

std::expected<void, std::string> run_startup(AppContext& context, const StartupHooks& hooks) {
    log::info(kTarget, "Application starting up");
    log::debug(kTarget, "App handle initialized for package: {}", kPackageName);

    if (hooks.install_shortcuts) {
        if (auto installed = hooks.install_shortcuts(); !installed)
            return std::unexpected(installed.error());
    }

    // The vault's scan starts first: on a large vault it is the longest part of start-up,
    // and it runs on its own thread while the windows and the web engine start.
    const auto prefs = load_preferences_quietly(context.platform);
    if (prefs && is_set(prefs->tasks_dir) && is_set(prefs->projects_dir) &&
        is_set(prefs->areas_dir)) {
        log::info(kTarget, "Initializing vault from preferences: tasks={}, projects={}, areas={}",
                  *prefs->tasks_dir, *prefs->projects_dir, *prefs->areas_dir);
        VaultConfig config{
            .tasks_dir = *prefs->tasks_dir,
            .projects_dir = *prefs->projects_dir,
            .areas_dir = *prefs->areas_dir,
            .ignore = prefs->ignore,
        };
        auto scan = [&vault = context.vault, config = std::move(config)] {
            if (auto initialised = vault.init(config); !initialised)
                log::error(kTarget, "Failed to initialize vault: {}",
                           initialised.error().structural());
        };
        if (hooks.run_vault_scan)
            hooks.run_vault_scan(std::move(scan));
        else
            scan();
    } else {
        log::info(kTarget,
                  "Vault not configured - user needs to set directory paths in preferences");
    }
    const std::string shortcut = prefs && prefs->quick_pane_shortcut
                                     ? *prefs->quick_pane_shortcut
                                     : std::string(kDefaultQuickPaneShortcut);
    log::info(kTarget, "Registering quick pane shortcut: {}", shortcut);
    // A shortcut that cannot be registered must not stop the program: the user fixes it in
    // the settings dialog, which needs a running program.
    if (auto registered = context.quick_pane.register_shortcut(shortcut); !registered)
        log::error(kTarget, "{}", registered.error());

    log::debug(kTarget, "Creating quick pane as standard window");
    if (hooks.create_quick_pane) {
        if (auto created = hooks.create_quick_pane(); !created)
            log::error(kTarget, "Failed to create quick pane: {}", created.error());
        else
            log::info(kTarget, "Quick pane window created (hidden)");
    }

    return {};
}

}  // namespace pellix
