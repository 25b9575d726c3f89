// An export bundle's integrity: the per-installation signing key, the SHA-256 of its
// files, the signed manifest and the check that a receiver runs (ruvo-verify).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace bundle {

// File names inside every bundle.
extern const char *const kManifest;  // "manifest.json"
extern const char *const kSignature; // "manifest.sig"
extern const char *const kPublicKey; // "public.key"
// The installation's key file in the client's data folder.
extern const char *const kKeyFile; // "export-signing.key"

// Ed25519 key pair of this installation.
struct Key
{
    QByteArray secret; // crypto_sign_SECRETKEYBYTES
    QByteArray pub;    // crypto_sign_PUBLICKEYBYTES
    bool valid() const;
};

// Loads the key kept in `folder`, or makes it once when there is none: the file is created
// owner-only (0600) before anything is written into it, and a looser mode found later is
// narrowed. A file of the wrong size is never overwritten (an empty key and the reason in
// `error`). The secret never reaches a log.
Key loadOrCreateKey(const QString &folder, QString *error);

// Lowercase hex SHA-256 of a file, read in blocks; empty when it cannot be read.
QString sha256OfFile(const QString &path);

// Detached Ed25519 signature of `message`.
QByteArray sign(const Key &key, const QByteArray &message);
bool signatureHolds(const QByteArray &pub, const QByteArray &message, const QByteArray &signature);

// The key's text form in the bundle: 64 hex digits and a line feed; and back (empty when
// the text is not exactly that).
QByteArray publicKeyText(const QByteArray &pub);
QByteArray publicKeyFromText(const QByteArray &text);
// A short fingerprint to read out over the phone: the first 16 hex digits of SHA-256 of
// the key, in groups of four.
QString fingerprint(const QByteArray &pub);

struct FileCheck
{
    QString name;
    bool good = false;
    QString why;          // empty when good
    bool unsure = false;  // its hash holds, but the manifest that lists it is not proven
};

struct Verdict
{
    QVector<FileCheck> files; // the manifest first, then every listed file, then strays
    QString keyFingerprint;   // of the key the signature was checked with
    bool allGood() const;
};

// Checks a bundle folder: the manifest's signature with the bundle's key (or `pinnedKey`,
// 32 bytes, when given), the key file against the key the manifest names, every listed
// file's size and SHA-256, and that nothing else lies in the folder. Names in the
// manifest are taken only when they are plain file names in the folder.
Verdict verify(const QString &folder, const QByteArray &pinnedKey = QByteArray());

// The lines ruvo-verify prints for a verdict.
QStringList report(const Verdict &v);

} // namespace bundle
