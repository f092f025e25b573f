#include "single_instance.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>

namespace pellix::shell {
namespace {

// Generous: only reached when a copy waits for a hand-over that never comes.
constexpr int kWaitMs = 60000;

// Launches of the probe sharing one runtime directory, hence one socket.
class Launches {
  public:
    Launches() {
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    }

    QString socketPath() const {
        return runtime_.filePath(QStringLiteral("app.pellix.desktop.instance"));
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

  private:
    QTemporaryDir runtime_;
    QProcessEnvironment environment_;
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
    const QByteArray path = QFile::encodeName(launches.socketPath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(launches.socketPath()));

    auto first = launches.start(QStringLiteral("first"));
    Launches::go(*first);
    ASSERT_TRUE(first->waitForReadyRead(kWaitMs));
    EXPECT_EQ(QString::fromUtf8(first->readLine()).trimmed(), QStringLiteral("first"));

    auto second = launches.start(QStringLiteral("second"));
    Launches::go(*second);
    EXPECT_EQ(Launches::finish(*second), QStringLiteral("handed-over"));
    EXPECT_EQ(Launches::finish(*first), QStringLiteral("received second"));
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
