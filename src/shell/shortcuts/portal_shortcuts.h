#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <vector>

class QDBusMessage;

namespace pellix::shell {

// The quick entry shortcut through the desktop portal's GlobalShortcuts interface (KDE
// Plasma 5.27 and later, among others): the program asks for a shortcut with a suggested
// trigger, the desktop lets the user confirm or change it in its own dialog, and tells the
// program when it is pressed. A binding lives as long as the portal session, so each run
// binds again; the desktop asks the user only for a shortcut it does not know yet.
class PortalShortcuts : public QObject {
    Q_OBJECT
  public:
    explicit PortalShortcuts(QObject* parent);

    // Whether the session bus offers the interface.
    static bool available();

    // Asks the desktop for the shortcut, suggesting `trigger` ("CTRL+SHIFT+period").
    void bind(const QString& trigger);

    // Binds again without troubling the user when the desktop kept the shortcut from an
    // earlier run; does nothing otherwise.
    void resume(const QString& trigger);

    bool bound() const { return bound_; }
    bool pending() const { return pending_; }
    // Why the last request failed, or empty.
    const QString& error() const { return error_; }

  signals:
    // The shortcut was pressed; `activationToken` lets the shown window take the focus.
    void activated(const QString& activationToken);
    // bound(), pending() or error() changed.
    void changed();

  private slots:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);

  private:
    using Answer = std::function<void(uint response, const QVariantMap& results)>;

    // Calls a portal method that answers through a request object's Response signal.
    void request(const QString& method, QVariantList arguments, Answer answer);
    // Runs `next` once a session exists.
    void withSession(std::function<void()> next);
    void bindShortcut(const QString& trigger);
    void fail(const QString& reason);

    QString session_;
    bool creatingSession_ = false;
    std::vector<std::function<void()>> waitingForSession_;
    std::map<QString, Answer> answers_;  // by request object path
    bool bound_ = false;
    bool pending_ = false;
    QString error_;
    unsigned requests_ = 0;
};

}  // namespace pellix::shell
