#pragma once

#include <string>
#include <string_view>

namespace pellix::win {

// UTF-8 to UTF-16 and back, for the wide Win32 calls. Malformed input becomes U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// A path for the wide file APIs: forward slashes become backslashes.
std::wstring wide_path(std::string_view utf8);

// The errno value closest to a Win32 error code, so that callers share one error vocabulary.
int errno_from_win32(unsigned long error);

// The system's message for a Win32 error code, e.g. "Access is denied. (os error 5)".
std::string win32_error_text(unsigned long error);

}  // namespace pellix::win
