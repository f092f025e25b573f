/*
 * Talks to the desktop portal over the session bus, where the outcome of a call arrives later as a
 * Response signal on a request object. bind() and resume() go through withSession(), which opens
 * one session and holds further work until it exists, and then through request(), which files a
 * callback under the request's path for onResponse() to run. The answer to BindShortcuts sets the
 * bound state that onActivated() requires before it passes a press on. Callers learn the outcome
 * from changed(), after bind() or resume() has returned.
 */
#include "shortcuts/portal_shortcuts.h"

#include "log.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace pellix::shell::portal {

// One entry of the portal's shortcut lists, a(sa{sv}): an id and its properties.
struct Shortcut {
    QString id;
    QVariantMap properties;
};
using ShortcutList = QList<Shortcut>;

// Writes the fields in the order of the D-Bus signature (sa{sv}); operator>> has to read them in
// the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

}  // namespace pellix::shell::portal

// Lets a QVariant carry a Shortcut. The macro has to stand at global scope, outside the
// namespaces.
Q_DECLARE_METATYPE(pellix::shell::portal::Shortcut)

namespace pellix::shell {
namespace {

constexpr std::string_view kTarget = "pellix::portal";
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kShortcutId = QStringLiteral("quick-entry");
constexpr int kProbeTimeoutMs = 2000;

void registerTypes() {
    // The local static runs the registration once, however many objects are made. Without it
    // QtDBus could not marshal the shortcut list that BindShortcuts sends.
    static const bool registered = [] {
        qDBusRegisterMetaType<portal::Shortcut>();
        qDBusRegisterMetaType<portal::ShortcutList>();
        return true;
    }();
    (void)registered;
}

bool listsQuickEntry(const QVariant& shortcuts) {
    // The variant holds the list still packed as a QDBusArgument, which qdbus_cast unpacks. A
    // result without the key gives an invalid variant, hence an empty list and false.
    for (const portal::Shortcut& shortcut : qdbus_cast<portal::ShortcutList>(shortcuts))
        if (shortcut.id == kShortcutId)
            return true;
    return false;
}

// A handle in a result: an object path, or a string in older portals.
QString handleText(const QVariant& value) {
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

}  // namespace

PortalShortcuts::PortalShortcuts(QObject* parent) : QObject(parent) {
    registerTypes();
    // Connected for the object's whole life, before a session exists; onActivated() drops signals
    // that do not belong to the binding.
    QDBusConnection::sessionBus().connect(kService, kPath, kInterface, QStringLiteral("Activated"),
                                          this, SLOT(onActivated(QDBusMessage)));
}

bool PortalShortcuts::available() {
    // Reads the interface's version property as a probe and ignores its value: a normal reply
    // means the interface is there, an error or a timeout means it is not. The calling thread is
    // blocked for up to 2000 ms.
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(get, QDBus::Block, kProbeTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void PortalShortcuts::bind(const QString& trigger) {
    log::info(kTarget, "Asking the desktop to bind the quick entry shortcut ({})",
              trigger.toStdString());
    // Announced before the request goes out, so that listeners see the pending state and no error
    // left from an earlier try.
    pending_ = true;
    error_.clear();
    emit changed();
    withSession([this, trigger] { bindShortcut(trigger); });
}

void PortalShortcuts::resume(const QString& trigger) {
    // Unlike bind(), this leaves pending_ alone. A response other than 0, or a list without the
    // quick-entry id, ends the attempt silently.
    withSession([this, trigger] {
        request(
            QStringLiteral("ListShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(session_)), QVariantMap()},
            [this, trigger](uint response, const QVariantMap& results) {
                if (response == 0 && listsQuickEntry(results.value(QStringLiteral("shortcuts"))))
                    bindShortcut(trigger);
            });
    });
}

void PortalShortcuts::bindShortcut(const QString& trigger) {
    const portal::ShortcutList shortcuts{
        {kShortcutId,
         {{QStringLiteral("description"), QStringLiteral("Show or hide the quick entry window")},
          {QStringLiteral("preferred_trigger"), trigger}}}};
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts),
             QString(), QVariantMap()},
            [this](uint response, const QVariantMap& results) {
                pending_ = false;
                if (response != 0) {
                    // Portal requests answer 0 for success, 1 when the user cancelled and 2 when
                    // they ended in some other way.
                    fail(response == 1 ? QStringLiteral("the binding was cancelled")
                                       : QStringLiteral("the desktop refused the shortcut"));
                    return;
                }
                // A successful response alone does not prove the binding: the portal returns the
                // shortcuts it bound, and only finding the id among them counts.
                bound_ = listsQuickEntry(results.value(QStringLiteral("shortcuts")));
                error_ = bound_ ? QString() : QStringLiteral("the desktop bound no shortcut");
                log::info(kTarget, "Quick entry shortcut {}",
                          bound_ ? "bound by the desktop" : "not bound by the desktop");
                emit changed();
            });
}

void PortalShortcuts::withSession(std::function<void()> next) {
    if (!session_.isEmpty()) {
        next();
        return;
    }
    // Queued before the check, so a call made while CreateSession is under way joins the waiting
    // ones and opens no second session.
    waitingForSession_.push_back(std::move(next));
    if (creatingSession_)
        return;
    creatingSession_ = true;
    request(QStringLiteral("CreateSession"),
            {QVariantMap{{QStringLiteral("session_handle_token"), QStringLiteral("pellix")}}},
            [this](uint response, const QVariantMap& results) {
                creatingSession_ = false;
                // The queue is emptied for either outcome; without a session the callbacks are
                // dropped unrun. session_ has to be set before they run, because they pass it as
                // their first argument.
                auto waiting = std::exchange(waitingForSession_, {});
                session_ = response == 0
                               ? handleText(results.value(QStringLiteral("session_handle")))
                               : QString();
                if (session_.isEmpty()) {
                    fail(QStringLiteral("the desktop opened no shortcut session"));
                    return;
                }
                for (auto& next : waiting)
                    next();
            });
}

void PortalShortcuts::request(const QString& method, QVariantList arguments, Answer answer) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The portal names the request object after the caller and the token, so the answer
    // can be listened for before the call is made: it may come before the reply does.
    const QString token = QStringLiteral("pellix%1").arg(++requests_);
    // A caller named :1.42 becomes 1_42, so its first request listens at
    // /org/freedesktop/portal/desktop/request/1_42/pellix1. The counter keeps the paths of
    // requests that are open together apart.
    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    const QString path = kPath + QStringLiteral("/request/") + sender + u'/' + token;
    answers_[path] = std::move(answer);
    bus.connect(kService, path, kRequestInterface, QStringLiteral("Response"), this,
                SLOT(onResponse(QDBusMessage)));
    // Callers must put the options map last in `arguments`; the token joins whatever options it
    // already holds.
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method, path](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                if (!reply.isError())
                    return;
                // After an error reply no Response is expected, so the callback and its signal
                // connection are removed here. A good reply only confirms the request, and the
                // callback stays filed for onResponse().
                answers_.erase(path);
                QDBusConnection::sessionBus().disconnect(kService, path, kRequestInterface,
                                                         QStringLiteral("Response"), this,
                                                         SLOT(onResponse(QDBusMessage)));
                // Without this reset, later withSession() calls would queue behind a session that
                // nobody is creating.
                if (method == QLatin1String("CreateSession")) {
                    creatingSession_ = false;
                    waitingForSession_.clear();
                }
                pending_ = false;
                fail(reply.error().message());
            });
}

