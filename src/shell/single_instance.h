#pragma once

#include "windows/activation_token.h"

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace pellix::shell {

// One running process per user. The first process listens on a local socket in a folder
// only this user can enter; a later one hands its arguments and its activation token over
// and ends. Both ends check that the other runs as the same user, so no other account can
// receive or send a launch.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // The longest hand-over message read; a longer one is dropped with its connection.
    static constexpr qint64 kMaxMessageBytes = 1 << 20;
    // A connection that sends nothing for this long is dropped.
    static constexpr int kIdleTimeoutMs = 5000;

    explicit SingleInstance(QObject* parent);
    ~SingleInstance() override;

    // Hands the arguments to the running process and returns false (this one should then
    // exit), or starts listening and returns true. Launches at the same moment agree on one
    // first process. When the socket cannot be used at all the process runs on alone.
    bool claim(const QStringList& arguments, const ActivationToken& token = {});

    // Stops listening (before a restart, so that the new process becomes the first).
    void release();

  signals:
    // Another launch happened; `arguments` are its command-line arguments and `token` what
    // its desktop gave it to focus a window with.
    void secondLaunch(const QStringList& arguments, const ActivationToken& token);

  private:
    bool handOver(const QStringList& arguments, const ActivationToken& token);
    bool listen();
    void readConnection();
    void watch(QLocalSocket* socket);

    QString name_;  // the socket's path; empty when no private folder could be had
    QLocalServer* server_ = nullptr;
};

}  // namespace pellix::shell
