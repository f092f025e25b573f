/*
 * Sends a notification through the platform, with or without buttons. Both overloads log the title
 * before the call, then pass the platform's result through one helper that logs the outcome and
 * words the error for the caller.
 */
#include "services/notification.h"

#include "log.h"

namespace pellix {

namespace {

std::expected<void, std::string> logged(std::expected<void, std::string> sent) {
    if (!sent) {
        log::error("pellix::services", "Failed to send native notification: {}", sent.error());
        // The caller's text carries its own prefix, separate from the log line's: a reason of "no
        // service" comes back as "Failed to send notification: no service".
        return std::unexpected("Failed to send notification: " + sent.error());
    }
    log::info("pellix::services", "Native notification sent successfully");
    return {};
}

}  // namespace

std::expected<void, std::string> send_native_notification(Platform& platform,
                                                          std::string_view title,
                                                          std::string_view body) {
    log::info("pellix::services", "Sending native notification: {}", title);
    return logged(platform.notify(title, body));
}

std::expected<void, std::string> send_native_notification(
    Platform& platform, std::string_view title, std::string_view body,
    const std::vector<NotificationAction>& actions, NotificationActionHandler on_action) {
    log::info("pellix::services", "Sending native notification: {}", title);
    return logged(platform.notify_with_actions(title, body, actions, std::move(on_action)));
}

}  // namespace pellix
