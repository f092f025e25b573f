#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace pellix::shell {

// One running process per user. The first process listens on a per-user local socket; a
// later one hands its arguments over and ends.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(QObject* parent);
    ~SingleInstance() override;

    // Returns true when another process took the arguments (this one should then exit).
    bool handOver(const QStringList& arguments);

    // Starts listening; call in the first process only.
    bool listen();

    // Stops listening (before a restart, so that the new process becomes the first).
    void release();

  signals:
    // Another launch happened; `arguments` are its command-line arguments.
    void secondLaunch(const QStringList& arguments);

  private:
    void readConnection();

    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace pellix::shell
