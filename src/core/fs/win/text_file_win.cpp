/*
 * Reads whole files into a caller's buffer through Win32 handles and checks size and encoding on
 * the way. The two public readers differ in how they open: read_utf8_file_into follows links,
 * while read_entity_file_into opens the entry itself and refuses links and devices. Both then hand
 * the open handle to read_to_end, and Win32 errors become TextFileError by way of errno values.
 * After a failure the buffer may hold partial or rejected bytes, so its content counts only on
 * success.
 */
#include "fs/text_file.h"

#include "fs/win/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace pellix {
namespace {

// Others may go on reading, writing, renaming or deleting the file while we read it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes the handle when the read ends, whichever way.
struct HandleCloser {
    // The destructor closes without a check, so a closer is made only after the handle was
    // compared with INVALID_HANDLE_VALUE.
    HANDLE handle;
    ~HandleCloser() { ::CloseHandle(handle); }
};

TextFileError open_failure(const std::wstring& wide) {
    // Taken first, because the attribute query below can overwrite the thread's last error.
    const int err = win::errno_from_win32(::GetLastError());
    // A directory cannot be opened without backup semantics: say what it is.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (err == EACCES && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TextFileError{false, os_error_text(EISDIR)};
    // Only ENOENT sets not_found, which replace_file_if_unchanged reports as Missing instead of
    // Changed.
    return TextFileError{err == ENOENT, os_error_text(err)};
}

// Reads the open file at its reported size; a file that grew in the meantime is read on to
// its end, or until it passes the limit.
std::expected<void, TextFileError> read_to_end(HANDLE file, std::uint64_t size, std::string& data) {
    // The limit is tested before the resize, so a file reported as too large costs no allocation.
    if (size > kMaxTextFileBytes)
        return std::unexpected(text_file_too_large(size));
    data.resize(static_cast<std::size_t>(size));
    std::size_t filled = 0;
    char tail[4096];
    for (;;) {
        // Bytes go straight into the buffer until the reported size is reached, then into `tail`.
        // With 10 bytes reported and 5,000 present, the reads can give 10, 4,096, 894 and 0; a
        // file of exactly the reported size still needs that last empty read to show its end.
        const bool in_place = filled < data.size();
        char* target = in_place ? data.data() + filled : tail;
        const std::size_t room = in_place ? data.size() - filled : sizeof tail;
        DWORD got = 0;
        if (!::ReadFile(file, target, static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30)),
                        &got, nullptr))
            return std::unexpected(
                TextFileError{false, os_error_text(win::errno_from_win32(::GetLastError()))});
        if (got == 0)
            break;
        if (!in_place) {
            // Growth is checked before appending, so the buffer never holds more than the limit.
            if (filled + got > kMaxTextFileBytes) {
                data.clear();
                return std::unexpected(text_file_too_large(filled + got));
            }
            data.resize(filled);
            data.append(tail, got);
        }
        filled += got;
    }
    // A file that shrank leaves unfilled zero bytes at the end of the buffer; they are cut here,
    // before the UTF-8 check would accept them as text.
    data.resize(filled);
    if (!is_valid_utf8(data))
        return std::unexpected(TextFileError{false, "stream did not contain valid UTF-8",
                                             TextFileError::Kind::NotUtf8});
    return {};
}

}  // namespace

std::expected<void, TextFileError> read_utf8_file_into(const std::string& path, std::string& data) {
    const std::wstring wide = win::wide_path(path);
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::unexpected(open_failure(wide));
    HandleCloser closer{file};
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size))
        return std::unexpected(
            TextFileError{false, os_error_text(win::errno_from_win32(::GetLastError()))});
    return read_to_end(file, static_cast<std::uint64_t>(size.QuadPart > 0 ? size.QuadPart : 0),
                       data);
}

std::expected<void, TextFileError> read_entity_file_into(const std::string& path, std::string& data,
                                                         FileStamp* stamp) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of what it points to, so that
    // it can be refused below.
    const std::wstring wide = win::wide_path(path);
    const HANDLE file =
        ::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::unexpected(open_failure(wide));
    HandleCloser closer{file};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return std::unexpected(
            TextFileError{false, os_error_text(win::errno_from_win32(::GetLastError()))});
    // A directory is reported as EISDIR under the default Kind::System; NotRegular is left for
    // links and devices.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return std::unexpected(TextFileError{false, os_error_text(EISDIR)});
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        ::GetFileType(file) != FILE_TYPE_DISK)
        return std::unexpected(TextFileError{false, "not a regular file (a link or device)",
                                             TextFileError::Kind::NotRegular});
    const std::uint64_t size =
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (stamp) {
        // FILETIME counts 100 ns ticks.
        const std::int64_t ticks =
            (static_cast<std::int64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
            info.ftLastWriteTime.dwLowDateTime;
        *stamp = FileStamp{
            info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, size,
            ticks * 100, (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0666u};
    }
    return read_to_end(file, size, data);
}

}  // namespace pellix
