#pragma once

#include "platform.h"

#include <QObject>
#include <QString>

#include <expected>
#include <map>
#include <string>
#include <vector>

namespace pellix::shell {

// Shows notifications with buttons through the desktop's notification service
// (org.freedesktop.Notifications on the session bus) and calls each one's handler when the
// service reports that one of its buttons was chosen. Lives on the main thread.
class NotificationActions : public QObject {
    Q_OBJECT
  public:
    explicit NotificationActions(QObject* parent = nullptr);

    // Sends Notify; the error is the service's reason.
    std::expected<void, std::string> notify(const QString& title, const QString& body,
                                            const std::vector<NotificationAction>& actions,
                                            NotificationActionHandler onAction);

  private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

  private:
    std::map<uint, NotificationActionHandler> handlers_;
};

}  // namespace pellix::shell
