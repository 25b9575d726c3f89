#include "credentials.h"

#include "clientfolders.h"
#include "settingsstore.h"

namespace credentials {

namespace {

QString commonSetting(const QString &key)
{
    // A store of its own stays on the common table whatever table the pages selected.
    SettingsStore store(clientfolders::current().storePath());
    return store.load(key);
}

} // namespace

QString anonymousLoginWord()
{
    const QString stored = commonSetting(QStringLiteral("login_fixed_word"));
    return stored.isEmpty() ? QStringLiteral("ruvoguest") : stored;
}

} // namespace credentials
