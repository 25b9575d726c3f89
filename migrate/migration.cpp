/*
 * Moves the earlier client's settings into a new settings store, once. migrateSettings runs only
 * when the store file is missing and the common legacy database exists. It writes the account list
 * and server address, then, for each account with its own folder, selects that account's table and
 * copies per-account values from the folder's database. Each read opens its file anew through
 * readRows.
 */
#include "migration.h"

#include "csqlite3.h"
#include "settingsstore.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace migrate {

namespace {

struct AccountSetting
{
    const char *key;
    const char *statement;
    // Kind decides how a non-empty value is rewritten; whenEmpty stands in for a missing or empty
    // one.
    enum Kind { Text, Truth, Integer } kind;
    const char *whenEmpty; // nullptr: nothing is written
};

// In the order of writing.
const AccountSetting kAccountSettings[] = {
    {"autoCloseTime", "select autoCloseTime from tbl_sysconfig", AccountSetting::Text, "30"},
    {"ScreenShot_Path", "select captureSavePath from tbl_sysconfig", AccountSetting::Text, "C:/lumivar/"},
    {"Record_Path", "select recordSavePath from tbl_sysconfig", AccountSetting::Text, "C:/lumivar/"},
    {"AlarmLinkRecord_Path", "select snapDownPath from tbl_sysconfig", AccountSetting::Text, "C:/lumivar/"},
    {"AlarmLinkVideo_Path", "select recordDownPath from tbl_sysconfig", AccountSetting::Text, "C:/lumivar/"},
    {"autoView", "select isAutoExpandView from tbl_autoview", AccountSetting::Truth, "false"},
    {"AlarmSelfClose", "select isAlarmSelfClose from tbl_alarmpopup", AccountSetting::Truth, "false"},
    {"AlarmFrontShow", "select isAlarmFrontShow from tbl_alarmpopup", AccountSetting::Truth, "false"},
    {"ifOpenAlarmDialog", "select isAlarmDialog from tbl_sysconfig", AccountSetting::Truth, "false"},
    {"AlarmLineTip", "select isOnlieDialog from tbl_sysconfig", AccountSetting::Truth, "false"},
    {"splitMode", "select splitMode from tbl_sysconfig", AccountSetting::Integer, nullptr},
};

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The account list for the log: the password digests stay out of it.
QString loggableAccounts(QJsonArray accounts)
{
    // The array arrives by value, so masking each password leaves the caller's stored array
    // untouched.
    for (int i = 0; i < accounts.size(); ++i) {
        QJsonObject o = accounts.at(i).toObject();
        o.insert(QStringLiteral("passwd"), QStringLiteral("***"));
        accounts.replace(i, o);
    }
    return QString::fromUtf8(QJsonDocument(accounts).toJson(QJsonDocument::Compact));
}

void migrateAccount(SettingsStore &store, const QString &legacyPath)
{
    for (const AccountSetting &s : kAccountSettings) {
        const QString source = readValue(legacyPath, s.statement);
        QString value;
        // An empty source (no row, several columns or empty text) takes the default, and a missing
        // split mode is not written at all.
        if (source.isEmpty()) {
            if (!s.whenEmpty)
                continue;
            value = QString::fromLatin1(s.whenEmpty);
        } else if (s.kind == AccountSetting::Truth) {
            // "1" or "yes" becomes "true"; "FALSE" becomes "false".
            value = boolText(truthValue(source));
        } else if (s.kind == AccountSetting::Integer) {
            value = QStringLiteral("%1").arg(integerValue(source));
        } else {
            value = source;
        }
        store.store(QString::fromLatin1(s.key), value);
    }
}

} // namespace

