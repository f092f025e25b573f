/*
 * Hands a title and body to the platform's notifier and logs the attempt and its outcome. A
 * failure is logged as the bare platform reason, while the caller gets the same reason behind a
 * fixed prefix.
 */
#include "services/notification.h"

#include "log.h"

namespace pellix {

std::expected<void, std::string> send_native_notification(Platform& platform,
                                                          std::string_view title,
                                                          std::string_view body) {
    log::info("pellix::services", "Sending native notification: {}", title);
    auto sent = platform.notify(title, body);
    if (!sent) {
        log::error("pellix::services", "Failed to send native notification: {}", sent.error());
        return std::unexpected("Failed to send notification: " + sent.error());
    }
    log::info("pellix::services", "Native notification sent successfully");
    return {};
}

}  // namespace pellix
