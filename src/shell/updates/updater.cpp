/*
 * Finds, downloads and installs a newer release, with each step started from the callback of the
 * one before. A check fetches the manifest and its signature, verifies them and remembers the
 * offered release in found_; an install needs that result and goes through download, signature
 * check, package field check and the root-run install step. busy_ is held from the start of the
 * download until the install ends or a step fails, so that two installs cannot overlap. Outcomes
 * reach the caller through its Done callback, which may run before the called method returns when
 * a precondition fails.
 */
#include "updates/updater.h"

#include "app_identity.h"
#include "log.h"
#include "updates/test_build.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

#ifndef PELLIX_UPDATE_ENDPOINT
#define PELLIX_UPDATE_ENDPOINT ""
#endif
#ifndef PELLIX_UPDATE_PUBKEY
#define PELLIX_UPDATE_PUBKEY ""
#endif
#ifndef PELLIX_INSTALLER_FROM_BINARY
// Relative to the program's directory. It must be a string literal, because installStepPath()
// joins it to "/" at compile time.
#define PELLIX_INSTALLER_FROM_BINARY "../libexec/pellix-desktop/pellix-install-update"
#endif

namespace pellix::shell {
namespace {

constexpr std::string_view kTarget = "pellix::updater";
// Applies to each request of a check separately, and counts time without any data arriving, not
// the whole transfer.
constexpr int kCheckTimeoutMs = 30000;
constexpr int kStallTimeoutMs = 60000;
constexpr int kControlFieldsTimeoutMs = 30000;
// A release manifest is a few hundred bytes; anything much larger is not one.
constexpr qint64 kMaxManifestBytes = 1 << 20;
// pkexec's answers when nobody could be asked, or the person asked said no.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

QString setting(bool fromEnvironment, const char* name, const char* built) {
    // The environment is read only when the caller allows it, and a variable that is unset or
    // empty falls back to the built-in value.
    const QString value = fromEnvironment ? qEnvironmentVariable(name) : QString();
    return value.isEmpty() ? QString::fromUtf8(built) : value;
}

// The install step sits at a fixed place relative to the installed program; run from the
// build tree it is the program's neighbour.
QString installStepPath() {
    const QString dir = QCoreApplication::applicationDirPath();
    // With the default path, a program in /usr/bin gives
    // /usr/libexec/pellix-desktop/pellix-install-update once cleanPath() has resolved the "..".
    const QString installed =
        QDir::cleanPath(dir + QStringLiteral("/" PELLIX_INSTALLER_FROM_BINARY));
    if (QFileInfo(installed).isExecutable())
        return installed;
    return QDir::cleanPath(dir + QStringLiteral("/pellix-install-update"));
}

QList<int> versionNumbers(QString text) {
    text = text.trimmed();
    if (text.startsWith(u'v') || text.startsWith(u'V'))
        text.remove(0, 1);
    // Keeps what stands before the first "-" or "+": "v1.4.0-rc1" becomes "1.4.0", so a
    // pre-release and its final release compare as equal.
    text = text.section(QRegularExpression(QStringLiteral("[-+]")), 0, 0);
    QList<int> numbers;
    for (const QString& part : text.split(u'.')) {
        bool ok = false;
        const int number = part.toInt(&ok);
        // -1 marks a part that is empty, not a number or too large for an int. Without the mark,
        // toInt() would pass it off as 0. A real part cannot be negative, since the text was cut
        // at the first "-".
        numbers.append(ok ? number : -1);
    }
    return numbers;
}

// Logs the text as a warning and wraps it as an error result, so that what the caller is told also
// stands in the log.
CommandResult failure(const std::string& text) {
    log::warn(kTarget, "{}", text);
    return string_error(text);
}

QString textField(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    // A missing field and one of another type both come back empty, so callers need a single test
    // and a malformed manifest does not throw here.
    return it != object.end() && it->is_string() ? QString::fromStdString(*it) : QString();
}

// The value of `field` in dpkg-deb's "Field: value" lines, or empty.
QString controlField(const QString& output, const QString& field) {
    // The colon is part of the match, so a longer field name that begins the same way is not
    // taken. For "Version: 1.4.0" the value starts after 8 characters and is then trimmed.
    for (const QString& line : output.split(u'\n'))
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

}  // namespace

UpdateSettings buildUpdateSettings() {
    // This one answer decides both whether the environment is read and whether plain http is
    // accepted.
    const bool test = isTestBuild();
    UpdateSettings settings;
    settings.endpoint = QUrl(setting(test, "PELLIX_UPDATE_ENDPOINT", PELLIX_UPDATE_ENDPOINT));
    settings.publicKey = setting(test, "PELLIX_UPDATE_PUBKEY", PELLIX_UPDATE_PUBKEY);
    settings.currentVersion = QString::fromUtf8(kAppVersion);
    settings.installStep = installStepPath();
    settings.allowPlainHttp = test;
    return settings;
}

bool isAllowedUpdateAddress(const QUrl& url, bool allowPlainHttp) {
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") ||
            (allowPlainHttp && scheme == QLatin1String("http")));
}

bool isNewerVersion(const QString& candidate, const QString& current) {
    QList<int> a = versionNumbers(candidate);
    QList<int> b = versionNumbers(current);
    if (a.contains(-1) || b.contains(-1))
        return false;  // a version we cannot read is never offered
    // Pads the shorter list with zeros, so that "1.2" and "1.2.0" are equal; otherwise the longer
    // list would count as later.
    while (a.size() < b.size())
        a.append(0);
    while (b.size() < a.size())
        b.append(0);
    // Lists compare part by part as numbers: 1.10.0 is later than 1.9.3 because 10 > 9, where a
    // text comparison would say the opposite.
    return a > b;
}

Updater::Updater(UpdateSettings settings, QString downloadDir, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      downloadDir_(std::move(downloadDir)),
      network_(new QNetworkAccessManager(this)) {
    // A redirect may not leave https (Qt's default too; said here because it matters).
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void Updater::fail(const Done& done, const std::string& text) {
    // Cleared before the callback, so that the callback can start another attempt. Use this only
    // once busy_ has been set for the current install: the early refusals call failure() directly,
    // or "already being installed" would release the install that is still running.
    busy_ = false;
    done(failure(text));
}

void Updater::fetch(const QUrl& url, const char* accept, Fetched fetched) {
    QNetworkRequest request(url);
    request.setTransferTimeout(kCheckTimeoutMs);
    request.setRawHeader("Accept", accept);
    QNetworkReply* reply = network_->get(request);
    // Enforces the size limit while data arrives, for the manifest and its signature alike. An
    // abort also ends in finished, with an error set, so the callback below still reports it.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxManifestBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, fetched = std::move(fetched)] {
        // The reply is still emitting this signal, so it is deleted later from the event loop.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            fetched(std::unexpected(reply->errorString().toStdString()));
        else if (!isAllowedUpdateAddress(reply->url(), settings_.allowPlainHttp))
            fetched(std::unexpected(std::string("redirected to a refused address")));
        else
            fetched(reply->readAll());
    });
}

void Updater::check(Done done) {
    found_.reset();  // a failed check leaves nothing to install
    if (!settings_.endpoint.isValid() || settings_.endpoint.isEmpty()) {
        done(failure("No update endpoint is configured"));
        return;
    }
    if (!isAllowedUpdateAddress(settings_.endpoint, settings_.allowPlainHttp)) {
        done(failure("Update check failed: the update address " +
                     settings_.endpoint.toDisplayString().toStdString() + " is not https"));
        return;
    }
    // Only the path gets the suffix, so a query stays in place: "/latest.json?c=1" becomes
    // "/latest.json.minisig?c=1".
    QUrl signatureUrl = settings_.endpoint;
    signatureUrl.setPath(signatureUrl.path() + QStringLiteral(".minisig"));
    // The signature is requested only after the manifest has arrived, and nothing in the manifest
    // is read until both are here.
    fetch(settings_.endpoint, "application/json",
          [this, signatureUrl, done = std::move(done)](auto manifest) {
              if (!manifest) {
                  done(failure("Update check failed: " + manifest.error()));
                  return;
              }
              fetch(signatureUrl, "text/plain", [this, manifest = *manifest, done](auto signature) {
                  if (!signature) {
                      done(
                          failure("Update check failed: the release manifest's "
                                  "signature cannot be read: " +
                                  signature.error()));
                      return;
                  }
                  readManifest(manifest, *signature, done);
              });
          });
}

void Updater::readManifest(const QByteArray& manifestText, const QByteArray& signature,
                           const Done& done) {
    auto key = parseMinisignKey(settings_.publicKey);
    if (!key) {
        done(failure("Update check failed: " + key.error()));
        return;
    }
    // QBuffer needs a non-const byte array, hence the copy. The JSON parsed below comes from the
    // same bytes that are verified here.
    QByteArray copy = manifestText;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // This must stay ahead of the parsing: the version, address and package signature taken from
    // the manifest below rely on it.
    if (auto verified = verifyMinisign(buffer, QString::fromUtf8(signature), *key); !verified) {
        done(failure("Update check failed: the release manifest's signature does not verify (" +
                     verified.error() + ")"));
        return;
    }
    nlohmann::json manifest;
    try {
        manifest = nlohmann::json::parse(manifestText.toStdString());
    } catch (const nlohmann::json::exception&) {
        done(failure("Update check failed: the release manifest is not JSON"));
        return;
    }
    if (!manifest.is_object() || textField(manifest, "version").isEmpty()) {
        done(failure("Update check failed: the release manifest names no version"));
        return;
    }
    const QString version = textField(manifest, "version");
    if (!isNewerVersion(version, settings_.currentVersion)) {
        log::info(kTarget, "No update: {} is the latest", settings_.currentVersion.toStdString());
        // check() cleared this at its start, but another check running at the same time may have
        // set it since.
        found_.reset();
        done(ok_null());
        return;
    }
    const auto platforms = manifest.find("platforms");
    const std::string target = settings_.target.toStdString();
    if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(target) ||
        !(*platforms)[target].is_object()) {
        done(failure("Update check failed: version " + version.toStdString() +
                     " has no package for " + target));
        return;
    }
    const nlohmann::json& entry = (*platforms)[target];
    const QUrl url(textField(entry, "url"));
    const QString packageSignature = textField(entry, "signature");
    // A relative address is refused because nothing here resolves it against the endpoint.
    if (!url.isValid() || url.isRelative() || packageSignature.isEmpty()) {
        done(failure("Update check failed: the package of version " + version.toStdString() +
                     " lacks an address or a signature"));
        return;
    }
    if (!isAllowedUpdateAddress(url, settings_.allowPlainHttp)) {
        done(failure("Update check failed: the package address " +
                     url.toDisplayString().toStdString() + " is not https"));
        return;
    }
    // Set only after every test has passed, since downloadAndInstall() does not repeat them.
    found_ = Release{version, url, packageSignature};
    log::info(kTarget, "Update available: {}", version.toStdString());
    done(nlohmann::ordered_json{{"version", version.toStdString()},
                                {"currentVersion", settings_.currentVersion.toStdString()},
                                {"notes", textField(manifest, "notes").toStdString()},
                                {"date", textField(manifest, "pub_date").toStdString()}});
}

