#pragma once

#include "activation_token.h"

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace pellix::shell {

// One running process per user. The first process listens on a per-user local socket; a
// later one hands its arguments and its activation token over and ends.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // `name` is the socket's name; empty means the per-user default.
    explicit SingleInstance(QObject* parent, QString name = {});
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

    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace pellix::shell
