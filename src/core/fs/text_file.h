#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace pellix {

// Why a text file could not be read.
struct TextFileError {
    // What kept the file from being read, for callers that must tell the cases apart.
    enum class Kind { System, NotUtf8, TooLarge, NotRegular };
    bool not_found = false;
    std::string message;  // the system's error text, or the UTF-8 complaint
    Kind kind = Kind::System;
};

// The largest text file read, 64 MiB: far above any real task, setting or recovery file, and
// small enough that reading one whole cannot exhaust memory. Larger files are refused unread.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} << 20;

// The error for a file past kMaxTextFileBytes, naming its size.
TextFileError text_file_too_large(std::uint64_t size);

// Reads a whole file that must be valid UTF-8 and at most kMaxTextFileBytes long.
std::expected<std::string, TextFileError> read_utf8_file(const std::string& path);

// The same into a caller's buffer, whose capacity is reused.
std::expected<void, TextFileError> read_utf8_file_into(const std::string& path, std::string& out);

// What a file was when it was read: enough to tell later whether a name still holds that file
// with those bytes. On Windows `device` is the volume serial number and `inode` the file index.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    std::uint32_t mode = 0;  // permission bits
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Reads a vault entity file. A symbolic link is not followed and a FIFO or device is never
// waited on: only a regular file is read, anything else fails with Kind::NotRegular. `stamp`,
// when given, receives what the opened file was, taken from the same open handle as the bytes.
std::expected<void, TextFileError> read_entity_file_into(const std::string& path, std::string& out,
                                                         FileStamp* stamp = nullptr);

#ifndef _WIN32
// Reads the regular file open on `fd` from its current offset to its end, with the same
// checks as read_entity_file_into; the descriptor stays open.
std::expected<void, TextFileError> read_open_file(int fd, std::string& out,
                                                  FileStamp* stamp = nullptr);

// The stamp of the file open on `fd` (any type), or nothing when fstat fails.
std::optional<FileStamp> stamp_of_open_file(int fd);
#endif

// Returns true when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Returns the system's text for an errno value, e.g. "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

}  // namespace pellix

namespace pellix {

// Returns the length of the well-formed UTF-8 sequence that starts at byte `i`, or nothing
// when the byte there starts none.
std::optional<std::size_t> utf8_sequence_at(std::string_view bytes, std::size_t i);

// Returns the text with every malformed UTF-8 sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace pellix
