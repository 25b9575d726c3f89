#include "installersignature.h"

#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace installer {

QString keyFileName()
{
    return QStringLiteral("update-key.pub");
}

QByteArray publicKey(const QString &folder)
{
    const QString path = folder + QLatin1Char('/') + keyFileName();
    QByteArray hex = QByteArrayLiteral(RUVO_UPDATE_PUBLIC_KEY);
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        hex = file.read(4 * kPublicKeyBytes).trimmed();
    }
    const QByteArray key = QByteArray::fromHex(hex);
    if (key.size() != kPublicKeyBytes || key.toHex() != hex.toLower())
        return QByteArray();
    return key;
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
