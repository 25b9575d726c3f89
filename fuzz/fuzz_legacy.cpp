// The earlier client's settings files come from operators' machines: a damaged or hostile
// "ruvo.db" must be carried over or refused without crashing the migration.
#include "migration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

static void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    QTemporaryDir folder;
    QFile legacy(folder.path() + "/ruvo.db");
    if (!legacy.open(QIODevice::WriteOnly))
        return 0;
    legacy.write(reinterpret_cast<const char *>(data), qint64(size));
    legacy.close();
    migrate::migrateSettings(folder.path());
    return 0;
}
