#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <expected>
#include <string>

namespace pellix::shell {

// An Ed25519 public key in minisign's form: the key id and the key.
struct MinisignKey {
    std::array<std::uint8_t, 8> id{};
    std::array<std::uint8_t, 32> key{};
};

// Reads a minisign public key given as its base64 key line ("RW..."), as the text of a
// minisign .pub file, or as the base64 of that text (the form kept in the build settings).
std::expected<MinisignKey, std::string> parseMinisignKey(const QString& text);

// Checks a minisign signature (the text of a .minisig file, or its base64) over `file`:
// the key id must match, the file signature (pre-hashed with BLAKE2b-512, or over the whole
// file for the legacy form) must verify, and so must the signature over the trusted comment.
// When `sha256` is given it receives the SHA-256 of exactly the bytes that verified, read in
// the same pass, so that a file replaced meanwhile cannot slip in under the same check.
std::expected<void, std::string> verifyMinisign(const QString& filePath, const QString& signature,
                                                const MinisignKey& key,
                                                QByteArray* sha256 = nullptr);

// The same over the bytes `data` yields until its end (a downloaded manifest).
std::expected<void, std::string> verifyMinisign(QIODevice& data, const QString& signature,
                                                const MinisignKey& key,
                                                QByteArray* sha256 = nullptr);

}  // namespace pellix::shell
