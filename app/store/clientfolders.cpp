/*
 * Keeps one process-wide description of the client's folders behind a mutex and decides where the
 * data folder lies. describe() stores a description that current() then returns, and until one is
 * stored, current() works the folder out again on each call from the program's location, or uses
 * the working folder when no application object exists. The data folder is the program folder
 * unless that folder is an installed location or the process cannot create files in it; in those
 * cases it is the per-user folder.
 */
#include "clientfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

const char *const ClientFolders::kStoreFileName = "Lumivar.db";

namespace clientfolders {

namespace {
QMutex g_lock; // guards g_folders and g_described
ClientFolders g_folders;
bool g_described = false;
} // namespace

void describe(const ClientFolders &folders)
{
    QMutexLocker locker(&g_lock);
    g_folders = folders;
    g_described = true;
}

ClientFolders current()
{
    {
        QMutexLocker locker(&g_lock);
        if (g_described)
            return g_folders;
    }
    // Nothing is cached here, so a description made later still takes over from this fallback.
    return ClientFolders{QCoreApplication::instance() ? dataFolderOfProgram() : QDir::currentPath()};
}

bool canCreateFilesIn(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // QTemporaryFile fills the XXXXXX with a unique suffix; whether open() can create the file is
    // the answer, and auto-removal deletes it when probe leaves scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".ruvo-write-probe-XXXXXX")));
    probe.setAutoRemove(true);
    return probe.open();
}

bool isInstalledProgramFolder(const QString &folder)
{
    // Matches usr/bin, usr/sbin, usr/lib or usr/libexec, optionally under local, as whole path
    // components anywhere in the path; e.g. /opt/root/usr/lib/ruvo matches, /home/usr-data does
    // not.
    static const QRegularExpression installed(QStringLiteral("(^|/)usr(/local)?/(s?bin|lib|libexec)(/|$)"));
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    return installed.match(path).hasMatch() || path == QLatin1String("/bin") || path == QLatin1String("/sbin");
}

QString userDataFolder()
{
    // AppLocalDataLocation is GenericDataLocation + "/" + organisation + "/" + application;
    // the three programs have different application names, so the client's is spelt out.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/ruvo");
}

QString chooseDataFolder(const QString &programFolder, const QString &userFolder, const WritableCheck &canWrite)
{
    if (userFolder.isEmpty())
        return programFolder;
    // An empty check function counts as not writable, so the user folder is chosen.
    if (!isInstalledProgramFolder(programFolder) && canWrite && canWrite(programFolder))
        return programFolder;
    return userFolder;
}

QString dataFolderOfProgram()
{
    const QString chosen = chooseDataFolder(QCoreApplication::applicationDirPath(), userDataFolder());
    QDir().mkpath(chosen);
    return chosen;
}

} // namespace clientfolders
