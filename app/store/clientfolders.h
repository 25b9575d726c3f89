#pragma once

#include <QString>

#include <functional>

// Where the client keeps its files: the folder of its settings store, its pictures and its
// temporary files. The shell describes them as soon as it knows them (SLApplication's
// constructor); session and media read them here instead of reaching up to the shell.
struct ClientFolders
{
    // The client's data folder: the settings store, data/, faceimg/, tmp/.
    QString appDir;

    // The settings store file (its common table holds the client-wide keys).
    QString storePath() const { return appDir + QStringLiteral("/") + QLatin1String(kStoreFileName); }
    QString tmpDir() const { return appDir + QStringLiteral("/tmp"); }

    static const char *const kStoreFileName;
};

namespace clientfolders {

// Any thread. The latest description wins.
void describe(const ClientFolders &folders);
// Any thread. Before any description: the data folder of the running program
// (dataFolderOfProgram()), or the working folder when there is no application object.
ClientFolders current();

// Whether this process can create files in `folder`: a probe file is created there and
// removed again. Asking the file system itself (rather than reading permission bits) gives
// the true answer for every account, root included, and for read-only mounts.
bool canCreateFilesIn(const QString &folder);

// Whether `folder` is where a package installs programs (".../usr/bin", ".../usr/lib/ruvo",
// the same under /usr/local, also inside an unpacked root): such a folder is never a data
// folder, even for an account that could write there (root).
bool isInstalledProgramFolder(const QString &folder);

// The per-user data folder of the client, the same for the client, Migrate and Update:
// the writable AppLocalDataLocation of an application named "ruvo" (no organisation).
QString userDataFolder();

using WritableCheck = std::function<bool(const QString &folder)>;

// The one rule for the three programs: a copy of the program in a folder it can write to
// (a portable copy) keeps its store, data/ and tmp/ beside itself; an installed program, or
// one in a read-only folder, keeps them in `userFolder`.
QString chooseDataFolder(const QString &programFolder, const QString &userFolder,
                         const WritableCheck &canWrite = canCreateFilesIn);

// chooseDataFolder() for the running program (application folder, userDataFolder()).
// Needs the application object.
QString dataFolderOfProgram();

} // namespace clientfolders
