/*
 * Keeps each account's operation log in the SQLite table t_oplog, with the sanitised account name
 * as owner. Every public call goes through ensureReady. On first use it opens the database and
 * creates the table, an owner-and-time index and, where SQLite allows it, an fts5 trigram index
 * fed by an insert trigger. It also moves an owner's old JSON log out of the settings store, once
 * for each database path. Queries build one SELECT from a filter map and bind the owner, the
 * filter values and the paging values in placeholder order. Inserts reuse one prepared statement.
 */
#include "oplog.h"

#include "hsqlite.h"
#include "settingsstore.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>

const char *const OpLog::kTableName = "t_oplog";

namespace {

// The column order here is the order in which rowOf reads by index and insert binds after owner;
// all three must change together.
const char *const kColumns = "timeStamp, operateTime, userName, logType, operateType, operateObj, checkInfo, imagePath";
// Settings-store keys that held the old log as a JSON array, one oldest first and one newest
// first.
const char *const kOldAscending = "behaveLogAsc";
const char *const kOldDescending = "behaveLogDes";

QString quotedIdentifier(const QString &name)
{
    // Doubling quotes keeps the name one identifier: ab"c becomes "ab""c".
    QString escaped = name;
    escaped.replace('"', "\"\"");
    return '"' + escaped + '"';
}

bool given(const QVariant &v)
{
    // A 0 counts as given; an invalid or null value, or an empty text, does not.
    return v.isValid() && !v.isNull() && !(v.type() == QVariant::String && v.toString().isEmpty());
}

// The non-empty texts of a list (or of a single text).
QStringList texts(const QVariant &v)
{
    QStringList out;
    // A single value is treated as a one-item list; null and empty items are dropped.
    const QVariantList list = v.type() == QVariant::List ? v.toList() : QVariantList{v};
    for (const QVariant &item : list) {
        const QString t = item.isNull() ? QString() : item.toString();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QString anyContains(const QString &column, int n)
{
    QStringList parts;
    // Example: n = 2 gives (instr(operateType, ?) > 0 OR instr(operateType, ?) > 0). conditions
    // calls it only with n > 0.
    for (int i = 0; i < n; ++i)
        parts << QStringLiteral("instr(%1, ?) > 0").arg(column);
    return '(' + parts.join(QStringLiteral(" OR ")) + ')';
}

// Keywords of at least this many characters are looked up in the trigram index; shorter
// ones are matched row by row.
const int kIndexedKeyword = 3;

// WHERE conditions of a filter after "owner = ?"; values in the order of the placeholders.
QString conditions(const QVariantMap &filter, QVariantList &values, bool textIndex)
{
    QString sql;
    if (given(filter.value("start"))) {
        sql += QStringLiteral(" AND timeStamp >= ?");
        // Each value is appended right after its placeholder text, so the list keeps placeholder
        // order after the owner that is already in it.
        values << filter.value("start").toLongLong();
    }
    if (given(filter.value("end"))) {
        sql += QStringLiteral(" AND timeStamp <= ?");
        values << filter.value("end").toLongLong();
    }
    const QString logType = filter.value("logType").toString();
    if (!logType.isEmpty()) {
        sql += QStringLiteral(" AND instr(logType, ?) > 0");
        values << logType;
    }
    const QStringList operateTypes = texts(filter.value("operateTypes"));
    if (!operateTypes.isEmpty()) {
        sql += QStringLiteral(" AND ") + anyContains(QStringLiteral("operateType"), operateTypes.size());
        for (const QString &t : operateTypes)
            values << t;
    }
    const QStringList objects = texts(filter.value("objects"));
    if (!objects.isEmpty()) {
        sql += QStringLiteral(" AND ") + anyContains(QStringLiteral("operateObj"), objects.size());
        for (const QString &t : objects)
            values << t;
    }
    const QString keyword = filter.value("keyword").toString();
    // toUcs4 counts characters, so a three-character Chinese keyword also uses the index; trigram
    // matching cannot find a shorter text.
    if (textIndex && keyword.toUcs4().size() >= kIndexedKeyword) {
        // One phrase of the keyword: a trigram phrase matches where the text contains it.
        QString phrase = keyword;
        // Doubled quotes keep the whole keyword one fts5 phrase, whatever it contains.
        phrase.replace('"', QLatin1String("\"\""));
        sql += QStringLiteral(" AND id IN (SELECT rowid FROM t_oplog_text WHERE t_oplog_text MATCH ?)");
        values << QString('"' + phrase + '"');
    } else if (!keyword.isEmpty()) {
        // Without the index each of the five columns gets its own placeholder, all bound to the
        // same keyword; like the case-sensitive index, instr matches case exactly.
        const QStringList columns{"operateTime", "userName", "logType", "operateType", "operateObj"};
        QStringList parts;
        for (const QString &c : columns) {
            parts << QStringLiteral("instr(%1, ?) > 0").arg(c);
            values << keyword;
        }
        sql += QStringLiteral(" AND (") + parts.join(QStringLiteral(" OR ")) + ')';
    }
    return sql;
}

QVariantMap rowOf(const QSqlQuery &q)
{
    // The indices follow kColumns.
    return QVariantMap{{"timeStamp", q.value(0).toLongLong()}, {"operateTime", q.value(1).toString()},
                       {"userName", q.value(2).toString()},    {"logType", q.value(3).toString()},
                       {"operateType", q.value(4).toString()}, {"operateObj", q.value(5).toString()},
                       {"checkInfo", q.value(6).toInt()},      {"imagePath", q.value(7).toString()}};
}

QString text(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

} // namespace

OpLog::OpLog(QObject *parent) : QObject(parent) {}

OpLog::~OpLog()
{
    // The prepared insert is dropped first so that it does not outlive m_sqlite and the connection
    // it was prepared on.
    m_insert.reset();
}

void OpLog::setDatabasePath(const QString &path)
{
    // The same path keeps the open connection. A new path drops the prepared insert and the
    // connection and forgets the schema and migration marks, so the next call opens, creates and
    // migrates again.
    if (path == m_path)
        return;
    m_insert.reset();
    m_sqlite.reset();
    m_schemaReady = false;
    m_checked.clear();
    m_path = path;
    emit databasePathChanged();
}

bool OpLog::ensureOpen()
{
    if (m_sqlite && m_sqlite->isOpen())
        return true;
    QString path = m_path;
    // Without a path of its own, the log uses the file of the shared HSqlite connection, if that
    // connection already exists.
    if (path.isEmpty() && QSqlDatabase::contains(HSqlite::kConnectionName))
        path = QSqlDatabase::database(HSqlite::kConnectionName, false).databaseName();
    if (path.isEmpty())
        return false;
    m_sqlite = std::make_unique<HSqlite>();
    // A failed open leaves m_sqlite empty, so the next call tries again.
    if (!m_sqlite->openFile(path)) {
        m_sqlite.reset();
        return false;
    }
    m_schemaReady = false;
    return true;
}

bool OpLog::ensureReady(const QString &owner)
{
    if (!ensureOpen())
        return false;
    if (!m_schemaReady) {
        const bool table = m_sqlite->execute(
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, owner TEXT NOT "
                           "NULL, timeStamp INTEGER NOT NULL, operateTime TEXT, userName TEXT, logType TEXT, "
                           "operateType TEXT, operateObj TEXT, checkInfo INTEGER, imagePath TEXT);")
                .arg(kTableName));
        // Every query is one owner's records in time order: one index serves the time
        // search, the order and the paging.
        const bool index = m_sqlite->execute(
            QStringLiteral("CREATE INDEX IF NOT EXISTS t_oplog_owner_time ON %1 (owner, timeStamp);").arg(kTableName));
        if (!table || !index) {
            qDebug() << "OpLog: cannot create the log table";
            return false;
        }
        // The keyword search's index: every text column cut into trigrams, kept by a
        // trigger in the same transaction as the record. Without it keywords are matched
        // row by row.
        QSqlQuery existing = m_sqlite->query(
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 't_oplog_text';"), {});
        // Whether the index existed before this open decides, below, whether it must be filled
        // from the existing rows.
        const bool hadIndex = existing.isActive() && existing.next() && existing.value(0).toInt() > 0;
        // The count query is released before the statements that change the schema.
        existing = QSqlQuery();
        // The index uses external content: it holds only the trigram terms of t_oplog's text
        // columns, and the trigger adds each new row. Only inserts are indexed.
        m_textIndex = m_sqlite->execute(QStringLiteral(
                          "CREATE VIRTUAL TABLE IF NOT EXISTS t_oplog_text USING fts5(operateTime, userName, "
                          "logType, operateType, operateObj, content='%1', content_rowid='id', "
                          "tokenize='trigram case_sensitive 1');")
                                            .arg(kTableName))
            && m_sqlite->execute(QStringLiteral(
                "CREATE TRIGGER IF NOT EXISTS t_oplog_text_add AFTER INSERT ON %1 BEGIN INSERT INTO t_oplog_text "
                "(rowid, operateTime, userName, logType, operateType, operateObj) VALUES (new.id, new.operateTime, "
                "new.userName, new.logType, new.operateType, new.operateObj); END;")
                                     .arg(kTableName));
        // A newly created index starts empty even when rows already exist; 'rebuild' reads them
        // all from t_oplog.
        if (m_textIndex && !hadIndex)
            m_textIndex = m_sqlite->execute(QStringLiteral("INSERT INTO t_oplog_text (t_oplog_text) VALUES ('rebuild');"));
        if (!m_textIndex)
            qDebug() << "OpLog: no trigram index; keywords are matched row by row";
        m_schemaReady = true;
    }
    if (!m_checked.contains(owner)) {
        // The owner is marked before migrating, so a failed migration is not retried until the
        // database path changes; the result is not used here.
        m_checked.insert(owner);
        migrateOwner(owner);
    }
    return true;
}

bool OpLog::insert(const QString &owner, const QVariantMap &record)
{
    if (!m_insert) {
        // Prepared once on the connection named HSqlite::kConnectionName and then reused; a failed
        // prepare is dropped so the next call prepares again.
        m_insert = std::make_unique<QSqlQuery>(QSqlDatabase::database(HSqlite::kConnectionName, false));
        if (!m_insert->prepare(QStringLiteral("INSERT INTO %1 (owner, %2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);")
                                   .arg(kTableName, kColumns))) {
            m_insert.reset();
            return false;
        }
    }
    // Positional bindings, in the order owner and then kColumns.
    m_insert->addBindValue(owner);
    m_insert->addBindValue(record.value("timeStamp").toLongLong());
    m_insert->addBindValue(text(record.value("operateTime")));
    m_insert->addBindValue(text(record.value("userName")));
    m_insert->addBindValue(text(record.value("logType")));
    m_insert->addBindValue(text(record.value("operateType")));
    m_insert->addBindValue(text(record.value("operateObj")));
    m_insert->addBindValue(record.value("checkInfo").toInt());
    m_insert->addBindValue(text(record.value("imagePath")));
    const bool ok = m_insert->exec();
    if (!ok)
        qDebug().noquote() << "OpLog: append failed:" << m_insert->lastError().text();
    // finish resets the statement for the next exec and releases its result.
    m_insert->finish();
    return ok;
}

bool OpLog::append(const QString &account, const QVariantMap &record)
{
    const QString owner = SettingsStore::sanitiseUserName(account);
    if (!ensureReady(owner))
        return false;
    return insert(owner, record);
}

QSqlQuery OpLog::select(const QString &columns, const QString &owner, const QVariantMap &filter, const QString &tail,
                        const QVariantList &tailValues)
{
    // Example: a page call whose filter has start and logType gives SELECT ... WHERE owner = ? AND
    // timeStamp >= ? AND instr(logType, ?) > 0 ORDER BY ... LIMIT ? OFFSET ?, bound as owner,
    // start, logType, limit, offset.
    QVariantList values{owner};
    const QString where = conditions(filter, values, m_textIndex);
    values << tailValues;
    return m_sqlite->query(
        QStringLiteral("SELECT %1 FROM %2 WHERE owner = ?%3%4;").arg(columns, kTableName, where, tail), values);
}

int OpLog::count(const QString &account, const QVariantMap &filter)
{
    const QString owner = SettingsStore::sanitiseUserName(account);
    if (!ensureReady(owner))
        return 0;
    QSqlQuery q = select(QStringLiteral("count(*)"), owner, filter, QString(), {});
    // Returns 0 both when nothing matches and on any failure.
    return q.isActive() && q.next() ? q.value(0).toInt() : 0;
}

QVariantList OpLog::page(const QString &account, const QVariantMap &filter, bool newestFirst, int offset, int limit)
{
    QVariantList out;
    const QString owner = SettingsStore::sanitiseUserName(account);
    // A limit of 0 returns nothing without opening the database.
    if (limit == 0 || !ensureReady(owner))
        return out;
    // id breaks ties between records with the same timeStamp, so pages neither overlap nor skip
    // rows.
    const QString order = newestFirst ? QStringLiteral(" ORDER BY timeStamp DESC, id DESC")
                                      : QStringLiteral(" ORDER BY timeStamp ASC, id ASC");
    QSqlQuery q = select(QString::fromLatin1(kColumns), owner, filter, order + QStringLiteral(" LIMIT ? OFFSET ?"),
                         {limit < 0 ? -1 : limit, qMax(0, offset)});
    while (q.isActive() && q.next())
        out.append(rowOf(q));
    return out;
}

QVariantList OpLog::records(const QString &account, const QVariantMap &filter, bool newestFirst)
{
    return page(account, filter, newestFirst, 0, -1);
}

int OpLog::migrate(const QString &account)
{
    const QString owner = SettingsStore::sanitiseUserName(account);
    // -1 when the database cannot be made ready; otherwise the count that migrateOwner returns.
    if (!ensureReady(owner))
        return -1;
    return migrateOwner(owner);
}

int OpLog::migrateOwner(const QString &owner)
{
    // The old log lives in the owner's own settings-store table, whose name comes from
    // SettingsStore::tableName.
    const QString table = quotedIdentifier(SettingsStore::tableName(owner));
    auto oldValue = [&](const char *key) {
        QSqlQuery q = m_sqlite->query(QStringLiteral("SELECT strValue FROM %1 WHERE strKey = ?;").arg(table),
                                      {QString::fromLatin1(key)});
        return q.isActive() && q.next() ? q.value(0).toString() : QString();
    };
    const QString ascending = oldValue(kOldAscending);
    const QString descending = oldValue(kOldDescending);
    const QJsonDocument ascDoc = QJsonDocument::fromJson(ascending.toUtf8());
    const QJsonDocument desDoc = QJsonDocument::fromJson(descending.toUtf8());
    QJsonArray records = ascDoc.array();
    // The oldest-first copy is used whenever it has entries.
    if (records.isEmpty() && !desDoc.array().isEmpty()) {
        // Only the newest-first copy survived: its reverse is the log.
        const QJsonArray des = desDoc.array();
        for (int i = des.size() - 1; i >= 0; --i)
            records.append(des.at(i));
    }
    if (records.isEmpty()) {
        // With nothing to move the result is 0. Only a non-blank text that is not a JSON array is
        // logged, and it is left untouched.
        const bool unreadable = (!ascending.trimmed().isEmpty() && !ascDoc.isArray())
            || (!descending.trimmed().isEmpty() && !desDoc.isArray());
        if (unreadable)
            qDebug().noquote() << "OpLog: the stored log of" << owner << "is not readable and stays where it is";
        return 0;
    }

    QSqlDatabase db = QSqlDatabase::database(HSqlite::kConnectionName, false);
    // All inserts and the clearing of the old keys commit together. On any failure the rollback
    // leaves neither new rows nor cleared keys, so a later migrate call can move the log again
    // without duplicates.
    if (!db.transaction())
        return -1;
    bool ok = true;
    int moved = 0;
    for (const QJsonValue &v : qAsConst(records)) {
        // Entries that are not objects are skipped and not counted.
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        QVariantMap record = o.toVariantMap();
        // Older writers stored the seconds as a number; a text of digits is read the same way.
        record["timeStamp"] = o.value("timeStamp").isString() ? o.value("timeStamp").toString().toLongLong()
                                                               : static_cast<qlonglong>(o.value("timeStamp").toDouble());
        // checkInfo accepts a text of digits or a number, the same way timeStamp does.
        record["checkInfo"] = o.value("checkInfo").isString() ? o.value("checkInfo").toString().toInt()
                                                               : o.value("checkInfo").toInt();
        if (!insert(owner, record)) {
            ok = false;
            break;
        }
        ++moved;
    }
    if (ok)
        ok = m_sqlite->execute(QStringLiteral("UPDATE %1 SET strValue = '[]' WHERE strKey = ? OR strKey = ?;").arg(table),
                               {QString::fromLatin1(kOldAscending), QString::fromLatin1(kOldDescending)})
            >= 0;
    if (!ok || !db.commit()) {
        db.rollback();
        qDebug().noquote() << "OpLog: moving the stored log of" << owner << "failed; it stays where it is";
        return -1;
    }
    qDebug().noquote() << "OpLog: moved" << moved << "records of" << owner << "into" << kTableName;
    return moved;
}
