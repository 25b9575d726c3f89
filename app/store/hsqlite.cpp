/*
 * Wraps the single shared Qt SQL connection named by kConnectionName: every instance attaches to
 * the same connection, and a process-wide count of instances decides when it is torn down.
 * openFile() prepares the file, open() adds or reuses the connection, and the execute, query and
 * selectRows calls bind values positionally and run on it. Failure shows as false, -1, an inactive
 * query or zero rows, never as an error object.
 */
#include "hsqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

const char *const HSqlite::kConnectionName = "HSQLITE";

namespace {
// Instances sharing the named connection; only the last one closes it, so a store
// going away never closes the file under another one.
int g_instances = 0;
}

HSqlite::HSqlite(QObject *parent) : QObject(parent)
{
    ++g_instances;
}

HSqlite::~HSqlite()
{
    // Only the last instance closes and removes the connection; m_db is emptied first because
    // removeDatabase expects no QSqlDatabase handle to it to remain.
    if (--g_instances > 0)
        return;
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(kConnectionName))
        QSqlDatabase::removeDatabase(kConnectionName);
}

static void createPrivateFile(const QString &path)
{
    // An existing file is left as it is, so only a newly created store gets owner-only
    // permissions.
    if (QFileInfo::exists(path))
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

bool HSqlite::openFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    createPrivateFile(path);
    return open(path);
}

bool HSqlite::open(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (m_db.isOpen())
        return true;
    // A connection opened by another instance is reused as it stands; its database name is set
    // only while it is closed, so a different path never redirects an open connection.
    if (QSqlDatabase::contains(kConnectionName)) {
        m_db = QSqlDatabase::database(kConnectionName, false);
        if (!m_db.isOpen())
            m_db.setDatabaseName(path);
    } else {
        m_db = QSqlDatabase::addDatabase("QSQLITE", kConnectionName);
        m_db.setDatabaseName(path);
    }
    if (m_db.isOpen())
        return true;
    return m_db.open();
}

bool HSqlite::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

bool HSqlite::execute(const QString &statement)
{
    if (statement.isEmpty() || !isOpen())
        return false;
    QSqlQuery q(m_db);
    return q.exec(statement);
}

int HSqlite::execute(const QString &statement, const QVariantList &values)
{
    if (!isOpen())
        return -1;
    QSqlQuery q(m_db);
    if (!q.prepare(statement))
        return -1;
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return -1;
    // For a SELECT the count comes from stepping through every row, so the query is consumed and
    // the number does not depend on the driver reporting a size.
    if (q.isSelect()) {
        int rows = 0;
        while (q.next())
            ++rows;
        return rows;
    }
    return q.numRowsAffected();
}

QSqlQuery HSqlite::query(const QString &statement, const QVariantList &values)
{
    if (!isOpen())
        return QSqlQuery();
    QSqlQuery q(m_db);
    if (!q.prepare(statement))
        return QSqlQuery();
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return QSqlQuery();
    return q;
}

// Appends to `rows` without clearing it and returns only the number added by this call; column
// names become the map keys.
int HSqlite::selectRows(const QString &statement, const QVariantList &values, QList<QVariantMap> &rows)
{
    QSqlQuery q = query(statement, values);
    if (!q.isActive())
        return 0;
    int count = 0;
    while (q.next()) {
        const QSqlRecord record = q.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        rows.append(row);
        ++count;
    }
    return count;
}
