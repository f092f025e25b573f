#include "fs/directory_listing.h"

#include "fs/text_file.h"
#include "fs/win/wide_text.h"

#include <windows.h>

namespace pellix {

std::expected<void, std::string> for_each_regular_file(
    const std::string& directory, const std::function<bool(std::string_view)>& visit) {
    std::wstring pattern = win::wide_path(directory);
    if (!pattern.empty() && pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';

    WIN32_FIND_DATAW entry{};
    const HANDLE find =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                           FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)  // an empty directory (not even "." listed)
            return {};
        return std::unexpected(os_error_text(win::errno_from_win32(error)));
    }
    std::expected<void, std::string> result;
    bool stopped = false;
    do {
        // Directories are not files, and reparse points (symbolic links, junctions) are never
        // followed: a link named a.md is not an entity file.
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        if (!visit(win::narrow(entry.cFileName))) {
            stopped = true;
            break;
        }
    } while (::FindNextFileW(find, &entry));
    if (const DWORD error = ::GetLastError(); !stopped && error != ERROR_NO_MORE_FILES)
        result = std::unexpected(os_error_text(win::errno_from_win32(error)));
    ::FindClose(find);
    return result;
}

}  // namespace pellix
