/*
 * Converts text, paths and error codes between the core's UTF-8 and errno conventions and those of
 * Win32. Paths go through wide_path, built on widen, before a system call; names and messages come
 * back through narrow. Failures pass through errno_from_win32, whose groups decide how callers
 * such as open_failure react.
 */
#include "fs/win/wide_text.h"

#include <fmt/format.h>

#include <windows.h>

#include <cerrno>

namespace pellix::win {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty())
        return {};
    // The first call only measures, the second fills. The length is given explicitly, so the view
    // needs no terminator and none is counted: the two UTF-8 bytes of "é" give a size of 1.
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                          nullptr, nullptr);
    return out;
}

std::wstring wide_path(std::string_view utf8) {
    std::wstring path = widen(utf8);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

int errno_from_win32(unsigned long error) {
    switch (error) {
        // Callers treat ENOENT as a file that is gone, so a code added to this group turns its
        // failure into a missing file.
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        default:
            return EIO;
    }
}

std::string win32_error_text(unsigned long error) {
    wchar_t* buffer = nullptr;
    // The system allocates the message and stores its address in `buffer`, hence the cast and the
    // LocalFree below. Inserts are ignored because no arguments are passed for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length ? narrow(std::wstring_view(buffer, length)) : std::string();
    if (buffer)
        ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (text.empty())
        text = "unknown error";
    return fmt::format("{} (os error {})", text, error);
}

}  // namespace pellix::win
