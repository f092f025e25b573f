#include "single_instance.h"

#include "log.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace pellix::shell {
namespace {
constexpr std::string_view kTarget = "pellix::single_instance";
constexpr int kTimeoutMs = 2000;

// The socket lives in the user's private runtime directory when there is one, so that no
// other account can take the name first and receive the arguments of a second launch. The
// fallback in the shared temp directory carries the user id and is restricted to the user.
QString socketName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/app.pellix.desktop.instance");
    return QStringLiteral("app.pellix.desktop-%1").arg(static_cast<qulonglong>(::getuid()));
}
}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), name_(socketName()) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList& arguments) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << arguments << QDir::currentPath();
    socket.write(data);
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kTimeoutMs);
    return true;
}

bool SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // A socket left behind by a process that crashed: nobody answered handOver.
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_)) {
            log::warn(kTarget, "Single-instance socket unavailable: {}",
                      server_->errorString().toStdString());
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    return true;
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
            in >> arguments >> workingDir;
            socket->deleteLater();
            if (in.status() == QDataStream::Ok)
                emit secondLaunch(arguments);
        });
    }
}

}  // namespace pellix::shell
