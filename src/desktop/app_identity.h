#pragma once

namespace pellix {

// The application's declared identity, shared by the shell and the headless driver.
inline constexpr const char* kProductName = "Pellix Desktop";
inline constexpr const char* kAppIdentifier = "app.pellix.desktop";
inline constexpr const char* kAppVersion = PELLIX_VERSION;

// Sets the Qt application name so that standard paths resolve to the identifier's
// directories (~/.local/share/app.pellix.desktop, honouring XDG_DATA_HOME).
void apply_app_identity();

}  // namespace pellix
