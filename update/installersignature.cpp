/*
 * Finds the Ed25519 public key for installer checks and verifies detached signatures with
 * libsodium. The built-in release key comes before a hex key file in the given folder. verify
 * rejects keys or signatures of the wrong size before libsodium sees them.
 */
#include "installersignature.h"

#include <QFile>

#include <sodium.h>

namespace installer {

QString keyFileName()
{
    return QStringLiteral("update-key.pub");
}

namespace {

QByteArray keyFromHex(const QByteArray &hex)
{
    const QByteArray key = QByteArray::fromHex(hex);
    // The round trip rejects text that fromHex would silently skip or shorten, such as stray
    // non-hex characters or an odd digit count; 64 hex digits give 32 bytes.
    if (key.size() != kPublicKeyBytes || key.toHex() != hex.toLower())
        return QByteArray();
    return key;
}

} // namespace

QByteArray builtInKey()
{
    return keyFromHex(QByteArrayLiteral(RUVO_UPDATE_PUBLIC_KEY));
}

QByteArray publicKey(const QString &folder)
{
    const QByteArray release = builtInKey();
    if (!release.isEmpty())
        return release;
    QFile file(folder + QLatin1Char('/') + keyFileName());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Reading at most 128 bytes keeps a huge file out of memory; trimmed drops a trailing newline
    // such as the one the test writes.
    return keyFromHex(file.read(4 * kPublicKeyBytes).trimmed());
}

bool mayInstall()
{
#ifdef RUVO_UPDATE_RUNS_FOR_TESTS
    return true;
#else
    return !builtInKey().isEmpty();
#endif
}

bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    if (sodium_init() < 0)
        return false;
    if (signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

} // namespace installer
