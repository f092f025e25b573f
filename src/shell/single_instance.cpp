#include "single_instance.h"

#include "log.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pellix::shell {
namespace {
constexpr std::string_view kTarget = "pellix::single_instance";
constexpr int kTimeoutMs = 2000;
// Long enough for the first process to start listening even on a busy machine; the lock is
// only held while a process decides, never while it runs.
constexpr int kLockTimeoutMs = 10000;

std::string display(const QString& path) {
    return path.toStdString();
}

// A real folder (not a link to one) of this user that nobody else may enter or write.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// The folder the socket lives in: the user's runtime directory when it is private, else a
// folder of the user's own in the temp directory (the fallback Qt itself uses), made with
// mode 0700. A folder that exists but is someone else's, or open to others, is not used: the
// program then runs without a single-instance socket rather than hand links to a stranger.
QString privateRuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        if (isPrivateFolder(runtime))
            return runtime;
        log::warn(kTarget, "XDG_RUNTIME_DIR ({}) is not a folder only this user can enter",
                  display(runtime));
    }
    const QString fallback =
        QDir::tempPath() + QStringLiteral("/runtime-%1").arg(static_cast<qulonglong>(::getuid()));
    const QByteArray path = QFile::encodeName(fallback);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        log::warn(kTarget, "Cannot create {}: {}", display(fallback), std::strerror(errno));
        return {};
    }
    struct stat info {};
    // Our own folder with loose permissions is tightened; anyone else's is left alone.
    if (::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid() && (info.st_mode & 077) != 0)
        ::chmod(path.constData(), 0700);
    if (isPrivateFolder(fallback))
        return fallback;
    log::warn(kTarget, "{} belongs to another user or is open to others", display(fallback));
    return {};
}

// Whether the process at the other end of a connected local socket runs as this user.
bool peerIsThisUser(const QLocalSocket& socket) {
    struct ucred peer {};
    socklen_t length = sizeof peer;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof peer && peer.uid == ::getuid();
}

// Whether the socket file at `path` is one this user made. Anything else (another user's
// socket, a plain file) is never connected to.
bool isOwnSocket(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {
    if (const QString folder = privateRuntimeFolder(); !folder.isEmpty())
        name_ = folder + QStringLiteral("/app.pellix.desktop.instance");
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList& arguments, const ActivationToken& token) {
    if (!isOwnSocket(name_))
        return false;
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    if (!peerIsThisUser(socket)) {
        log::warn(kTarget, "The process at {} runs as another user; not handing over",
                  display(name_));
        socket.abort();
        return false;
    }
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
    if (name_.isEmpty()) {
        log::warn(kTarget, "No private folder for the single-instance socket; running alone");
        return true;
    }
    // Two launches at the same moment would both find nobody listening and both listen, the
    // later one taking the socket from the earlier. Deciding one at a time under a lock file
    // makes the second see the first. A lock left by a crashed process counts as free.
    QLockFile lock(name_ + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kLockTimeoutMs))
        log::warn(kTarget, "Single-instance lock unavailable ({}); deciding without it",
                  static_cast<int>(lock.error()));
    if (handOver(arguments, token))
        return false;
    if (listen())
        return true;
    // The name is taken: by a process that has just started listening, or by a socket left
    // behind by a process that crashed (or one that is not ours, which only root could put
    // in this folder). Only the first answers as this user.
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
        if (!peerIsThisUser(*socket)) {
            log::warn(kTarget, "Dropped a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        watch(socket);
    }
}

// A hand-over is read whole once the other launch disconnects. A message past the size cap
// and a connection that stays silent are dropped, so that a stuck or hostile client cannot
// hold memory or the connection.
void SingleInstance::watch(QLocalSocket* socket) {
    socket->setReadBufferSize(kMaxMessageBytes + 1);
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(kIdleTimeoutMs);
    const auto drop = [socket, idle](const char* why) {
        log::warn(kTarget, "Dropped a single-instance connection: {}", why);
        idle->stop();
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    };
    connect(idle, &QTimer::timeout, socket, [drop] { drop("it sent nothing for a while"); });
    connect(socket, &QLocalSocket::readyRead, socket, [socket, idle, drop] {
        if (socket->bytesAvailable() > kMaxMessageBytes)
            drop("the message is too long");
        else
            idle->start();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, idle] {
        idle->stop();
        const QByteArray data = socket->readAll();
        socket->deleteLater();
        // The stream makes room for as many arguments as the message claims before reading
        // them; each takes at least four bytes, so a larger count is not believed.
        if (data.size() < 4 || qFromBigEndian<quint32>(data.constData()) > data.size() / 4) {
            log::warn(kTarget, "Ignored a malformed single-instance message");
            return;
        }
        QDataStream in(data);
        QStringList arguments;
        QString workingDir;
        ActivationToken token;
        in >> arguments >> workingDir >> token.wayland >> token.x11;
        if (in.status() == QDataStream::Ok)
            emit secondLaunch(arguments, token);
    });
    idle->start();
}

}  // namespace pellix::shell