void PortalShortcuts::onResponse(const QDBusMessage& message) {
    const auto found = answers_.find(message.path());
    if (found == answers_.end())
        return;
    // Moved out and erased before it runs, because the callback may itself call request() and so
    // change answers_. A request object answers once, so its signal is disconnected as well.
    Answer answer = std::move(found->second);
    answers_.erase(found);
    QDBusConnection::sessionBus().disconnect(kService, message.path(), kRequestInterface,
                                             QStringLiteral("Response"), this,
                                             SLOT(onResponse(QDBusMessage)));
    const QVariantList arguments = message.arguments();
    answer(arguments.value(0).toUInt(), qdbus_cast<QVariantMap>(arguments.value(1)));
}

void PortalShortcuts::onActivated(const QDBusMessage& message) {
    // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 4 || !bound_)
        return;
    const QString session = arguments.at(0).value<QDBusObjectPath>().path();
    // Presses for other sessions and ids would arrive on the same path and interface, so both have
    // to match.
    if (session != session_ || arguments.at(1).toString() != kShortcutId)
        return;
    const QVariantMap options = qdbus_cast<QVariantMap>(arguments.at(3));
    emit activated(options.value(QStringLiteral("activation_token")).toString());
}

void PortalShortcuts::fail(const QString& reason) {
    log::warn(kTarget, "Desktop portal shortcut: {}", reason.toStdString());
    error_ = reason;
    emit changed();
}

}  // namespace pellix::shell
