/*
 * Serves the core on Windows when no desktop shell is present. Folder lookups try an environment
 * variable first and fall back to the shell's known folders, files are deleted through the recycle
 * bin, and events go to the sink given at construction. Operations that need a desktop answer with
 * an error, a null pointer or an empty optional, so callers have to handle each of these.
 */
#include "app_identity.h"
#include "core_platform.h"
#include "fs/utf8_path.h"
#include "fs/win/wide_text.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

namespace pellix {
namespace {

constexpr const char* kNoDesktop = "not available without the desktop shell";

// A folder named by an environment variable, as Windows sets %APPDATA% and %USERPROFILE% for
// every process; a test or a portable setup can point them elsewhere.
std::optional<std::filesystem::path> folder_from_environment(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    // On success the returned length leaves out the terminating zero; when the buffer is too small
    // it is the size needed, zero included. A value of 300 characters gives 301 here, the buffer
    // grows to 301, and the second call returns 300.
    DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length > value.size()) {
        value.resize(length);
        length = ::GetEnvironmentVariableW(name, value.data(), length);
    }
    // Zero covers an unset and an empty variable alike. A length still above the buffer means the
    // value grew between the two calls.
    if (length == 0 || length > value.size())
        return std::nullopt;
    value.resize(length);
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID folder) {
    PWSTR path = nullptr;
    // The shell's buffer has to be released on failure too; freeing a null pointer does nothing.
    if (FAILED(::SHGetKnownFolderPath(folder, 0, nullptr, &path))) {
        ::CoTaskMemFree(path);
        return std::nullopt;
    }
    std::filesystem::path result(path);
    ::CoTaskMemFree(path);
    return result;
}

}  // namespace

CorePlatform::CorePlatform(EventSink events, std::optional<std::filesystem::path> data_dir_override)
    : events_(std::move(events)), data_dir_override_(std::move(data_dir_override)) {}

void CorePlatform::emit_event(std::string_view name, const nlohmann::json& payload) {
    // Without a sink the event is dropped.
    if (events_)
        events_(name, payload);
}

std::expected<std::filesystem::path, std::string> CorePlatform::app_data_dir() {
    // An override is taken as the data directory itself, with no identifier appended; a relative
    // one is resolved against the current directory.
    if (data_dir_override_)
        return std::filesystem::absolute(*data_dir_override_);
    // %APPDATA%\app.pellix.desktop, where the Qt build puts it on Windows too.
    auto roaming = folder_from_environment(L"APPDATA");
    if (!roaming)
        roaming = known_folder(FOLDERID_RoamingAppData);
    if (!roaming)
        return std::unexpected(std::string("unknown application data directory"));
    return *roaming / kAppIdentifier;
}

std::optional<std::filesystem::path> CorePlatform::home_dir() {
    if (auto profile = folder_from_environment(L"USERPROFILE"))
        return profile;
    return known_folder(FOLDERID_Profile);
}

std::expected<TrashedFile, std::string> CorePlatform::move_to_trash(
    const std::filesystem::path& path) {
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::unexpected(std::string("No such file or directory"));
    // SHFileOperationW takes a list ended by an empty name: two terminating zeros.
    std::wstring from = std::filesystem::absolute(path).wstring();
    // This adds one zero and c_str() supplies the other. The string must outlive the call, as
    // pFrom only points into it.
    from.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // FOF_ALLOWUNDO turns the deletion into a move to the recycle bin. The other flags keep
    // dialogs away, so a failure shows only in the result.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    const int result = ::SHFileOperationW(&operation);
    // An aborted operation can still return zero, hence both checks.
    if (result != 0 || operation.fAnyOperationsAborted)
        return std::unexpected(std::string("the recycle bin refused the file"));
    // The recycle bin does not say where it keeps the file, so it is not brought back from there.
    return TrashedFile{};
}

std::expected<void, std::string> CorePlatform::open_path(const std::filesystem::path&) {
    return std::unexpected(std::string(kNoDesktop));
}

std::expected<void, std::string> CorePlatform::notify(std::string_view, std::string_view) {
    return std::unexpected(std::string(kNoDesktop));
}

bool CorePlatform::is_dev_build() const {
#ifdef PELLIX_DEV_BUILD
    return true;
#else
    return false;
#endif
}

WindowHandle* CorePlatform::window(std::string_view) {
    return nullptr;
}

std::expected<ScreenPoint, std::string> CorePlatform::cursor_position() {
    return std::unexpected(std::string(kNoDesktop));
}

std::expected<std::optional<MonitorInfo>, std::string> CorePlatform::monitor_from_point(int, int) {
    return std::unexpected(std::string(kNoDesktop));
}

std::optional<MonitorInfo> CorePlatform::primary_monitor() {
    return std::nullopt;
}

// Null tells callers that there are no shortcuts to register or release.
GlobalShortcuts* CorePlatform::global_shortcuts() {
    return nullptr;
}

}  // namespace pellix
