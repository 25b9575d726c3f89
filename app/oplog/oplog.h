#pragma once

#include <QObject>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class HSqlite;

// The operator's local log, kept per account in a table of its own ("t_oplog") in the
// settings file, so appending one record costs the same however long the log is. A log
// kept in the older form (JSON arrays under "behaveLogAsc"/"behaveLogDes" of the account's
// settings table) is moved into the table the first time the account's log is used, in
// one transaction; the two keys are then left holding "[]".
//
// Records are maps with timeStamp (seconds), operateTime, userName, logType, operateType,
// operateObj, checkInfo (0 nothing, 1 snapshot, 2 recording) and imagePath.
//
// A filter is a map; every member given narrows the result, all of them together:
//   start, end      seconds; start <= timeStamp, timeStamp <= end
//   logType         text contained in logType
//   operateTypes    list: one of them contained in operateType
//   objects         list: one of them contained in operateObj
//   keyword         text contained in operateTime, userName, logType, operateType or operateObj
// Matching is by plain containment, case sensitive. Everything runs on the caller's thread
// (the GUI thread), over the settings file's shared connection.
class OpLog : public QObject
{
    Q_OBJECT
    // The settings file; empty: the file the client's settings connection has open.
    Q_PROPERTY(QString databasePath READ databasePath WRITE setDatabasePath NOTIFY databasePathChanged)
public:
    explicit OpLog(QObject *parent = nullptr);
    ~OpLog() override;

    QString databasePath() const { return m_path; }
    void setDatabasePath(const QString &path);

    // `account` is the account name as the operator typed it (sanitised like table names).
    Q_INVOKABLE bool append(const QString &account, const QVariantMap &record);
    Q_INVOKABLE int count(const QString &account, const QVariantMap &filter = QVariantMap());
    // Up to `limit` records from `offset`, newest or oldest first (ties in insertion order).
    Q_INVOKABLE QVariantList page(const QString &account, const QVariantMap &filter, bool newestFirst, int offset,
                                  int limit);
    // Every matching record, for export.
    Q_INVOKABLE QVariantList records(const QString &account, const QVariantMap &filter, bool newestFirst);
    // Moves a log kept in the older form; the number of records moved (0 when none), -1 on
    // failure (the old value is then left as it was).
    Q_INVOKABLE int migrate(const QString &account);

    static const char *const kTableName;

signals:
    void databasePathChanged();

private:
    bool ensureOpen();
    bool ensureReady(const QString &owner);
    QSqlQuery select(const QString &columns, const QString &owner, const QVariantMap &filter, const QString &tail,
                     const QVariantList &tailValues);
    bool insert(const QString &owner, const QVariantMap &record);
    int migrateOwner(const QString &owner);

    QString m_path;
    std::unique_ptr<HSqlite> m_sqlite;
    bool m_schemaReady = false;
    bool m_textIndex = false; // the trigram index of the keyword search exists
    std::unique_ptr<QSqlQuery> m_insert; // prepared once per connection
    QSet<QString> m_checked;             // owners whose older-form log has been looked at
};
