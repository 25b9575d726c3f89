#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 detached signatures of downloaded installers. The signature is the raw
// 64 bytes made by libsodium's crypto_sign_detached over the whole installer.
namespace installer {

constexpr int kPublicKeyBytes = 32;
constexpr int kSignatureBytes = 64;

// The file beside the program that replaces the key built into it.
QString keyFileName();

// The key to check against: the key file in `folder` when present (hex text; a file that
// does not hold a valid key gives no key, never the built-in one), else the built-in key.
QByteArray publicKey(const QString &folder);

// True only for a signature of exactly `data` made with the secret half of `publicKey`.
bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

} // namespace installer
