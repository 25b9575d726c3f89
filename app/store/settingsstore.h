#pragma once

#include <QString>
#include <memory>

class HSqlite;

// Text keys with text values: one common table and one table per account.
// "" and "missing" are the same thing to every caller.
class SettingsStore
{
public:
    explicit SettingsStore(const QString &databasePath);
    ~SettingsStore();

    void store(const QString &key, const QString &value);
    QString load(const QString &key);
    // `name` is already sanitised; empty selects the common table.
    void setTableUserName(const QString &name);

    QString currentTable() const;
    bool isOpen() const;

    // "t_store" for the empty name, "t_store_<name>" otherwise.
    static QString tableName(const QString &userName);
    // Replaces "@" by "_", "." by "Point" and "-" by "Min", as account tables are named.
    static QString sanitiseUserName(QString name);
    // Keys whose values must never reach the log.
    static bool isSecretKey(const QString &key);

private:
    bool addRecord(const QString &key, const QString &value);
    QString readRecord(const QString &key);
    void createCurrentTable();

    std::unique_ptr<HSqlite> m_sqlite;
    QString m_userName;
};
