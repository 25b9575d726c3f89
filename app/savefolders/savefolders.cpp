#include "savefolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

int SaveFolders::check(const QString &folder) const
{
    if (folder.trimmed().isEmpty())
        return CannotCreate;
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(dir.absolutePath()))
        return CannotCreate;
    if (!QFileInfo(dir.absolutePath()).isDir())
        return CannotCreate;
    // Permissions alone do not tell (a read-only mount, an administrator's account):
    // writing a file does.
    QTemporaryFile probe(dir.absoluteFilePath(QStringLiteral(".ruvo-write-check-XXXXXX")));
    if (!probe.open())
        return CannotWrite;
    return probe.write("1", 1) == 1 && probe.flush() ? Usable : CannotWrite;
}
