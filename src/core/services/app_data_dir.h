#pragma once

#include "platform.h"

#include <expected>
#include <string>

namespace pellix {

// The application data directory as text (not created here); undecodable bytes become U+FFFD.
std::expected<std::string, std::string> app_data_dir_text(Platform& platform);

// Creates the application data directory if needed and opens it in the file manager.
std::expected<void, std::string> open_app_data_dir(Platform& platform);

}  // namespace pellix
