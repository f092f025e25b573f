/*
 * Reads whole files into memory as checked UTF-8 text and reports each failure as a TextFileError.
 * On POSIX, both path readers open a descriptor, vet it with fstat and hand it to read_to_end,
 * which applies the size limit and then is_valid_utf8. Type, size and stamp come from the open
 * descriptor and not from the path, so they describe the file whose bytes are read, even if the
 * name is moved meanwhile. The functions at the end reuse the same validator to step through text
 * that may be malformed.
 */
#include "fs/text_file.h"

#include <fmt/format.h>

#ifndef _WIN32
#include "fs/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace pellix {

std::string os_error_text(int error_number) {
    return fmt::format("{} (os error {})", std::strerror(error_number), error_number);
}

// Decodes each sequence and checks the resulting value, because the bit patterns alone would let
// overlong forms and surrogates through. Empty input is valid.
bool is_valid_utf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // Fast path over ASCII, eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t chunk;
            // memcpy because s + i need not be aligned for a 64-bit load. A set top bit anywhere
            // in the chunk means a non-ASCII byte, and i stays put so that the code below decodes
            // from there.
            std::memcpy(&chunk, s + i, 8);
            if (chunk & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        // The fast path can consume the input exactly, as with 16 ASCII bytes, and s[i] would then
        // lie past the end.
        if (i >= n)
            break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0)
            len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            len = 4, cp = c & 0x07;
        else
            return false;
        // A sequence cut off by the end of the input is malformed; this also keeps the loop below
        // within bounds.
        if (i + len > n)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends
            // as 0x20AC, the euro sign.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Reject overlong forms, surrogates and values past U+10FFFF.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += len;
    }
    return true;
}

TextFileError text_file_too_large(std::uint64_t size) {
    return TextFileError{
        false,
        fmt::format("file is too large ({} bytes; the limit is {} bytes)", size, kMaxTextFileBytes),
        TextFileError::Kind::TooLarge};
}

#ifndef _WIN32  // the Windows readers are in win/text_file_win.cpp
namespace {

FileStamp stamp_from(const struct stat& st) {
    return FileStamp{
        static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
        static_cast<std::uint64_t>(st.st_size > 0 ? st.st_size : 0),
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
        static_cast<std::uint32_t>(st.st_mode & 07777)};
}

const char* file_type_name(mode_t mode) {
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "a special file";
}

TextFileError not_regular(const char* what) {
    return TextFileError{false, fmt::format("not a regular file ({})", what),
                         TextFileError::Kind::NotRegular};
}

// Reads the open file to its end: straight into the string at the size fstat reports; a file
// that grew in the meantime is read on through a small buffer until the end, or until it
// passes the limit. The first read asks for one byte more than that size: when it brings
// exactly the size, it has met the end, and the read that would only say so is spared.
std::expected<void, TextFileError> read_to_end(int fd, const struct stat& st, std::string& data) {
    // Refused before the buffer is sized, so a huge file costs no allocation.
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > kMaxTextFileBytes)
        return std::unexpected(text_file_too_large(static_cast<std::uint64_t>(st.st_size)));
    const std::size_t stated = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0);
    // For a stated size of 5 the first read asks for 6 bytes. Getting 5 ends the loop at once;
    // getting 6 shows that the file grew, and reading goes on through tail.
    data.resize(stated + 1);
    std::size_t filled = 0;
    char tail[4096];
    for (;;) {
        const bool in_place = filled < data.size();
        char* target = in_place ? data.data() + filled : tail;
        const std::size_t room = in_place ? data.size() - filled : sizeof tail;
        const ssize_t got = ::read(fd, target, room);
        if (got < 0) {
            // A signal interrupted the read before any data arrived; nothing is lost by asking
            // again.
            if (errno == EINTR)
                continue;
            return std::unexpected(TextFileError{false, os_error_text(errno)});
        }
        if (got == 0)
            break;
        if (!in_place) {
            // Tested before the append, with the new bytes counted in, so a file that keeps
            // growing cannot keep the loop running.
            if (filled + static_cast<std::size_t>(got) > kMaxTextFileBytes) {
                data.clear();
                return std::unexpected(text_file_too_large(filled + static_cast<std::size_t>(got)));
            }
            data.resize(filled);
            data.append(tail, static_cast<std::size_t>(got));
        }
        const bool first = filled == 0;
        filled += static_cast<std::size_t>(got);
        if (first && filled == stated)
            break;
    }
    // Drops the spare byte, and more if the file shrank after fstat.
    data.resize(filled);
    if (!is_valid_utf8(data))
        return std::unexpected(TextFileError{false, "stream did not contain valid UTF-8",
                                             TextFileError::Kind::NotUtf8});
    return {};
}

}  // namespace

