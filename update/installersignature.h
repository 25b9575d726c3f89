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

// The release key built in (RUVO_UPDATE_KEY when the program was configured); empty
// when the build has none.
QByteArray builtInKey();

// The key to check against: the built-in release key when there is one (a key file is then
// ignored); otherwise the key file in `folder` (hex text), for tests and development. No
// valid key gives an empty key, which no signature matches.
QByteArray publicKey(const QString &folder);

// True when a checked installer may be run: only a build with a release key runs one.
bool mayInstall();

// True only for a signature of exactly `data` made with the secret half of `publicKey`.
bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

} // namespace installer
