/*
 * Reads a whole file into the caller's string through the Win32 file API and accepts it only as
 * valid UTF-8 within kMaxTextFileBytes. The size is checked before the buffer is allocated and
 * again as data arrives, since the file may change during the read. Failures come back as a
 * TextFileError, and each return after a successful open closes the handle first.
 */
#include "vault/text_file.h"

#include "win/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace pellix {

std::expected<void, TextFileError> read_utf8_file_into(const std::string& path, std::string& data) {
    // Others may go on reading, writing, renaming or deleting the file while we read it.
    const std::wstring wide = win::wide_path(path);
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The error code is taken before GetFileAttributesW is called, which can overwrite it.
        const int err = win::errno_from_win32(::GetLastError());
        // A directory cannot be opened without backup semantics: say what it is.
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (err == EACCES && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return std::unexpected(TextFileError{false, os_error_text(EISDIR)});
        return std::unexpected(TextFileError{err == ENOENT, os_error_text(err)});
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) {
        const int err = win::errno_from_win32(::GetLastError());
        ::CloseHandle(file);
        return std::unexpected(TextFileError{false, os_error_text(err)});
    }

    if (size.QuadPart > 0 && static_cast<std::uint64_t>(size.QuadPart) > kMaxTextFileBytes) {
        ::CloseHandle(file);
        return std::unexpected(text_file_too_large(static_cast<std::uint64_t>(size.QuadPart)));
    }

    // Read at the reported size; a file that grew in the meantime is read on to its end, or
    // until it passes the limit.
    data.resize(static_cast<std::size_t>(size.QuadPart > 0 ? size.QuadPart : 0));
    std::size_t filled = 0;
    char tail[4096];
    // A file reported as 10 bytes is read in place until filled is 10, then the next read goes to
    // tail: 0 bytes means the end, more means the file has grown.
    for (;;) {
        const bool in_place = filled < data.size();
        char* target = in_place ? data.data() + filled : tail;
        const std::size_t room = in_place ? data.size() - filled : sizeof tail;
        DWORD got = 0;
        // ReadFile counts in a DWORD, so one call asks for at most 1 GiB and the loop fetches the
        // rest.
        if (!::ReadFile(file, target, static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30)),
                        &got, nullptr)) {
            const int err = win::errno_from_win32(::GetLastError());
            ::CloseHandle(file);
            return std::unexpected(TextFileError{false, os_error_text(err)});
        }
        if (got == 0)
            break;
        if (!in_place) {
            if (filled + got > kMaxTextFileBytes) {
                ::CloseHandle(file);
                data.clear();
                return std::unexpected(text_file_too_large(filled + got));
            }
            data.resize(filled);
            data.append(tail, got);
        }
        filled += got;
    }
    ::CloseHandle(file);
    // If the file shrank, this cuts off the zero bytes that the first resize left past the data
    // read.
    data.resize(filled);
    if (!is_valid_utf8(data))
        return std::unexpected(TextFileError{false, "stream did not contain valid UTF-8",
                                             TextFileError::Kind::NotUtf8});
    return {};
}

}  // namespace pellix
