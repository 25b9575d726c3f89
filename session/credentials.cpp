#include "credentials.h"

#include "pcapplication.h"
#include "settingsstore.h"
#include "slapplication.h"

#include <QCoreApplication>

namespace credentials {

namespace {

QString commonSetting(const QString &key)
{
    SLApplication *app = SLApplication::current();
    const QString folder = app ? app->getAppDir() : QCoreApplication::applicationDirPath();
    // A store of its own stays on the common table whatever table the pages selected.
    SettingsStore store(folder + "/" + PCApplication::kDatabaseFileName);
    return store.load(key);
}

} // namespace

QString anonymousLoginWord()
{
    const QString stored = commonSetting(QStringLiteral("login_fixed_word"));
    return stored.isEmpty() ? QStringLiteral("ruvoguest") : stored;
}

} // namespace credentials
