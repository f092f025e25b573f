#pragma once

#include <QObject>
#include <QString>

namespace pellix {
class CommandRouter;
}

namespace pellix::shell {

class PlatformOperations;
class ShellWindow;
class WindowRegistry;

// The object each page reaches as `bridge` on its web channel. Core commands go to the
// router (UI-thread ones at once, in arrival order; worker ones on the thread pool),
// `plugin:` operations to the shell. Answers go back to this page only.
class Bridge : public QObject {
    Q_OBJECT
  public:
    Bridge(const CommandRouter& router, PlatformOperations& operations, WindowRegistry& windows,
           ShellWindow& window, QObject* parent);

    // Starts a call; the answer arrives as `settled` with the same id.
    Q_INVOKABLE void invoke(int callId, const QString& command, const QString& argsJson);

    // Relays an event to the labelled window, or to every window when the label is empty.
    Q_INVOKABLE void emitEvent(const QString& name, const QString& payloadJson,
                               const QString& targetLabel);

  signals:
    void settled(int callId, bool ok, const QString& resultJson);
    void event(const QString& name, const QString& payloadJson);

  private:
    const CommandRouter& router_;
    PlatformOperations& operations_;
    WindowRegistry& windows_;
    ShellWindow& window_;
};

}  // namespace pellix::shell
