#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Owns the one named SQLite connection of the settings file and runs statements on it.
// Every instance shares the connection "HSQLITE"; all calls run on the caller's thread.
class HSqlite : public QObject
{
    Q_OBJECT
public:
    static const char *const kConnectionName;

    explicit HSqlite(QObject *parent = nullptr);
    ~HSqlite() override;

    // Creates the folder of `path` if needed, then opens the database. A new file is
    // created readable and writable by its owner only.
    bool openFile(const QString &path);
    bool isOpen() const;

    bool execute(const QString &statement);
    // Binds `values` positionally; rows for a SELECT, affected rows otherwise, -1 on failure.
    int execute(const QString &statement, const QVariantList &values);
    QSqlQuery query(const QString &statement, const QVariantList &values);
    int selectRows(const QString &statement, const QVariantList &values, QList<QVariantMap> &rows);

private:
    bool open(const QString &path);
    QSqlDatabase m_db;
};
