/*
 * Writes a byte array to a path, creating the parent folder and clearing away any existing file
 * first. If that file cannot be removed, it is moved aside under a UUID name when allowed.
 * Backslashes become slashes so the folder split also works on Windows-style paths.
 */
#include "savefile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

bool saveFile(const QByteArray &data, QString path, bool renameAllowed)
{
    if (data.isEmpty() || path.isEmpty())
        return false;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // A slash at index 0, as in "/Setup", leaves the folder empty, so no mkpath is tried.
    const QString folder = slash > 0 ? path.left(slash) : QString();
    if (!folder.isEmpty() && !QDir().mkpath(folder)) {
        qDebug().noquote() << QStringLiteral("Create path failed. path = %1").arg(folder);
        return false;
    }
    QFile file(path);
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        if (!renameAllowed) {
            qDebug().noquote() << QStringLiteral("[_SaveFile] Remove file failed. File path = %1").arg(path);
            return false;
        }
        // Beside the old file: a bare name would move it into the working folder.
        const QString newName = folder + QLatin1Char('/') + QUuid::createUuid().toString();
        if (!QFile::rename(path, newName)) {
            qDebug().noquote()
                << QStringLiteral("[_SaveFile] Rename file failed. File path = %1, strNewName = %2").arg(path, newName);
            return false;
        }
    }
    // The old file is gone or renamed by now, so this creates a fresh empty file.
    if (!file.open(QIODevice::ReadWrite)) {
        qDebug().noquote() << QStringLiteral("[_SaveFile] Open file failed. File path = %1").arg(path);
        return false;
    }
    // A short write counts as failure; the partial file stays on disk.
    if (file.write(data) < data.size()) {
        qDebug().noquote() << QStringLiteral("[_SaveFile] Save data failed. File path = %1").arg(path);
        file.close();
        return false;
    }
    file.close();
    return true;
}