void Updater::downloadAndInstall(Progress progress, Done done) {
    if (!found_) {
        done(failure("No update to install: check for updates first"));
        return;
    }
    if (busy_) {
        done(failure("An update is already being installed"));
        return;
    }
    if (!QDir().mkpath(downloadDir_)) {
        done(failure("Cannot create the download folder " + downloadDir_.toStdString()));
        return;
    }
    // A copy, because a check started during the download resets found_.
    const Release release = *found_;
    // Characters outside the listed set are dropped, so a version cannot add a folder to the path:
    // "1.4.0/x" gives "1.4.0x". The ".part" ending marks a file whose signature has not been
    // verified yet.
    const QString partPath =
        QDir(downloadDir_)
            .filePath(
                QStringLiteral("pellix-desktop_%1.deb.part")
                    .arg(QString(release.version)
                             .remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z.+~-]")))));
    // Shared by the two callbacks that write to it, so it outlives this method and goes away with
    // them.
    auto file = std::make_shared<QFile>(partPath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        done(failure("Cannot write " + partPath.toStdString() + ": " +
                     file->errorString().toStdString()));
        return;
    }
    // Set after the last early return, so those returns have nothing to undo. From here on each
    // way out must clear it.
    busy_ = true;
    log::info(kTarget, "Downloading {} from {}", release.version.toStdString(),
              release.url.toDisplayString().toStdString());
    QNetworkRequest request(release.url);
    request.setTransferTimeout(kStallTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    // Writes data as it arrives, so that the package does not pile up in memory.
    connect(reply, &QNetworkReply::readyRead, this,
            [reply, file] { file->write(reply->readAll()); });
    // Qt reports a total of -1 when the server does not give the size, and the progress callback
    // receives that unchanged.
    connect(reply, &QNetworkReply::downloadProgress, this,
            [progress](qint64 received, qint64 total) {
                if (progress)
                    progress(received, total);
            });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, file, release, partPath, done = std::move(done)] {
                reply->deleteLater();
                // Takes what is left in the reply. The flush then pushes buffered bytes out before
                // the result is judged, so a disk that fills up at the very end counts as a failed
                // download.
                file->write(reply->readAll());
                const bool written = file->flush() && file->error() == QFileDevice::NoError;
                file->close();
                if (reply->error() != QNetworkReply::NoError || !written) {
                    QFile::remove(partPath);
                    fail(done,
                         "Download failed: " +
                             (written ? reply->errorString() : file->errorString()).toStdString());
                    return;
                }
                verifyAndInstall(release, partPath, done);
            });
}

