#pragma once

#include "commands/command_result.h"
#include "minisign.h"

#include <QObject>
#include <QString>
#include <QUrl>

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
    QString installer = QStringLiteral("pkexec");     // runs the package manager as root
};

// The settings of this build; PELLIX_UPDATE_ENDPOINT and PELLIX_UPDATE_PUBKEY in the
// environment replace them (a deployment that runs its own update server).
UpdateSettings buildUpdateSettings();

// Whether version text `candidate` is later than `current` (dotted numbers; a leading "v"
// and any pre-release or build suffix are ignored).
bool isNewerVersion(const QString& candidate, const QString& current);

// Checks the endpoint for a newer release, downloads it, verifies its signature and only
// then installs the package through the polkit agent. Main thread only.
class Updater : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(CommandResult)>;
    using Progress = std::function<void(qint64 received, qint64 total)>;

    Updater(UpdateSettings settings, QString downloadDir, QObject* parent);

    // Answers null when the running version is the latest, else
    // {version, currentVersion, notes, date}.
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
    void verifyAndInstall(const Release& release, const QString& partPath, const Done& done);
    void install(const QString& packagePath, const Done& done);

    UpdateSettings settings_;
    QString downloadDir_;
    QNetworkAccessManager* network_;
    std::optional<Release> found_;
    bool busy_ = false;
};

}  // namespace pellix::shell
