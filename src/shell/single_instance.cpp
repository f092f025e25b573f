#include "single_instance.h"

#include "log.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace pellix::shell {
namespace {
constexpr std::string_view kTarget = "pellix::single_instance";
constexpr int kTimeoutMs = 2000;
// Long enough for the first process to start listening even on a busy machine; the lock is
// only held while a process decides, never while it runs.
constexpr int kLockTimeoutMs = 10000;

// The socket lives in the user's private runtime directory when there is one, so that no
// other account can take the name first and receive the arguments of a second launch. The
// fallback in the shared temp directory carries the user id and is restricted to the user.
QString socketName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/app.pellix.desktop.instance");
    return QStringLiteral("app.pellix.desktop-%1").arg(static_cast<qulonglong>(::getuid()));
}

// The lock file next to the socket; a relative socket name lives in the temp directory.
QString lockPath(const QString& name) {
    const QString path = name.startsWith(u'/') ? name : QDir::tempPath() + u'/' + name;
    return path + QStringLiteral(".lock");
}
}  // namespace

SingleInstance::SingleInstance(QObject* parent, QString name)
    : QObject(parent), name_(name.isEmpty() ? socketName() : std::move(name)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList& arguments, const ActivationToken& token) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << arguments << QDir::currentPath() << token.wayland << token.x11;
    socket.write(data);
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kTimeoutMs);
    return true;
}

bool SingleInstance::claim(const QStringList& arguments, const ActivationToken& token) {
    // Two launches at the same moment would both find nobody listening and both listen, the
    // later one taking the socket from the earlier. Deciding one at a time under a lock file
    // makes the second see the first. A lock left by a crashed process counts as free.
    QLockFile lock(lockPath(name_));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kLockTimeoutMs))
        log::warn(kTarget, "Single-instance lock unavailable ({}); deciding without it",
                  static_cast<int>(lock.error()));
    if (handOver(arguments, token))
        return false;
    if (listen())
        return true;
    // The name is taken: by a process that has just started listening, or by a socket left
    // behind by a process that crashed. Only the second answers no connection.
    if (handOver(arguments, token))
        return false;
    QLocalServer::removeServer(name_);
    if (!listen())
        log::warn(kTarget, "Single-instance socket unavailable: {}",
                  server_->errorString().toStdString());
    return true;
}

bool SingleInstance::listen() {
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    }
    return server_->listen(name_);
}

void SingleInstance::release() {
    if (server_)
        server_->close();
}

void SingleInstance::readConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
            QDataStream in(socket->readAll());
            QStringList arguments;
            QString workingDir;
            ActivationToken token;
            in >> arguments >> workingDir >> token.wayland >> token.x11;
            socket->deleteLater();
            if (in.status() == QDataStream::Ok)
                emit secondLaunch(arguments, token);
        });
    }
}

}  // namespace pellix::shell