void Updater::verifyAndInstall(const Release& release, const QString& partPath, const Done& done) {
    auto key = parseMinisignKey(settings_.publicKey);
    QByteArray sha256;
    // A key that cannot be read takes the same path as a bad signature: the download is deleted
    // and nothing is installed.
    auto verified = key ? verifyMinisign(partPath, release.signature, *key, &sha256)
                        : std::expected<void, std::string>(std::unexpected(key.error()));
    if (!verified) {
        QFile::remove(partPath);
        fail(done, "The update's signature does not verify (" + verified.error() +
                       "); nothing was installed");
        return;
    }
    log::info(kTarget, "Signature of the package offered as {} verified",
              release.version.toStdString());
    const QString packagePath = partPath.chopped(5);  // without ".part"
    // QFile::rename() does not overwrite, so a package left by an earlier attempt at this version
    // would make it fail.
    QFile::remove(packagePath);
    if (!QFile::rename(partPath, packagePath)) {
        fail(done, "Cannot keep the verified package at " + packagePath.toStdString());
        return;
    }
    checkControlFields(release, packagePath, sha256, done);
}

// A signed package of an older release, offered under a newer version, verifies too: the
// package's own fields must name the offered version before anything is asked of root.
void Updater::checkControlFields(const Release& release, const QString& packagePath,
                                 const QByteArray& sha256, const Done& done) {
    auto* process = new QProcess(this);
    process->setProgram(QStringLiteral("dpkg-deb"));
    // Asking for two fields matters: dpkg-deb prints the names only when more than one is
    // requested, and controlField() searches by name.
    process->setArguments({QStringLiteral("--field"), packagePath, QStringLiteral("Package"),
                           QStringLiteral("Version")});
    process->setStandardInputFile(QProcess::nullDevice());
    const auto finish = [this, process, release, packagePath, sha256, done](bool ran) {
        process->deleteLater();
        const QString output = QString::fromUtf8(process->readAllStandardOutput());
        const QString name = controlField(output, QStringLiteral("Package"));
        const QString version = controlField(output, QStringLiteral("Version"));
        // Empty output is treated like a failed run. The version is then compared as exact text,
        // unlike in isNewerVersion(): a manifest that says "v1.4.0" does not match a package that
        // says "1.4.0".
        if (!ran || name.isEmpty()) {
            fail(done,
                 "The update is not a Debian package that can be read; nothing was "
                 "installed");
        } else if (name != QLatin1String("pellix-desktop") || version != release.version) {
            fail(done, "The update offered as version " + release.version.toStdString() +
                           " is the package " + name.toStdString() + " " + version.toStdString() +
                           "; nothing was installed");
        } else {
            install(release, packagePath, sha256, done);
        }
    };
    connect(process, &QProcess::finished, this, [finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
    });
    // A program that cannot start emits no finished signal, so that case is handled here. Other
    // errors are ignored, because a crash emits finished as well and the result would be reported
    // twice.
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    // A killed process ends in finished with a crash status, which counts as a failed run. With
    // the process as context, the timer is dropped when the process is deleted.
    QTimer::singleShot(kControlFieldsTimeoutMs, process, [process] { process->kill(); });
    process->start();
}

