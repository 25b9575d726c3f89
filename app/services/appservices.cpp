/*
 * Stateless helpers behind the application object: each works only on its arguments, the file
 * system or the list of network interfaces. They create identifiers, derive a machine code from
 * hardware addresses, place face images in hash-named folders, clear or recreate folders, read
 * files as Base64 and turn picture callback texts into file URLs.
 */
#include "appservices.h"

#include "sl_frame.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QSet>
#include <QUuid>

namespace appservices {

QString guid(bool flat)
{
    QString text = QUuid::createUuid().toString();
    if (flat) {
        // Removing both braces and all four dashes leaves the 32 hex digits.
        text.remove('{');
        text.remove('}');
        text.remove('-');
    }
    return text;
}

QStringList qualifyingHardwareAddresses()
{
    QStringList addresses;
    const auto required = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast
        | QNetworkInterface::CanMulticast;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        // Every required flag must be set, and loopback is skipped even when it has them all.
        if ((flags & required) != required || (flags & QNetworkInterface::IsLoopBack))
            continue;
        addresses << iface.hardwareAddress().replace('-', ':');
    }
    return addresses;
}

QString machineCodeFrom(QStringList hardwareAddresses)
{
    // Sorting makes the code independent of the order in which interfaces are listed.
    hardwareAddresses.sort(Qt::CaseSensitive);
    const QByteArray digest =
        QCryptographicHash::hash(hardwareAddresses.join("::").toUtf8(), QCryptographicHash::Md5).toHex();
    // The hex digest has 32 characters; mid(8, 16) keeps positions 9 through 24.
    return QString::fromLatin1(digest.mid(8, 16));
}

quint32 hash131(const QByteArray &utf8)
{
    return quint32(sl_path_hash(utf8.constData(), size_t(utf8.size())));
}

QString faceImageRelativeFolder(const QString &key)
{
    // The number is printed without leading zeros, so the digit count can be odd: hash 0xabcde
    // gives "abcde" and the folder "faceimg/ab/cd/e/".
    const QString hex = QString::number(hash131(key.toUtf8()), 16);
    QString folder = QStringLiteral("faceimg/");
    for (int i = 0; i < hex.size(); i += 2)
        folder += hex.mid(i, 2) + "/";
    return folder;
}

void emptyFolder(const QString &folder)
{
    const QDir::Filters filters = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QDir root(folder);
    if (!root.exists())
        return;
    QStringList pending;
    // Every path ever listed: an entry that could not be removed is not listed again,
    // so the walk ends even when something is locked.
    QSet<QString> listed;
    for (const QFileInfo &info : root.entryInfoList(filters)) {
        pending << info.absoluteFilePath();
        listed.insert(info.absoluteFilePath());
    }
    while (!pending.isEmpty()) {
        // The walk works from the end of the list, so the children of a folder are handled before
        // the folder is looked at again.
        const QString path = pending.last();
        const QFileInfo info(path);
        // A symbolic link, even one to a folder, is removed as a file, so the walk never follows
        // it out of the tree.
        if (!info.isDir() || info.isSymLink()) {
            QFile::remove(path);
            pending.removeLast();
            continue;
        }
        const QFileInfoList children = QDir(path).entryInfoList(filters);
        if (children.isEmpty()) {
            // Reached again only after all of its children are gone; a folder still holding a
            // locked entry never comes back here.
            QDir().rmdir(path);
            pending.removeLast();
            continue;
        }
        int added = 0;
        for (const QFileInfo &child : children) {
            const QString childPath = child.absoluteFilePath();
            if (!listed.contains(childPath)) {
                pending << childPath;
                listed.insert(childPath);
                ++added;
            }
        }
        // Every child was listed before yet some remain: the folder cannot be emptied, so it is
        // left in place and the walk goes on.
        if (added == 0)
            pending.removeLast();
    }
}

void recreateEmptyFolder(const QString &folder)
{
    QDir dir(folder);
    if (dir.exists())
        dir.removeRecursively();
    QDir().mkpath(folder);
}

QString fileToBase64(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll().toBase64());
}

QString pictureUrlFromCallback(const QString &data)
{
    const QStringList parts = data.split(':', Qt::KeepEmptyParts);
    if (parts.isEmpty())
        return QString();
    return "file://" + parts.first();
}

} // namespace appservices
