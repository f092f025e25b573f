#pragma once

#include "commands/command_router.h"

#include <QObject>
#include <QString>

namespace pellix {
class CommandRouter;
}

namespace pellix::shell {

class BulkAnswers;
class StartupScan;
class PlatformOperations;
class ShellWindow;
class WindowRegistry;

// The object each page reaches as `bridge` on its web channel. Core commands go to the
// router (UI-thread ones at once, in arrival order; worker ones on the thread pool),
// `plugin:` operations to the shell. Answers go back to this page only: in `settled`, or,
// when large and the pages come from the page scheme, as an address in `settledAt`.
class Bridge : public QObject {
    Q_OBJECT
  public:
    // Without `answers` every answer goes through the channel. Core commands wait, queued,
    // for `startup`'s scan when there is one.
    Bridge(const CommandRouter& router, PlatformOperations& operations, WindowRegistry& windows,
           ShellWindow& window, BulkAnswers* answers, StartupScan* startup, QObject* parent);

    // Starts a call; the answer arrives as `settled` with the same id.
    Q_INVOKABLE void invoke(int callId, const QString& command, const QString& argsJson);

    // Relays an event to the labelled window, or to every window when the label is empty.
    Q_INVOKABLE void emitEvent(const QString& name, const QString& payloadJson,
                               const QString& targetLabel);

  signals:
    void settled(int callId, bool ok, const QString& resultJson);
    // The answer's JSON is read once from `path`, relative to the page's folder.
    void settledAt(int callId, bool ok, const QString& path);
    void event(const QString& name, const QString& payloadJson);

  private:
    void answer(int callId, const CommandResult& result);
    void answer(int callId, const TextResult& result);
    void answer(int callId, bool ok, const std::string& text);

    const CommandRouter& router_;
    PlatformOperations& operations_;
    WindowRegistry& windows_;
    ShellWindow& window_;
    BulkAnswers* answers_;
    StartupScan* startup_;
};

}  // namespace pellix::shell
