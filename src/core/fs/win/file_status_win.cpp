/*
 * Answers questions about a path from its Windows attributes, without opening the file, and
 * deletes files. The queries look at the entry itself, so a symbolic link is described as a link
 * and not as its target. A failed lookup of any cause reads as false or nullopt, so a missing path
 * and an inaccessible one look the same.
 */
#include "fs/file_status.h"

#include "fs/win/wide_text.h"

#include <windows.h>

namespace pellix {
namespace {

bool attributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    return ::GetFileAttributesExW(win::wide_path(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

}  // namespace

bool is_directory_path(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return attributes(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The same two attributes make for_each_regular_file skip an entry, so both agree on what counts
// as a file.
bool is_plain_file_entry(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return attributes(path, data) &&
           (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool path_entry_exists(const std::string& path) {
    return ::GetFileAttributesW(win::wide_path(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<mode_t> existing_file_mode(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!attributes(path, data))
        return std::nullopt;
    // Windows has no permission bits; a read-only file is the nearest thing.
    return static_cast<mode_t>((data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666);
}

std::optional<std::int64_t> modified_seconds(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!attributes(path, data))
        return std::nullopt;
    // FILETIME counts 100 ns ticks from 1601-01-01.
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    // Dividing before subtracting rounds down even before 1970: half a second earlier gives
    // 11,644,473,599 whole seconds, hence -1.
    constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
    const std::int64_t ticks =
        (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    return ticks / kTicksPerSecond - kSecondsFrom1601To1970;
}

int remove_file_path(const std::string& path) {
    return ::DeleteFileW(win::wide_path(path).c_str()) ? 0
                                                       : win::errno_from_win32(::GetLastError());
}

}  // namespace pellix
