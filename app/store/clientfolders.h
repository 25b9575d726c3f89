#pragma once

#include <QString>

// Where the client keeps its files: the folder of its settings store, its pictures and its
// temporary files. The shell describes them as soon as it knows them (SLApplication's
// constructor); session and media read them here instead of reaching up to the shell.
struct ClientFolders
{
    // The client's data folder: the settings store, faceimg/, tmp/.
    QString appDir;

    // The settings store file (its common table holds the client-wide keys).
    QString storePath() const { return appDir + QStringLiteral("/") + QLatin1String(kStoreFileName); }
    QString tmpDir() const { return appDir + QStringLiteral("/tmp"); }

    static const char *const kStoreFileName;
};

namespace clientfolders {

// Any thread. The latest description wins.
void describe(const ClientFolders &folders);
// Any thread. Before any description: the program's folder, or the working folder when
// there is no application object.
ClientFolders current();

} // namespace clientfolders
