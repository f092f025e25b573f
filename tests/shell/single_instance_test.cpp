#include "single_instance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace pellix::shell {
namespace {

// Generous: only reached when a copy waits for a hand-over that never comes.
constexpr int kWaitMs = 60000;

// Launches of the probe sharing one environment, hence one socket. By default the runtime
// directory is a private temporary folder.
class Launches {
  public:
    Launches() {
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    }

    QString socketPath() const {
        return runtime_.filePath(QStringLiteral("app.pellix.desktop.instance"));
    }

    void set(const QString& name, const QString& value) {
        if (value.isNull())
            environment_.remove(name);
        else
            environment_.insert(name, value);
    }

    // Starts copies that each wait for "go"; the argument is the copy's name. `extra` adds to
    // the copy's environment.
    std::unique_ptr<QProcess> start(const QString& name,
                                    const QProcessEnvironment& extra = QProcessEnvironment()) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = environment_;
        for (const QString& key : extra.keys())
            environment.insert(key, extra.value(key));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(PELLIX_SINGLE_INSTANCE_PROBE), {name});
        EXPECT_TRUE(process->waitForStarted(kWaitMs));
        return process;
    }

    // Lets a copy claim; the write is flushed at once, not when the copy is next waited for.
    static void go(QProcess& process) {
        process.write("go\n");
        EXPECT_TRUE(process.waitForBytesWritten(kWaitMs));
        process.closeWriteChannel();
    }

    // What a copy printed once it ended; a copy still waiting is stopped first.
    static QString finish(QProcess& process) {
        if (!process.waitForFinished(kWaitMs)) {
            process.kill();
            process.waitForFinished(kWaitMs);
        }
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // Starts a copy and waits until it says it is the first.
    std::unique_ptr<QProcess> startFirst() {
        auto first = start(QStringLiteral("first"));
        go(*first);
        EXPECT_TRUE(first->waitForReadyRead(kWaitMs));
        EXPECT_EQ(QString::fromUtf8(first->readLine()).trimmed(), QStringLiteral("first"));
        return first;
    }

    // A second copy hands over to the first, which reports it and ends.
    void expectHandOverTo(QProcess& first) {
        auto second = start(QStringLiteral("second"));
        go(*second);
        EXPECT_EQ(finish(*second), QStringLiteral("handed-over"));
        EXPECT_EQ(finish(first), QStringLiteral("received second"));
    }

  private:
    QTemporaryDir runtime_;
    QProcessEnvironment environment_;
};

// A socket bound at `path` by the test: listening when `listening`, else left as a crashed
// process leaves it. Closed with the object.
class BoundSocket {
  public:
    BoundSocket(const QString& path, bool listening) {
        const QByteArray name = QFile::encodeName(path);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        EXPECT_GE(fd_, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()) + 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (listening)
            EXPECT_EQ(::listen(fd_, 8), 0);
        else
            close();
    }
    ~BoundSocket() { close(); }

    // Whether anyone has connected so far.
    bool connectedTo() const {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0)
            return false;
        ::close(client);
        return true;
    }

  private:
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

TEST(SingleInstance, TwoLaunchesAtTheSameMomentAgreeOnOneFirstProcess) {
    Launches launches;
    for (int round = 0; round < 40; ++round) {
        std::array copies{launches.start(QStringLiteral("a")), launches.start(QStringLiteral("b"))};
        // Both get "go" before either is waited for.
        for (auto& copy : copies)
            Launches::go(*copy);
        const QString a = Launches::finish(*copies[0]);
        const QString b = Launches::finish(*copies[1]);
        const bool aFirst = a.startsWith(QLatin1String("first"));
        SCOPED_TRACE(QStringLiteral("round %1: a said '%2', b said '%3'")
                         .arg(round)
                         .arg(a, b)
                         .toStdString());
        ASSERT_EQ(aFirst ? b : a, QStringLiteral("handed-over"));
        ASSERT_EQ(
            aFirst ? a : b,
            QStringLiteral("first\nreceived %1").arg(aFirst ? QLatin1Char('b') : QLatin1Char('a')));
    }
}

TEST(SingleInstance, ASocketLeftByACrashedProcessIsTakenOver) {
    Launches launches;
    // A bound socket whose process is gone: the file stays, nobody accepts.
    BoundSocket stale(launches.socketPath(), false);
    ASSERT_TRUE(QFileInfo::exists(launches.socketPath()));
    auto first = launches.startFirst();
    launches.expectHandOverTo(*first);
}

