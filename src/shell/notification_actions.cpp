/*
 * Sends notifications over the session bus and routes button choices back to their handlers. The
 * id in the service's reply is the key that ties a later signal to its handler. A handler leaves
 * the map when a button is chosen or the notification closes, so it runs at most once.
 */
#include "notification_actions.h"

#include "app_identity.h"
#include "log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace pellix::shell {
namespace {

constexpr std::string_view kTarget = "pellix::notifications";
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

// Subscribing here, before any Notify can be sent, means no answer is missed. The slots' parameter
// types must match the signals' D-Bus types, or nothing is delivered.
NotificationActions::NotificationActions(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                SLOT(notificationClosed(uint, uint)));
}

std::expected<void, std::string> NotificationActions::notify(
    const QString& title, const QString& body, const std::vector<NotificationAction>& actions,
    NotificationActionHandler onAction) {
    QStringList pairs;  // the service reads them as key, label, key, label…
    for (const NotificationAction& action : actions)
        pairs << QString::fromStdString(action.id) << QString::fromStdString(action.label);
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The types matter as much as the order: `0u` goes out as unsigned and means a new
    // notification, replacing none; -1 leaves the expiry time to the service.
    call << QString::fromUtf8(kProductName) << 0u << QString() << title << body << pairs
         << QVariantMap() << -1;
    // Waits up to five seconds without running the event loop, so on the main thread a quick click
    // reaches `actionInvoked` only after the handler is stored below.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::unexpected(reply.errorMessage().isEmpty()
                                   ? std::string("the notification service did not answer")
                                   : reply.errorMessage().toStdString());
    if (!actions.empty() && onAction && !reply.arguments().isEmpty())
        handlers_[reply.arguments().constFirst().toUInt()] = std::move(onAction);
    return {};
}

void NotificationActions::actionInvoked(uint id, const QString& action) {
    const auto found = handlers_.find(id);
    if (found == handlers_.end())
        return;  // another program's notification, or one already answered
    log::info(kTarget, "Notification action chosen: {}", action.toStdString());
    // The handler may show windows or send another notification: take it out first.
    NotificationActionHandler handler = std::move(found->second);
    handlers_.erase(found);
    handler(action.toStdString());
}

// Covers notifications closed without a choice; after a choice the entry is already gone and the
// erase does nothing.
void NotificationActions::notificationClosed(uint id, uint) {
    handlers_.erase(id);
}

}  // namespace pellix::shell
