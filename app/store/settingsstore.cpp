/*
 * Stores text settings as key/value rows in SQLite, in a table chosen by the current account name.
 * Each read and write names the table through tableName() and quotes it, and binds key and value,
 * so neither the account name nor the data becomes part of the SQL text. Switching account with
 * setTableUserName() creates that table if missing, and store() becomes an UPDATE or an INSERT
 * depending on whether the key exists. Values of secret keys are masked before logging.
 */
#include "settingsstore.h"

#include "hsqlite.h"

#include <QDebug>

namespace {

// Account names are operator input: the table name is always quoted as an identifier,
// so no character of it can change the statement. Values and keys are bound.
QString quotedIdentifier(const QString &name)
{
    QString escaped = name;
    // Doubling a quote is SQL's escape inside a quoted identifier; e.g. a"b becomes "a""b".
    escaped.replace('"', "\"\"");
    return '"' + escaped + '"';
}

QString logValue(const QString &key, const QString &value)
{
    return SettingsStore::isSecretKey(key) ? QStringLiteral("***") : value;
}

} // namespace

SettingsStore::SettingsStore(const QString &databasePath) : m_sqlite(std::make_unique<HSqlite>())
{
    m_sqlite->openFile(databasePath);
    createCurrentTable();
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::isOpen() const
{
    return m_sqlite && m_sqlite->isOpen();
}

QString SettingsStore::tableName(const QString &userName)
{
    if (userName.isEmpty())
        return QStringLiteral("t_store");
    // The name is used as given; e.g. "bob" gives t_store_bob.
    return QStringLiteral("t_store_%1").arg(userName);
}

QString SettingsStore::sanitiseUserName(QString name)
{
    name.replace('@', '_');
    // e.g. "a.b@c-d" becomes "a.b_c-d", then "aPointb_c-d", then "aPointb_cMind".
    name.replace('.', "Point");
    name.replace('-', "Min");
    return name;
}

bool SettingsStore::isSecretKey(const QString &key)
{
    // Matching is by case-insensitive substring, so keys such as oldPassword or userPwd are masked
    // too.
    return key == QLatin1String("user_store_list") || key == QLatin1String("login_fixed_word")
        || key.contains(QLatin1String("passw"), Qt::CaseInsensitive)
        || key.contains(QLatin1String("pwd"), Qt::CaseInsensitive);
}

QString SettingsStore::currentTable() const
{
    return tableName(m_userName);
}

void SettingsStore::createCurrentTable()
{
    const QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY AUTOINCREMENT NOT "
                                       "NULL,strKey TEXT UNIQUE,strValue TEXT);")
                            .arg(quotedIdentifier(currentTable()));
    if (!m_sqlite->execute(sql))
        qDebug().noquote() << QStringLiteral("Create table [%1] failed.").arg(QStringLiteral("t_store"));
}

void SettingsStore::setTableUserName(const QString &name)
{
    m_userName = name;
    // The table is created as soon as it is selected, so later loads and stores on a new account
    // find it.
    createCurrentTable();
}

void SettingsStore::store(const QString &key, const QString &value)
{
    qDebug().noquote().nospace() << "Store:" << key << " =>" << logValue(key, value);
    addRecord(key, value);
}

QString SettingsStore::load(const QString &key)
{
    const QString value = readRecord(key);
    qDebug().noquote().nospace() << "Load:" << key << " =>" << logValue(key, value);
    return value;
}

bool SettingsStore::addRecord(const QString &key, const QString &value)
{
    if (!m_sqlite)
        return false;
    const QString table = quotedIdentifier(currentTable());
    int count = 0;
    // The count decides between UPDATE and INSERT; a failed count leaves count at 0 and goes to
    // INSERT, which the UNIQUE strKey column rejects for a key that exists.
    QSqlQuery q = m_sqlite->query(QStringLiteral("SELECT count(*) FROM %1 WHERE strKey = ?;").arg(table), {key});
    if (q.isActive() && q.next())
        count = q.value(0).toInt();
    int result;
    if (count != 0) {
        result = m_sqlite->execute(QStringLiteral("UPDATE %1 SET strValue = ? WHERE strKey = ?;").arg(table),
                                   {value, key});
    } else {
        result = m_sqlite->execute(QStringLiteral("INSERT INTO %1 (strKey, strValue) VALUES(?, ?);").arg(table),
                                   {key, value});
    }
    // Only -1 counts as failure; an UPDATE that touches zero rows still returns true.
    if (result == -1) {
        qDebug() << "[_AddRecord] failed.";
        return false;
    }
    return true;
}

QString SettingsStore::readRecord(const QString &key)
{
    if (!m_sqlite)
        return QString();
    QList<QVariantMap> rows;
    m_sqlite->selectRows(QStringLiteral("SELECT strValue FROM %1 WHERE strKey = ?").arg(quotedIdentifier(currentTable())),
                         {key}, rows);
    if (rows.isEmpty())
        return QString();
    // A missing key, a failed query and an empty stored value all give an empty string.
    return rows.first().value(QStringLiteral("strValue")).toString();
}
