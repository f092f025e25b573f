/*
 * Hands out the platform's data directory, as text or opened with the default handler; both
 * functions pass a platform error on unchanged.
 */
#include "services/app_data_dir.h"

#include "fs/text_file.h"

namespace pellix {

std::expected<std::string, std::string> app_data_dir_text(Platform& platform) {
    auto dir = platform.app_data_dir();
    if (!dir)
        return std::unexpected(dir.error());
    return lossy_utf8(dir->string());
}

std::expected<void, std::string> open_app_data_dir(Platform& platform) {
    auto dir = platform.app_data_dir();
    if (!dir)
        return std::unexpected(dir.error());
    std::error_code ec;
    // Must come before opening, since the directory may not exist yet; one already there is no
    // error.
    std::filesystem::create_directories(*dir, ec);
    if (ec)
        return std::unexpected(ec.message());
    return platform.open_path(*dir);
}

}  // namespace pellix