void Updater::install(const Release& release, const QString& packagePath, const QByteArray& sha256,
                      const Done& done) {
    auto* process = new QProcess(this);
    // The installer receives the install step as its first argument, followed by that step's own
    // arguments. The package path is made absolute so that it does not depend on the directory the
    // step runs in.
    process->setProgram(settings_.installer);
    // The install step copies the package where only root can write and installs the copy
    // only when it has the hash of the bytes that verified and the offered version.
    process->setArguments({settings_.installStep, QFileInfo(packagePath).absoluteFilePath(),
                           QString::fromLatin1(sha256.toHex()), release.version});
    process->setStandardInputFile(QProcess::nullDevice());
    // Puts error output into the same stream, so that the readAll() after a failure logs both.
    process->setProcessChannelMode(QProcess::MergedChannels);
    log::info(kTarget, "Installing {} through {}", packagePath.toStdString(),
              settings_.installer.toStdString());
    const std::string where = packagePath.toStdString();
    const auto finish = [this, process, done, where](int code, bool started) {
        // Cleared on success and failure alike, and before the callback, so that the callback may
        // start again.
        busy_ = false;
        process->deleteLater();
        if (started && code == 0) {
            log::info(kTarget, "Update installed from {}", where);
            done(ok_null());
            return;
        }
        const std::string output = process->readAll().trimmed().toStdString();
        if (!output.empty())
            log::warn(kTarget, "Installer said: {}", output);
        if (!started)
            done(
                failure("No polkit agent can ask for permission to install the update (pkexec "
                        "is missing). Nothing was installed; the verified package is at " +
                        where));
        else if (code == kPkexecNotAuthorized || code == kPkexecDismissed)
            done(
                failure("Permission to install the update was not given (no polkit agent "
                        "could ask, or the request was dismissed). Nothing was installed; the "
                        "verified package is at " +
                        where));
        else
            done(failure("The update could not be installed (exit code " + std::to_string(code) +
                         "); the verified package is at " + where));
    };
    connect(process, &QProcess::finished, this, [finish](int code, QProcess::ExitStatus status) {
        // A crash has no usable exit code; -1 keeps it apart from success and from the two pkexec
        // answers, so it is reported as a failed install.
        finish(status == QProcess::NormalExit ? code : -1, true);
    });
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
        // Only a failed start is reported here, which leads to the message about pkexec being
        // missing; the other outcomes arrive through finished.
        if (error == QProcess::FailedToStart)
            finish(-1, false);
    });
    process->start();
}

}  // namespace pellix::shell
