#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pellix {

// The core keeps paths as UTF-8 text. These convert at the boundary to the system's path
// type: on Windows a path built from a narrow string would be read in the ANSI code page and
// mangle every name outside ASCII.
inline std::filesystem::path path_from_utf8(std::string_view text) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(text);
#endif
}

inline std::string path_to_utf8(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

}  // namespace pellix