bool truthValue(const QString &text)
{
    // Only empty text, "0" and "false" in any case are false; "no" and "2" count as true.
    return !(text.isEmpty() || text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

int integerValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Text that is not a base-10 int, such as "1.5" or an overflowing number, gives 0.
    return ok ? value : 0;
}

bool isPlainFolderName(const QString &name)
{
    // Rejects names that could reach outside UserData once joined into a path, such as "..",
    // "a/b", "c:" or one holding a NUL.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0))
        && !name.contains(QLatin1Char(':'));
}

QList<Row> readRows(const QString &legacyPath, const char *statement)
{
    QList<Row> rows;
    CSqlite3 db(legacyPath.toUtf8().constData());
    std::unique_ptr<CSqlite3Query> q = db.query(statement);
    // A failed open, prepare or first step gives an empty list.
    if (!q)
        return rows;
    const int columns = q->columnCount();
    QStringList names;
    char name[CSqlite3::kMaxText + 1];
    for (int i = 0; i < columns; ++i) {
        names << (q->columnName(i, name, sizeof name) ? QString::fromUtf8(name) : QString());
    }
    // query already stepped onto the first row, so each pass reads the current row before
    // advancing; a failed step also ends the loop by setting atEnd.
    while (!q->atEnd()) {
        Row row;
        for (int i = 0; i < columns; ++i)
            row.insert(names.at(i), QString::fromUtf8(q->text(i)));
        rows.append(row);
        q->nextRow();
    }
    // The statement is finalised before the connection closes, so the close completes now.
    q.reset();
    db.close();
    return rows;
}

QString readValue(const QString &legacyPath, const char *statement)
{
    const QList<Row> rows = readRows(legacyPath, statement);
    // Only a single-column result counts, and with several rows the last one is used.
    if (rows.isEmpty() || rows.last().size() != 1)
        return QString();
    return rows.last().first();
}

Outcome migrateSettings(const QString &appDir)
{
    const QString storePath = QStringLiteral("%1/Lumivar.db").arg(appDir);
    qDebug().noquote() << storePath;
    const QString commonPath = appDir + QStringLiteral("/ruvo.db");
    // An existing store means migration already ran, and without the legacy database there is
    // nothing to move; either way no window is shown.
    if (QFileInfo::exists(storePath) || !QFileInfo::exists(commonPath))
        return Outcome::NothingToDo;

    SettingsStore store(storePath);

    QJsonArray accounts;
    QStringList accountNames;
    // Accounts go newest first, by descending id; the act, pwd, rpd and auto columns become user,
    // passwd, keep and auto.
    for (const Row &row : readRows(commonPath, "select * from tbl_user_info ORDER BY id DESC")) {
        const QString user = row.value(QStringLiteral("act"));
        accounts.append(QJsonObject{
            {QStringLiteral("user"), user},
            {QStringLiteral("passwd"), row.value(QStringLiteral("pwd"))},
            {QStringLiteral("keep"), truthValue(row.value(QStringLiteral("rpd")))},
            {QStringLiteral("auto"), truthValue(row.value(QStringLiteral("auto")))},
        });
        accountNames << user;
    }
    qDebug().noquote() << loggableAccounts(accounts);
    store.store(QStringLiteral("user_store_list"), QString::fromUtf8(QJsonDocument(accounts).toJson(QJsonDocument::Compact)));

    const QList<Row> servers = readRows(commonPath, "select * from tbl_ser_info");
    // Only the last server row is migrated, and its address is written even when empty.
    const Row server = servers.isEmpty() ? Row() : servers.last();
    store.store(QStringLiteral("server_ip"), server.value(QStringLiteral("ip")));
    // Without it the client would dial the migrated address on its default port.
    const QString port = server.value(QStringLiteral("port"));
    if (!port.isEmpty())
        store.store(QStringLiteral("server_port"), port);

    for (const QString &account : qAsConst(accountNames)) {
        // Accounts without a plain folder name or an existing folder get no per-account settings.
        if (!isPlainFolderName(account))
            continue;
        const QString folder = QStringLiteral("%1/UserData/%2").arg(appDir, account);
        if (!QFileInfo(folder).isDir())
            continue;
        // The client reads an account's settings from the table of its sanitised name.
        store.setTableUserName(SettingsStore::sanitiseUserName(account));
        migrateAccount(store, folder + QStringLiteral("/ruvo.db"));
    }
    return Outcome::Migrated;
}

} // namespace migrate
