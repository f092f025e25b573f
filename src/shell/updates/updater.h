#pragma once

#include "commands/command_result.h"
#include "updates/minisign.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace pellix::shell {

// Where updates come from and what must have signed them.
struct UpdateSettings {
    QUrl endpoint;      // serves the JSON release manifest; empty: updates are off
    QString publicKey;  // minisign public key (base64 of the .pub file, or its key line)
    QString currentVersion;
    QString target = QStringLiteral("linux-x86_64");  // the manifest's platform entry
    QString installer = QStringLiteral("pkexec");     // runs the install step as root
    QString installStep;          // the root-run program that checks and installs a package
    bool allowPlainHttp = false;  // test builds: the local servers of the tests speak http
};

// The settings of this build. Only a test build takes PELLIX_UPDATE_ENDPOINT and
// PELLIX_UPDATE_PUBKEY from the environment: the packaged program trusts what it was built
// with, whatever its environment says.
UpdateSettings buildUpdateSettings();

// Whether updates may come from `url`: https only (plain http too when `allowPlainHttp`), with
// a host. Local files and every other scheme are refused.
bool isAllowedUpdateAddress(const QUrl& url, bool allowPlainHttp);

// Whether version text `candidate` is later than `current` (dotted numbers; a leading "v"
// and any pre-release or build suffix are ignored).
bool isNewerVersion(const QString& candidate, const QString& current);

// Checks the endpoint for a newer release, downloads it, verifies its signature and only
// then installs the package through the polkit agent. The release manifest is signed with the
// same key (its signature at the manifest's address + ".minisig"), so the version it offers,
// the package's address and the package's signature are all signed data; the package's own
// control fields must name that version too. The root-run install step checks again that it
// installs the very bytes that verified. Main thread only.
class Updater : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(CommandResult)>;
    using Progress = std::function<void(qint64 received, qint64 total)>;

    Updater(UpdateSettings settings, QString downloadDir, QObject* parent);

    // Answers null when the running version is the latest, else
    // {version, currentVersion, notes, date}. A manifest whose signature does not verify is
    // an error.
    void check(Done done);

    // Downloads the release found by the last check, verifies it and installs it; answers
    // null on success. A signature that does not verify installs nothing.
    void downloadAndInstall(Progress progress, Done done);

  private:
    struct Release {
        QString version;
        QUrl url;
        QString signature;
    };
    using Fetched = std::function<void(std::expected<QByteArray, std::string>)>;
    void fetch(const QUrl& url, const char* accept, Fetched fetched);
    void readManifest(const QByteArray& manifest, const QByteArray& signature, const Done& done);
    void verifyAndInstall(const Release& release, const QString& partPath, const Done& done);
    void checkControlFields(const Release& release, const QString& packagePath,
                            const QByteArray& sha256, const Done& done);
    void install(const Release& release, const QString& packagePath, const QByteArray& sha256,
                 const Done& done);
    void fail(const Done& done, const std::string& text);

    UpdateSettings settings_;
    QString downloadDir_;
    QNetworkAccessManager* network_;
    std::optional<Release> found_;
    bool busy_ = false;
};

}  // namespace pellix::shell