// Another account got to the socket's name first and listens there. A launch never hands its
// arguments (links with task titles and notes) to it: it listens in a folder of its own, and
// later launches find it there. The test runs as root, so it can give the squatter's socket
// and folder to another user (nobody, 65534).
TEST(SingleInstance, ASocketOrFolderOfAnotherUserIsNeverUsed) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to give files to another user";
    constexpr uid_t kNobody = 65534;
    struct Squat {
        const char* what;
        // Sets up the environment and returns where the squatter listens.
        std::function<QString(Launches&, const QDir& shared)> prepare;
        // Whether launches still find each other; without a private folder each runs alone.
        bool single = true;
    };
    const std::vector<Squat> squats = {
        {"no runtime directory: the shared temp folder, under the name once used there",
         [](Launches& launches, const QDir& shared) {
             launches.set(QStringLiteral("XDG_RUNTIME_DIR"), QString());
             launches.set(QStringLiteral("TMPDIR"), shared.path());
             return shared.filePath(QStringLiteral("app.pellix.desktop-%1").arg(::getuid()));
         }},
        {"a runtime directory that everyone may write",
         [](Launches& launches, const QDir& shared) {
             launches.set(QStringLiteral("XDG_RUNTIME_DIR"), shared.path());
             launches.set(QStringLiteral("TMPDIR"), shared.path());
             return shared.filePath(QStringLiteral("app.pellix.desktop.instance"));
         }},
        {"the private folder of this user's own fallback, made by the other user",
         [](Launches& launches, const QDir& shared) {
             launches.set(QStringLiteral("XDG_RUNTIME_DIR"), QString());
             launches.set(QStringLiteral("TMPDIR"), shared.path());
             const QString folder = shared.filePath(QStringLiteral("runtime-%1").arg(::getuid()));
             EXPECT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
             EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
             return folder + QStringLiteral("/app.pellix.desktop.instance");
         },
         false},
        {"a socket of another user inside this user's private runtime directory",
         [](Launches& launches, const QDir&) { return launches.socketPath(); }},
    };
    for (const Squat& squat : squats) {
        SCOPED_TRACE(squat.what);
        QTemporaryDir sharedDir;
        ASSERT_EQ(::chmod(QFile::encodeName(sharedDir.path()).constData(), 01777), 0);
        Launches launches;
        const QString at = squat.prepare(launches, QDir(sharedDir.path()));
        BoundSocket squatter(at, true);
        const QByteArray file = QFile::encodeName(at);
        ASSERT_EQ(::chmod(file.constData(), 0777), 0);
        ASSERT_EQ(::lchown(file.constData(), kNobody, kNobody), 0);

        auto first = launches.startFirst();
        if (squat.single) {
            launches.expectHandOverTo(*first);
        } else {
            auto alone = launches.startFirst();
            alone->kill();
            alone->waitForFinished(kWaitMs);
            first->kill();
            first->waitForFinished(kWaitMs);
        }
        EXPECT_FALSE(squatter.connectedTo());
    }
}

// A client that sends too much, or nothing, is cut off; the instance goes on serving others.
TEST(SingleInstance, AnOversizedOrSilentConnectionIsDropped) {
    Launches launches;
    auto first = launches.startFirst();

    QLocalSocket flood;
    flood.connectToServer(launches.socketPath());
    ASSERT_TRUE(flood.waitForConnected(kWaitMs));
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << QStringList{QStringLiteral("pellix://new?body=") +
                       QString(int(SingleInstance::kMaxMessageBytes), u'x')}
        << QDir::currentPath();
    flood.write(message);
    // Dropped by the first process before the whole message is read: never a launch.
    EXPECT_TRUE(flood.state() == QLocalSocket::UnconnectedState ||
                flood.waitForDisconnected(kWaitMs));

    QLocalSocket silent;
    silent.connectToServer(launches.socketPath());
    ASSERT_TRUE(silent.waitForConnected(kWaitMs));
    EXPECT_TRUE(silent.waitForDisconnected(kWaitMs));

    // The first process reports only the launch that came after.
    launches.expectHandOverTo(*first);
}

TEST(SingleInstance, TheActivationTokensOfALaunchReachTheRunningProcess) {
    Launches launches;
    QProcessEnvironment none;
    none.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QString());
    none.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString());
    auto first = launches.start(QStringLiteral("first"), none);
    Launches::go(*first);
    ASSERT_TRUE(first->waitForReadyRead(kWaitMs));
    EXPECT_EQ(QString::fromUtf8(first->readLine()).trimmed(), QStringLiteral("first"));

    QProcessEnvironment tokens;
    tokens.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("wl-42"));
    tokens.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("launcher-7_TIME1234"));
    auto second = launches.start(QStringLiteral("--quick-entry"), tokens);
    Launches::go(*second);
    EXPECT_EQ(Launches::finish(*second), QStringLiteral("handed-over"));
    EXPECT_EQ(Launches::finish(*first),
              QStringLiteral("received --quick-entry with tokens 'wl-42' 'launcher-7_TIME1234'"));
}

TEST(ActivationToken, TheStartupIdNamesTheTimeOfTheUsersAction) {
    const struct {
        const char* id;
        std::uint32_t time;
    } cases[] = {
        {"gnome-shell-1234-host-app-1_TIME56789", 56789},
        {"a_TIME1_TIME2", 2},  // the last one counts
        {"no-time-here", 0},
        {"x_TIME", 0},
        {"x_TIMEsoon", 0},
        {"x_TIME4294967296", 0},  // beyond an X server time
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(startupIdTime(QString::fromUtf8(c.id)), c.time) << c.id;
}

}  // namespace
}  // namespace pellix::shell
