/*
 * Runs parse_arguments and install() on small Debian packages that dpkg-deb builds during the
 * test, so that program must be present. install() reaches the system through a Tools value, in
 * which the fixture sets the work directory and replaces only the apt-get call with a recorder.
 * The tests then compare the recorded path and hash with the request, and check that the work
 * directory is empty again. A refused request must leave no record at all.
 */
#include "install_update.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pellix::install_update {
namespace {

// Inputs live in dir_ and install() works in work_. Keeping them apart lets workIsEmpty() speak
// for install() alone.
class InstallUpdate : public ::testing::Test {
  protected:
    // A real (tiny) Debian package with these control fields.
    std::string package(const QString& name, const QString& version) {
        // Name and version form the directory name, so one test can build several packages side by
        // side, such as pellix-desktop-0.2.0.deb and pellix-desktop-0.0.1.deb.
        const QString root = dir_.filePath(name + u'-' + version);
        EXPECT_TRUE(QDir().mkpath(root + QStringLiteral("/DEBIAN")));
        QFile control(root + QStringLiteral("/DEBIAN/control"));
        EXPECT_TRUE(control.open(QIODevice::WriteOnly));
        control.write(QStringLiteral("Package: %1\nVersion: %2\nArchitecture: all\n"
                                     "Maintainer: Test <test@example.org>\nDescription: test\n")
                          .arg(name, version)
                          .toUtf8());
        // Closing flushes the control file, which dpkg-deb reads from another process.
        control.close();
        const QString deb = root + QStringLiteral(".deb");
        QProcess build;
        build.start(QStringLiteral("dpkg-deb"),
                    {QStringLiteral("--build"), QStringLiteral("--root-owner-group"), root, deb});
        EXPECT_TRUE(build.waitForFinished(60000) && build.exitCode() == 0)
            << build.readAllStandardError().toStdString();
        return deb.toStdString();
    }

    // Returns lower-case hex, the form parse_arguments accepts; it refuses upper case.
    static std::string sha256(const std::string& path) {
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    }

    // The real dpkg-deb; apt-get only records what it was given and the bytes it would read.
    Tools tools() {
        Tools tools;
        tools.work_root = work_.path().toStdString();
        // The callback holds the fixture's pointer, so the Tools value must not outlive the test.
        tools.run = [this](const std::vector<std::string>& argv, std::string* output) {
            if (argv.front() != "/usr/bin/apt-get")
                return run_program(argv, output);
            installed_.push_back(argv.back());
            // Hashed during the call, because the copy is already deleted when install() returns.
            installedHash_ = sha256(argv.back());
            return 0;
        };
        return tools;
    }

    bool workIsEmpty() const {
        // Directories count as well, so a leftover copy directory is noticed even if its file is
        // gone.
        return QDir(work_.path()).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries);
    }

    QTemporaryDir dir_;
    QTemporaryDir work_;
    std::vector<std::string> installed_;
    std::string installedHash_;
};

TEST_F(InstallUpdate, ReadsOnlyWellFormedArguments) {
    const std::string hash(64, 'a');
    EXPECT_TRUE(parse_arguments({"/home/me/p.deb", hash, "0.2.0"}));
    // In order: an argument missing, one too many, a relative path, a hash in upper case, a hash
    // of 63 digits, then three malformed versions. The version becomes part of the copy's file
    // name, so a slash in it must not pass.
    const std::vector<std::vector<std::string>> refused = {
        {"/home/me/p.deb", hash},
        {"/home/me/p.deb", hash, "0.2.0", "--allow-downgrades"},
        {"p.deb", hash, "0.2.0"},
        {"/home/me/p.deb", std::string(64, 'A'), "0.2.0"},
        {"/home/me/p.deb", hash.substr(1), "0.2.0"},
        {"/home/me/p.deb", hash, "1:0.2.0"},
        {"/home/me/p.deb", hash, "../../etc/x"},
        {"/home/me/p.deb", hash, ""},
    };
    for (const auto& arguments : refused)
        EXPECT_FALSE(parse_arguments(arguments)) << arguments.back();
}

TEST_F(InstallUpdate, InstallsARootOnlyCopyOfTheVerifiedPackage) {
    const std::string deb = package(QStringLiteral("pellix-desktop"), QStringLiteral("0.2.0"));
    ASSERT_TRUE(install({deb, sha256(deb), "0.2.0"}, tools()));
    ASSERT_EQ(installed_.size(), 1u);
    // The path must lie in the work directory, which shows that apt-get was given the copy and not
    // the caller's file.
    EXPECT_TRUE(installed_[0].starts_with(work_.path().toStdString() + "/pellix-update."))
        << installed_[0];
    EXPECT_TRUE(installed_[0].ends_with("/pellix-desktop_0.2.0_amd64.deb"));
    EXPECT_EQ(installedHash_, sha256(deb));
    EXPECT_TRUE(workIsEmpty());  // the copy goes once apt-get is done
}

TEST_F(InstallUpdate, RefusesAnyOtherFileAndInstallsNothing) {
    const std::string genuine = package(QStringLiteral("pellix-desktop"), QStringLiteral("0.2.0"));
    const std::string old = package(QStringLiteral("pellix-desktop"), QStringLiteral("0.0.1"));
    const std::string other = package(QStringLiteral("other-tool"), QStringLiteral("0.2.0"));
    const std::string link = dir_.filePath(QStringLiteral("link.deb")).toStdString();
    std::filesystem::create_symlink(genuine, link);
    const std::string junk = dir_.filePath(QStringLiteral("junk.deb")).toStdString();
    QFile junkFile(QString::fromStdString(junk));
    ASSERT_TRUE(junkFile.open(QIODevice::WriteOnly));
    junkFile.write("not a package");
    junkFile.close();
    struct Case {
        const char* what;
        Request request;
        const char* says;
    };
    // Only the first case has a hash that does not match the bytes. In the others the hash is
    // right, also when read through the link, so the refusal has to come from a different check,
    // and the expected words tell which one.
    const std::vector<Case> cases = {
        {"a file swapped after it verified", {old, sha256(genuine), "0.2.0"}, "hash differs"},
        {"an older release offered as newer",
         {old, sha256(old), "99.0.0"},
         "version 0.0.1, not 99.0.0"},
        {"another package", {other, sha256(other), "0.2.0"}, "other-tool, not pellix-desktop"},
        {"a link to the package", {link, sha256(genuine), "0.2.0"}, "cannot open"},
        {"not a package at all", {junk, sha256(junk), "0.2.0"}, "not a Debian package"},
    };
    for (const Case& c : cases) {
        auto result = install(c.request, tools());
        ASSERT_FALSE(result) << c.what;
        EXPECT_NE(result.error().find(c.says), std::string::npos)
            << c.what << ": " << result.error();
    }
    // Checked once after the loop, so a single case that reached apt-get or left a file behind
    // fails the test.
    EXPECT_TRUE(installed_.empty());
    EXPECT_TRUE(workIsEmpty());
}

}  // namespace
}  // namespace pellix::install_update
