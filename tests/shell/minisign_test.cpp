/*
 * Covers what an update passes through: parsing the minisign key, verifying a downloaded file,
 * filtering addresses and comparing versions. Signer makes a random key pair with libsodium and
 * builds the key and signature texts, the fixture writes the package to a temporary file, and
 * verifyMinisign reads it by path. The refusal tests mostly change one thing and keep the rest
 * valid, so that a single check has to catch it. Addresses and versions are tested by plain
 * tables.
 */
#include "updates/minisign.h"
#include "updates/updater.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>

namespace pellix::shell {
namespace {

QByteArray bytes(const unsigned char* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A key pair and the minisign texts made with it, as the release tooling writes them.
struct Signer {
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};
    // The id is fixed while the keys are random, so two signers differ in their key alone. The
    // explicit length keeps it at eight bytes.
    QByteArray id = QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

    Signer() {
        // sodium_init returns 1 when the library is already initialised, which is no failure. It
        // has to run before the key pair is made.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(pk.data(), sk.data());
    }

    QByteArray sign(const QByteArray& message) const {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<unsigned long long>(message.size()), sk.data());
        return signature;
    }

    // Base64 of the .pub file: the form kept in the build settings.
    QString publicKey() const {
        // Two letters, the 8-byte id and the 32-byte key make 42 bytes, or 56 Base64 characters.
        // The whole text with its comment line is then encoded once more.
        const QByteArray line = (QByteArray("Ed") + id + bytes(pk.data(), pk.size())).toBase64();
        return QString::fromLatin1(
            (QByteArray("untrusted comment: minisign public key\n") + line + "\n").toBase64());
    }

    // With prehashed set, the signature covers the 64-byte BLAKE2b hash of the file and is marked
    // "ED"; otherwise it covers the file itself and is marked "Ed".
    QString signature(const QByteArray& file, const QByteArray& trusted = "file:pkg.deb",
                      bool prehashed = true) const {
        QByteArray message = file;
        if (prehashed) {
            message = QByteArray(crypto_generichash_BYTES_MAX, '\0');
            crypto_generichash(reinterpret_cast<unsigned char*>(message.data()), message.size(),
                               reinterpret_cast<const unsigned char*>(file.constData()),
                               static_cast<unsigned long long>(file.size()), nullptr, 0);
        }
        const QByteArray fileSignature = sign(message);
        // The second signature covers the first one together with the trusted comment, which ties
        // the comment to this file.
        const QByteArray global = sign(fileSignature + trusted);
        return QString::fromLatin1(
            "untrusted comment: signature\n" +
            (QByteArray(prehashed ? "ED" : "Ed") + id + fileSignature).toBase64() +
            "\ntrusted comment: " + trusted + "\n" + global.toBase64() + "\n");
    }
};

class Minisign : public ::testing::Test {
  protected:
    // The path is the same on each call, so a second write replaces the first file. Leaving the
    // function closes the file and flushes it before anything reads it.
    QString write(const QByteArray& content) {
        const QString path = dir_.filePath(QStringLiteral("pkg.deb"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    QTemporaryDir dir_;
    Signer signer_;
    QByteArray package_ = QByteArray(100000, 'x') + "end";
};

TEST_F(Minisign, VerifiesBothSignatureFormsAndTheBase64OfTheSignatureFile) {
    auto key = parseMinisignKey(signer_.publicKey());
    ASSERT_TRUE(key) << key.error();
    const QString path = write(package_);
    EXPECT_TRUE(verifyMinisign(path, signer_.signature(package_), *key));
    EXPECT_TRUE(verifyMinisign(path, signer_.signature(package_, "c", false), *key));
    EXPECT_TRUE(verifyMinisign(path, signer_.signature(package_).toUtf8().toBase64(), *key));
    // The hash handed to the install step is of the bytes that verified.
    QByteArray sha256;
    EXPECT_TRUE(verifyMinisign(path, signer_.signature(package_), *key, &sha256));
    EXPECT_EQ(sha256, QCryptographicHash::hash(package_, QCryptographicHash::Sha256));
}

TEST_F(Minisign, RefusesAChangedFileCommentOrKey) {
    const MinisignKey key = *parseMinisignKey(signer_.publicKey());
    const QString signature = signer_.signature(package_);
    QByteArray changed = package_;
    // Changes one byte and keeps the length, so only the content can give it away.
    changed[500] = 'y';
    EXPECT_FALSE(verifyMinisign(write(changed), signature, key));

    // Puts the original content back at the shared path; otherwise the refusals below would be due
    // to the changed file.
    const QString path = write(package_);
    QString otherComment = signature;
    // The file's own signature still holds here, so it is the signature over the comment that must
    // fail.
    otherComment.replace(QStringLiteral("file:pkg.deb"), QStringLiteral("file:old.deb"));
    EXPECT_FALSE(verifyMinisign(path, otherComment, key));

    const Signer stranger;  // same key id, another key
    EXPECT_FALSE(verifyMinisign(path, stranger.signature(package_), key));
    MinisignKey otherId = key;
    // Flips one bit of the id and leaves the key right, so the refusal must come from comparing
    // the ids.
    otherId.id[0] ^= 1;
    EXPECT_FALSE(verifyMinisign(path, signature, otherId));
    EXPECT_FALSE(verifyMinisign(path, QStringLiteral("not a signature"), key));
}

TEST(MinisignKey, RefusesTextThatIsNoKey) {
    for (const char* text : {"", "RWQ=", "not base64 !", "dW50cnVzdGVkIGNvbW1lbnQ6IHgKeAo="})
        EXPECT_FALSE(parseMinisignKey(QString::fromLatin1(text))) << text;
}

TEST(UpdateAddress, OnlyHttpsUnlessATestBuildAllowsHttp) {
    struct Case {
        const char* url;
        bool release;
        bool test;
    };
    // The two columns differ only for http to the loopback address: the flag does not admit files,
    // ftp, or addresses without a host or scheme.
    for (const Case& c : {Case{"https://updates.example.org/m.json", true, true},
                          Case{"http://127.0.0.1:8080/m.json", false, true},
                          Case{"file:///tmp/evil.json", false, false},
                          Case{"file://host/tmp/evil.deb", false, false},
                          Case{"ftp://updates.example.org/p.deb", false, false},
                          Case{"https:///no-host", false, false}, Case{"/m.json", false, false}}) {
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(isAllowedUpdateAddress(url, false), c.release) << c.url;
        EXPECT_EQ(isAllowedUpdateAddress(url, true), c.test) << c.url;
    }
}

TEST(UpdateVersion, ComparesDottedNumbers) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
    for (const Case& c : {Case{"0.2.0", "0.1.2", true}, Case{"0.1.10", "0.1.9", true},
                          Case{"v1.0", "0.9.9", true}, Case{"0.1.2", "0.1.2", false},
                          Case{"0.1.2.0", "0.1.2", false}, Case{"0.1.1", "0.1.2", false},
                          Case{"0.2.0-beta.1", "0.1.2", true}, Case{"latest", "0.1.2", false}})
        EXPECT_EQ(isNewerVersion(QString::fromLatin1(c.candidate), QString::fromLatin1(c.current)),
                  c.newer)
            << c.candidate << " vs " << c.current;
}

}  // namespace
}  // namespace pellix::shell