// Unlike read_entity_file_into, this follows links and turns away only directories by type.
std::expected<void, TextFileError> read_utf8_file_into(const std::string& path, std::string& data) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        // Saved at once, since later calls may overwrite errno.
        const int err = errno;
        return std::unexpected(TextFileError{err == ENOENT, os_error_text(err)});
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return std::unexpected(TextFileError{false, os_error_text(errno)});
    // Opening a directory read-only succeeds on POSIX, so it has to be caught here.
    if (S_ISDIR(st.st_mode))
        return std::unexpected(TextFileError{false, os_error_text(EISDIR)});
    return read_to_end(fd.get(), st, data);
}

std::optional<FileStamp> stamp_of_open_file(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return stamp_from(st);
}

std::expected<void, TextFileError> read_open_file(int fd, std::string& data, FileStamp* stamp) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::unexpected(TextFileError{false, os_error_text(errno)});
    if (S_ISDIR(st.st_mode))
        return std::unexpected(TextFileError{false, os_error_text(EISDIR)});
    if (!S_ISREG(st.st_mode))
        return std::unexpected(not_regular(file_type_name(st.st_mode)));
    // Filled in before the bytes are read, so it is set even when the read then fails.
    if (stamp)
        *stamp = stamp_from(st);
    return read_to_end(fd, st, data);
}

std::expected<void, TextFileError> read_entity_file_into(const std::string& path, std::string& data,
                                                         FileStamp* stamp) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, holding the
    // command thread and the write lock with it. It changes nothing for a regular file.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) {
        const int err = errno;
        // With O_NOFOLLOW, a link as the last path component fails with ELOOP. There is no
        // descriptor to fstat, so the link type is supplied by hand.
        if (err == ELOOP)
            return std::unexpected(not_regular(file_type_name(S_IFLNK)));
        return std::unexpected(TextFileError{err == ENOENT, os_error_text(err)});
    }
    return read_open_file(fd.get(), data, stamp);
}
#endif

std::expected<std::string, TextFileError> read_utf8_file(const std::string& path) {
    std::string data;
    if (auto read = read_utf8_file_into(path, data); !read)
        return std::unexpected(read.error());
    return data;
}

}  // namespace pellix

namespace pellix {

// Requires i to be below bytes.size(). The lead byte gives only a candidate length, and
// is_valid_utf8 judges that slice. A stray continuation byte keeps length 1 and fails there.
std::optional<std::size_t> utf8_sequence_at(std::string_view bytes, std::size_t i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t len = 1;
    if (c >= 0xC0 && c < 0xE0)
        len = 2;
    else if (c >= 0xE0 && c < 0xF0)
        len = 3;
    else if (c >= 0xF0 && c < 0xF8)
        len = 4;
    if (i + len <= bytes.size() && is_valid_utf8(bytes.substr(i, len)))
        return len;
    return std::nullopt;
}

// Replacement goes byte by byte: in 61 E2 82 7A the cut-off sequence E2 82 yields two U+FFFD
// between "a" and "z".
std::string lossy_utf8(std::string_view bytes) {
    if (is_valid_utf8(bytes))
        return std::string(bytes);
    std::string out;
    // A replaced byte grows from one byte to three, so the extra 8 cover four of them before the
    // string must grow.
    out.reserve(bytes.size() + 8);
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (const auto len = utf8_sequence_at(bytes, i)) {
            out.append(bytes.substr(i, *len));
            i += *len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace pellix
