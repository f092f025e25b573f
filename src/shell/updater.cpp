/*
 * Asks an endpoint for a newer release, downloads its package, verifies the signature and has the
 * package manager install it. check() reads a JSON manifest and keeps the release it accepts in
 * found_; downloadAndInstall() works from that, so a check that found something must come first.
 * Control then passes through network and process signals to verifyAndInstall() and install(). The
 * busy_ flag is held across these asynchronous steps, and each way out of them clears it before
 * calling done.
 */
#include "updater.h"

#include "app_identity.h"
#include "log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

#ifndef PELLIX_UPDATE_ENDPOINT
#define PELLIX_UPDATE_ENDPOINT ""
#endif
#ifndef PELLIX_UPDATE_PUBKEY
#define PELLIX_UPDATE_PUBKEY ""
#endif

namespace pellix::shell {
namespace {

constexpr std::string_view kTarget = "pellix::updater";
constexpr int kCheckTimeoutMs = 30000;
// Limits the silence between bytes, not the whole download: a slow transfer that keeps moving may
// take longer than this.
constexpr int kStallTimeoutMs = 60000;
// pkexec's answers when nobody could be asked, or the person asked said no.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

// A variable that is set but empty counts as unset and gives the fallback.
QString fromEnvironment(const char* name, const char* fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

// Turns a version into its numeric parts: "v1.10.0-rc1" loses the "v" and all from the first "-"
// or "+", leaving {1, 10, 0}. A part that is not a number, an empty one included, becomes -1,
// which no readable part can be because "-" has been cut off already.
QList<int> versionNumbers(QString text) {
    text = text.trimmed();
    if (text.startsWith(u'v') || text.startsWith(u'V'))
        text.remove(0, 1);
    text = text.section(QRegularExpression(QStringLiteral("[-+]")), 0, 0);
    QList<int> numbers;
    for (const QString& part : text.split(u'.')) {
        bool ok = false;
        const int number = part.toInt(&ok);
        numbers.append(ok ? number : -1);
    }
    return numbers;
}

CommandResult failure(const std::string& text) {
    log::warn(kTarget, "{}", text);
    return string_error(text);
}

}  // namespace

UpdateSettings buildUpdateSettings() {
    UpdateSettings settings;
    settings.endpoint = QUrl(fromEnvironment("PELLIX_UPDATE_ENDPOINT", PELLIX_UPDATE_ENDPOINT));
    settings.publicKey = fromEnvironment("PELLIX_UPDATE_PUBKEY", PELLIX_UPDATE_PUBKEY);
    settings.currentVersion = QString::fromUtf8(kAppVersion);
    return settings;
}

// Compares part by part as numbers, so 1.10 is newer than 1.9. Suffixes are gone by then, so
// 1.2.0-rc1 and 1.2.0 are equal and neither is offered over the other.
bool isNewerVersion(const QString& candidate, const QString& current) {
    QList<int> a = versionNumbers(candidate);
    QList<int> b = versionNumbers(current);
    if (a.contains(-1) || b.contains(-1))
        return false;  // a version we cannot read is never offered
    // The shorter list is padded with zeros, since a longer list would otherwise win over its own
    // prefix: 1.2.0 would be newer than 1.2.
    while (a.size() < b.size())
        a.append(0);
    while (b.size() < a.size())
        b.append(0);
    return a > b;
}

Updater::Updater(UpdateSettings settings, QString downloadDir, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      downloadDir_(std::move(downloadDir)),
      network_(new QNetworkAccessManager(this)) {}

// Calls done at once when no endpoint is set, otherwise later from the finished signal. Success
// carries null when there is no update, or an object that describes the release.
void Updater::check(Done done) {
    if (!settings_.endpoint.isValid() || settings_.endpoint.isEmpty()) {
        done(failure("No update endpoint is configured"));
        return;
    }
    QNetworkRequest request(settings_.endpoint);
    request.setTransferTimeout(kCheckTimeoutMs);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            done(failure("Update check failed: " + reply->errorString().toStdString()));
            return;
        }
        nlohmann::json manifest;
        try {
            manifest = nlohmann::json::parse(reply->readAll().toStdString());
        } catch (const nlohmann::json::exception&) {
            done(failure("Update check failed: the release manifest is not JSON"));
            return;
        }
        // A missing key and a value that is not a string both read as empty, so the checks below
        // need to test for emptiness only.
        const auto text = [](const nlohmann::json& object, const char* key) {
            auto it = object.find(key);
            return it != object.end() && it->is_string() ? QString::fromStdString(*it) : QString();
        };
        if (!manifest.is_object() || text(manifest, "version").isEmpty()) {
            done(failure("Update check failed: the release manifest names no version"));
            return;
        }
        const QString version = text(manifest, "version");
        if (!isNewerVersion(version, settings_.currentVersion)) {
            log::info(kTarget, "No update: {} is the latest",
                      settings_.currentVersion.toStdString());
            // Forgets a release found by an earlier check, so that downloadAndInstall() cannot
            // install it after this answer.
            found_.reset();
            done(ok_null());
            return;
        }
        const auto platforms = manifest.find("platforms");
        const std::string target = settings_.target.toStdString();
        // The order matters: contains() comes before operator[], which would add a null entry for
        // a missing target.
        if (platforms == manifest.end() || !platforms->is_object() ||
            !platforms->contains(target) || !(*platforms)[target].is_object()) {
            done(failure("Update check failed: version " + version.toStdString() +
                         " has no package for " + target));
            return;
        }
        const nlohmann::json& entry = (*platforms)[target];
        const QUrl url(text(entry, "url"));
        const QString signature = text(entry, "signature");
        // A relative address is refused because the download requests it as it stands, with no
        // base to resolve it against.
        if (!url.isValid() || url.isRelative() || signature.isEmpty()) {
            done(failure("Update check failed: the package of version " + version.toStdString() +
                         " lacks an address or a signature"));
            return;
        }
        found_ = Release{version, url, signature};
        log::info(kTarget, "Update available: {}", version.toStdString());
        done(nlohmann::ordered_json{{"version", version.toStdString()},
                                    {"currentVersion", settings_.currentVersion.toStdString()},
                                    {"notes", text(manifest, "notes").toStdString()},
                                    {"date", text(manifest, "pub_date").toStdString()}});
    });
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
    // A copy, because another check() may replace or reset found_ while the download runs.
    const Release release = *found_;
    // The version comes from the manifest, so characters outside this set are dropped and a slash
    // cannot lead out of the folder: 1.4.0-rc/2 gives pellix-desktop_1.4.0-rc2.deb.part.
    const QString partPath =
        QDir(downloadDir_)
            .filePath(
                QStringLiteral("pellix-desktop_%1.deb.part")
                    .arg(QString(release.version)
                             .remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z.+~-]")))));
    // Shared by the two handlers below, which outlive this call. It is opened only after the busy_
    // check, as truncating would destroy a download in progress to the same path.
    auto file = std::make_shared<QFile>(partPath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        done(failure("Cannot write " + partPath.toStdString() + ": " +
                     file->errorString().toStdString()));
        return;
    }
    busy_ = true;
    log::info(kTarget, "Downloading {} from {}", release.version.toStdString(),
              release.url.toDisplayString().toStdString());
    QNetworkRequest request(release.url);
    request.setTransferTimeout(kStallTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    // Written as it arrives, so that the whole package need not be held in memory.
    connect(reply, &QNetworkReply::readyRead, this,
            [reply, file] { file->write(reply->readAll()); });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [progress](qint64 received, qint64 total) {
                if (progress)
                    progress(received, total);
            });
    connect(
        reply, &QNetworkReply::finished, this,
        [this, reply, file, release, partPath, done = std::move(done)] {
            reply->deleteLater();
            // Takes whatever the last readyRead left unread.
            file->write(reply->readAll());
            // Written bytes may still sit in the file's buffer; flushing here lets a full disk
            // fail the download before the package is verified.
            const bool written = file->flush() && file->error() == QFileDevice::NoError;
            file->close();
            if (reply->error() != QNetworkReply::NoError || !written) {
                busy_ = false;
                QFile::remove(partPath);
                done(failure("Download failed: " +
                             (written ? reply->errorString() : file->errorString()).toStdString()));
                return;
            }
            verifyAndInstall(release, partPath, done);
        });
}

void Updater::verifyAndInstall(const Release& release, const QString& partPath, const Done& done) {
    // A key that cannot be parsed becomes a failed verification, so both cases take the same way
    // out and nothing is installed.
    auto key = parseMinisignKey(settings_.publicKey);
    auto verified = key ? verifyMinisign(partPath, release.signature, *key)
                        : std::expected<void, std::string>(std::unexpected(key.error()));
    if (!verified) {
        busy_ = false;
        QFile::remove(partPath);
        done(failure("The update's signature does not verify (" + verified.error() +
                     "); nothing was installed"));
        return;
    }
    log::info(kTarget, "Signature of {} verified", release.version.toStdString());
    const QString packagePath = partPath.chopped(5);  // without ".part"
    // QFile::rename does not overwrite, so a package left by an earlier attempt at the same
    // version must go first. The name without ".part" is given only after verification.
    QFile::remove(packagePath);
    if (!QFile::rename(partPath, packagePath)) {
        busy_ = false;
        done(failure("Cannot keep the verified package at " + packagePath.toStdString()));
        return;
    }
    install(packagePath, done);
}

void Updater::install(const QString& packagePath, const Done& done) {
    auto* process = new QProcess(this);
    process->setProgram(settings_.installer);
    // apt resolves the new version's dependencies; an absolute path marks a local file.
    process->setArguments({QStringLiteral("apt-get"), QStringLiteral("install"),
                           QStringLiteral("-y"), QStringLiteral("--allow-downgrades"),
                           QFileInfo(packagePath).absoluteFilePath()});
    // With no input to read, the installer cannot sit waiting for an answer that nobody can type.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::MergedChannels);
    log::info(kTarget, "Installing {} through {}", packagePath.toStdString(),
              settings_.installer.toStdString());
    const std::string where = packagePath.toStdString();
    // The single end of an installation, reached from either signal below. The package stays on
    // disk in each case, and the failure messages say where.
    const auto finish = [this, process, done, where](int code, bool started) {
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
            done(failure("The package manager could not install the update (exit code " +
                         std::to_string(code) + "); the verified package is at " + where));
    };
    // The exit code means nothing after a crash, so -1 stands in for it and cannot pass for
    // success.
    connect(process, &QProcess::finished, this, [finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit ? code : -1, true);
    });
    // Only a failed start is handled here, because finished does not follow it. A crash raises
    // both signals, and reacting to it here too would call done twice.
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(-1, false);
    });
    process->start();
}

}  // namespace pellix::shell
