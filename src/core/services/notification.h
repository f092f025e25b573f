#pragma once

#include "platform.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace pellix {

// Shows a system notification through the desktop; the error is a text for the user.
// Only the title is logged: the body may quote the user's tasks.
std::expected<void, std::string> send_native_notification(Platform& platform,
                                                          std::string_view title,
                                                          std::string_view body);

// The same with buttons; `on_action` gets the id of the one chosen, where buttons exist.
std::expected<void, std::string> send_native_notification(
    Platform& platform, std::string_view title, std::string_view body,
    const std::vector<NotificationAction>& actions, NotificationActionHandler on_action);

}  // namespace pellix
