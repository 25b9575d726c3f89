#include "clientfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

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
    return ClientFolders{QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath()};
}

} // namespace clientfolders
