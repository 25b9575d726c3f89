#pragma once

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement positioned on a result row. Texts returned by the column
// readers point into SQLite's memory and stay valid until the next step.
class CSqlite3Query
{
public:
    CSqlite3Query(sqlite3 *connection, sqlite3_stmt *statement, bool atEnd, bool finaliseOnDestroy);
    virtual ~CSqlite3Query();

    CSqlite3Query(const CSqlite3Query &) = delete;
    CSqlite3Query &operator=(const CSqlite3Query &) = delete;

    int columnCount();
    bool columnName(int index, char *buffer, int length);
    bool columnDeclaredType(int index, char *buffer, int length);
    int columnType(int index);
    int columnIndex(const char *name);

    // "" for NULL and for an index out of range.
    const char *text(int index);
    // nullptr when the name is empty or unknown.
    const char *text(const char *name);
    int integer(int index, int defaultValue);
    int integer(const char *name, int defaultValue);
    double real(int index, double defaultValue);
    double real(const char *name, double defaultValue);
    const unsigned char *blob(int index, int &length);
    const unsigned char *blob(const char *name, int &length);
    bool isNull(int index);
    bool isNull(const char *name);

    bool atEnd() const { return m_atEnd; }
    bool nextRow();
    void finalise();

    void errorText(char *buffer, int length) const;
    const std::string &errorText() const { return m_error; }

private:
    bool hasStatement();
    bool checkIndex(int index);
    void setError(const char *text);

    sqlite3 *m_connection;
    sqlite3_stmt *m_statement;
    bool m_atEnd;
    bool m_finaliseOnDestroy;
    int m_columnCount;
    std::string m_error;
};

// One connection to one SQLite file, opened on demand.
class CSqlite3
{
public:
    static constexpr int kMaxText = 1023;
    static constexpr int kBusyTimeoutMs = 60000;

    explicit CSqlite3(const char *path = nullptr);
    virtual ~CSqlite3();

    CSqlite3(const CSqlite3 &) = delete;
    CSqlite3 &operator=(const CSqlite3 &) = delete;

    bool open();
    void close();
    bool isOpen() const { return m_handle != nullptr; }

    // A query on the first row (or at its end when there is none); nullptr on failure.
    std::unique_ptr<CSqlite3Query> query(const char *statement);
    // Changed rows, -1 on failure.
    int execute(const char *statement);
    // First column of the first row as a decimal integer; 0 without a row.
    int scalar(const char *statement);
    bool tableExists(const char *name);

    void errorText(char *buffer, int length) const;
    const std::string &errorText() const { return m_error; }

private:
    void setError(const char *text);

    sqlite3 *m_handle = nullptr;
    std::string m_path;
    std::string m_error;
};
