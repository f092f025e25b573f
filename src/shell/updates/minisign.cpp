/*
 * Verifies minisign signatures with libsodium and reads the public keys they are checked against.
 * Key and signature texts go through the same line splitter and strict base64 decoder, then have
 * their sizes and leading bytes checked before anything is copied or compared. Verification
 * rejects a malformed signature or a wrong key id before it reads the data, then reads the data
 * once and checks two signatures: one over the data or its hash, one over the first signature plus
 * the trusted comment.
 */
#include "updates/minisign.h"

#include <QFile>
#include <QStringList>

#include <sodium.h>

#include <cstring>

namespace pellix::shell {
namespace {

// Two algorithm letters, an 8-byte key id, then the payload: 42 bytes for a key, and 74 for a
// signature.
constexpr qsizetype kKeyBytes = 2 + 8 + 32;
constexpr qsizetype kSignatureBytes = 2 + 8 + 64;
constexpr qsizetype kChunk = 1 << 16;

bool ensureSodium() {
    // The static runs sodium_init() once, on first use. It returns 1 when the library was already
    // initialised, so anything from 0 up counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::expected<QByteArray, std::string> strictBase64(const QString& text) {
    // By default Qt skips characters that are not base64; the abort option turns them into an
    // error. Characters outside Latin-1 become "?", which is refused too.
    auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::unexpected(std::string("not valid base64"));
    return *decoded;
}

// The lines of a minisign file text; a text that is itself base64 of one is decoded first.
QStringList minisignLines(const QString& text) {
    QString plain = text.trimmed();
    if (!plain.startsWith(QLatin1String("untrusted comment:"))) {
        // A failed decode is not an error here: the text stays as it was, and the callers reject
        // it by its form.
        if (auto decoded = strictBase64(plain);
            decoded && decoded->startsWith("untrusted comment:"))
            plain = QString::fromUtf8(*decoded);
    }
    QStringList lines = plain.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();  // files written on Windows end lines with "\r"
    return lines;
}

// The file's bytes, read in chunks so that a large package is not held in memory, fed to the
// BLAKE2b-512 pre-hash (or kept whole for the legacy form) and to SHA-256 when it is asked for.
std::expected<QByteArray, std::string> readForSignature(QIODevice& data, bool prehashed,
                                                        QByteArray* sha256) {
    crypto_generichash_state blake;
    crypto_generichash_init(&blake, nullptr, 0, crypto_generichash_BYTES_MAX);
    crypto_hash_sha256_state sha;
    crypto_hash_sha256_init(&sha);
    QByteArray whole;
    QByteArray chunk;
    // An empty chunk ends the loop both at the end of the data and on a read error, so the two are
    // told apart after it.
    while (!(chunk = data.read(kChunk)).isEmpty()) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.constData());
        const auto size = static_cast<unsigned long long>(chunk.size());
        if (prehashed)
            crypto_generichash_update(&blake, bytes, size);
        else
            whole.append(chunk);
        if (sha256)
            crypto_hash_sha256_update(&sha, bytes, size);
    }
    // A read that stops short of the end failed.
    if (!data.atEnd())
        return std::unexpected("cannot read the file: " + data.errorString().toStdString());
    // The hash is filled in before any signature is checked, so a caller may use it only when
    // verifyMinisign() succeeds.
    if (sha256) {
        sha256->resize(crypto_hash_sha256_BYTES);
        crypto_hash_sha256_final(&sha, reinterpret_cast<unsigned char*>(sha256->data()));
    }
    if (!prehashed)
        return whole;
    QByteArray digest(crypto_generichash_BYTES_MAX, '\0');
    crypto_generichash_final(&blake, reinterpret_cast<unsigned char*>(digest.data()),
                             static_cast<size_t>(digest.size()));
    return digest;
}

bool verifyDetached(const QByteArray& signature, const QByteArray& message,
                    const MinisignKey& key) {
    // libsodium takes the signature without a length and reads 64 bytes, so callers must have
    // checked its size first.
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(message.constData()),
               static_cast<unsigned long long>(message.size()), key.key.data()) == 0;
}

}  // namespace

std::expected<MinisignKey, std::string> parseMinisignKey(const QString& text) {
    QString line = text.trimmed();
    // A bare key line yields a single line here and is used as it stands; in a .pub text the key
    // is the second line, below the comment.
    if (const QStringList lines = minisignLines(text);
        lines.size() >= 2 && lines.first().startsWith(QLatin1String("untrusted comment:")))
        line = lines.at(1);
    auto raw = strictBase64(line);
    if (!raw || raw->size() != kKeyBytes || !raw->startsWith("Ed"))
        return std::unexpected(std::string("the update public key is not a minisign key"));
    MinisignKey key;
    // Bytes 0-1 are the letters, 2-9 the id and 10-41 the key; the size check above keeps both
    // copies inside the buffer.
    std::memcpy(key.id.data(), raw->constData() + 2, key.id.size());
    std::memcpy(key.key.data(), raw->constData() + 10, key.key.size());
    return key;
}

std::expected<void, std::string> verifyMinisign(const QString& filePath, const QString& signature,
                                                const MinisignKey& key, QByteArray* sha256) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected("cannot read the file: " + file.errorString().toStdString());
    return verifyMinisign(file, signature, key, sha256);
}

std::expected<void, std::string> verifyMinisign(QIODevice& data, const QString& signature,
                                                const MinisignKey& key, QByteArray* sha256) {
    if (!ensureSodium())
        return std::unexpected(std::string("the signature library cannot start"));
    const QStringList lines = minisignLines(signature);
    if (lines.size() < 4 || !lines.at(2).startsWith(QLatin1String("trusted comment: ")))
        return std::unexpected(std::string("the signature is not in minisign form"));
    auto fileSignature = strictBase64(lines.at(1));
    auto globalSignature = strictBase64(lines.at(3));
    if (!fileSignature || fileSignature->size() != kSignatureBytes || !globalSignature ||
        globalSignature->size() != crypto_sign_BYTES)
        return std::unexpected(std::string("the signature is not in minisign form"));

    const QByteArray algorithm = fileSignature->left(2);
    if (algorithm != "ED" && algorithm != "Ed")
        return std::unexpected(std::string("unknown signature algorithm"));
    // The id is only a label that gives a clearer error for a wrong key; the proof is in the
    // signature checks below.
    if (std::memcmp(fileSignature->constData() + 2, key.id.data(), key.id.size()) != 0)
        return std::unexpected(std::string("the signature was made with another key"));

    auto message = readForSignature(data, algorithm == "ED", sha256);
    if (!message)
        return std::unexpected(message.error());
    const QByteArray signatureBytes = fileSignature->mid(10);
    if (!verifyDetached(signatureBytes, *message, key))
        return std::unexpected(std::string("the signature does not match the file"));

    // The trusted comment is signed too, so that nobody can change it unnoticed.
    const QByteArray trustedComment = lines.at(2).mid(17).toUtf8();
    // The global signature covers the 64 signature bytes followed directly by the comment text,
    // without its "trusted comment: " prefix of 17 characters.
    if (!verifyDetached(*globalSignature, signatureBytes + trustedComment, key))
        return std::unexpected(std::string("the signature's trusted comment does not verify"));
    return {};
}

}  // namespace pellix::shell
