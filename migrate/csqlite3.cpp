/*
 * Wraps the SQLite C API in a connection and a result cursor. CSqlite3 opens its file on first
 * use. query prepares a statement and steps it once, handing it to a CSqlite3Query that sits on
 * the first row or already at its end. The query reads the current row's columns, advances with
 * nextRow and finalises the statement when destroyed. Nothing throws: each object keeps its last
 * error text, cut to kMaxText bytes, for errorText.
 */
#include "csqlite3.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps at most CSqlite3::kMaxText bytes without cutting a UTF-8 sequence in half.
std::string boundedText(const char *text)
{
    std::string value = text ? text : "";
    if (value.size() <= static_cast<size_t>(CSqlite3::kMaxText))
        return value;
    // Backs up over UTF-8 continuation bytes (10xxxxxx) so the cut lands on a lead byte. For
    // example, a three-byte character starting at byte 1022 has a continuation byte at 1023, so
    // the cut moves to 1022 and the whole character is dropped.
    size_t cut = CSqlite3::kMaxText;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    value.resize(cut);
    return value;
}

void copyText(const std::string &text, char *buffer, int length)
{
    if (!buffer || length <= 0)
        return;
    // Copies at most length - 1 bytes and always terminates, so a length of 1 yields an empty
    // string; a null buffer or a length of 0 or less writes nothing.
    const size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

const char kNoStatement[] = "m_pVM is Empty";
const char kExceedIndex[] = "Exceed index";

} // namespace

// ---------------------------------------------------------------- CSqlite3Query

CSqlite3Query::CSqlite3Query(sqlite3 *connection, sqlite3_stmt *statement, bool atEnd, bool finaliseOnDestroy)
    : m_connection(connection), m_statement(statement), m_atEnd(atEnd), m_finaliseOnDestroy(finaliseOnDestroy),
      m_columnCount(statement ? sqlite3_column_count(statement) : 0)
{
}

CSqlite3Query::~CSqlite3Query()
{
    finalise();
}

void CSqlite3Query::setError(const char *text)
{
    m_error = boundedText(text);
}

bool CSqlite3Query::hasStatement()
{
    if (m_statement)
        return true;
    setError(kNoStatement);
    return false;
}

bool CSqlite3Query::checkIndex(int index)
{
    if (!hasStatement())
        return false;
    // m_columnCount is fixed at construction, so the range check needs no call into SQLite.
    if (index < 0 || index >= m_columnCount) {
        setError(kExceedIndex);
        return false;
    }
    return true;
}

int CSqlite3Query::columnCount()
{
    if (!hasStatement())
        return -1;
    return m_columnCount;
}

bool CSqlite3Query::columnName(int index, char *buffer, int length)
{
    if (!checkIndex(index))
        return false;
    copyText(sqlite3_column_name(m_statement, index) ? sqlite3_column_name(m_statement, index) : "", buffer, length);
    return true;
}

bool CSqlite3Query::columnDeclaredType(int index, char *buffer, int length)
{
    if (!checkIndex(index))
        return false;
    const char *type = sqlite3_column_decltype(m_statement, index);
    copyText(type ? type : "", buffer, length);
    return true;
}

int CSqlite3Query::columnType(int index)
{
    if (!checkIndex(index))
        return -1;
    return sqlite3_column_type(m_statement, index);
}

int CSqlite3Query::columnIndex(const char *name)
{
    if (!hasStatement())
        return -1;
    if (!name || !*name) {
        setError("The pColName is empty");
        return -1;
    }
    // Names compare exactly and case-sensitively; the first match wins when names repeat.
    for (int i = 0; i < m_columnCount; ++i) {
        const char *column = sqlite3_column_name(m_statement, i);
        if (column && std::strcmp(column, name) == 0)
            return i;
    }
    setError((std::string("Can not find the colname : ") + name).c_str());
    return -1;
}

const char *CSqlite3Query::text(int index)
{
    if (!checkIndex(index))
        return "";
    const unsigned char *value = sqlite3_column_text(m_statement, index);
    return value ? reinterpret_cast<const char *>(value) : "";
}

const char *CSqlite3Query::text(const char *name)
{
    const int index = columnIndex(name);
    if (index < 0)
        return nullptr;
    return text(index);
}

int CSqlite3Query::integer(int index, int defaultValue)
{
    // A NULL value gives defaultValue rather than SQLite's 0. A bad index does too, and also
    // records an error.
    if (!checkIndex(index) || sqlite3_column_type(m_statement, index) == SQLITE_NULL)
        return defaultValue;
    return sqlite3_column_int(m_statement, index);
}

int CSqlite3Query::integer(const char *name, int defaultValue)
{
    const int index = columnIndex(name);
    return index < 0 ? defaultValue : integer(index, defaultValue);
}

double CSqlite3Query::real(int index, double defaultValue)
{
    if (!checkIndex(index) || sqlite3_column_type(m_statement, index) == SQLITE_NULL)
        return defaultValue;
    return sqlite3_column_double(m_statement, index);
}

double CSqlite3Query::real(const char *name, double defaultValue)
{
    const int index = columnIndex(name);
    return index < 0 ? defaultValue : real(index, defaultValue);
}

const unsigned char *CSqlite3Query::blob(int index, int &length)
{
    length = 0;
    if (!checkIndex(index))
        return nullptr;
    // A NULL or zero-length value may give nullptr with a length of 0.
    const auto *data = static_cast<const unsigned char *>(sqlite3_column_blob(m_statement, index));
    length = sqlite3_column_bytes(m_statement, index);
    return data;
}

const unsigned char *CSqlite3Query::blob(const char *name, int &length)
{
    length = 0;
    const int index = columnIndex(name);
    return index < 0 ? nullptr : blob(index, length);
}

bool CSqlite3Query::isNull(int index)
{
    return columnType(index) == SQLITE_NULL;
}

bool CSqlite3Query::isNull(const char *name)
{
    const int index = columnIndex(name);
    // An unknown name reports false, not NULL.
    return index >= 0 && isNull(index);
}

bool CSqlite3Query::nextRow()
{
    if (!hasStatement()) {
        m_atEnd = true;
        return false;
    }
    const int rc = sqlite3_step(m_statement);
    // SQLITE_DONE still counts as success: the cursor just moves past the last row, so callers
    // loop on atEnd rather than on the return value.
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        m_atEnd = true;
        return true;
    }
    // The message belongs to the connection; take it before finalising resets it.
    setError(sqlite3_errmsg(m_connection));
    // After a failed step the statement is finalised at once, so later reads find no statement and
    // record an error instead of touching it.
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_atEnd = true;
    return false;
}

void CSqlite3Query::finalise()
{
    // A query made without finaliseOnDestroy leaves the statement to its creator.
    if (!m_statement || !m_finaliseOnDestroy)
        return;
    if (sqlite3_finalize(m_statement) != SQLITE_OK)
        setError(sqlite3_errmsg(m_connection));
    m_statement = nullptr;
}

void CSqlite3Query::errorText(char *buffer, int length) const
{
    copyText(m_error, buffer, length);
}

// ---------------------------------------------------------------- CSqlite3

CSqlite3::CSqlite3(const char *path)
{
    if (path)
        m_path = path;
}

CSqlite3::~CSqlite3()
{
    close();
}

void CSqlite3::setError(const char *text)
{
    m_error = boundedText(text);
}

bool CSqlite3::open()
{
    if (m_handle)
        return true;
    if (m_path.empty()) {
        setError("The DB Path is Empty!");
        return false;
    }
    // A longer path would not fit the path field; cutting it would open another file.
    if (m_path.size() > static_cast<size_t>(kMaxText)) {
        setError("The DB Path is too long!");
        return false;
    }
    sqlite3 *handle = nullptr;
    if (sqlite3_open(m_path.c_str(), &handle) != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails; its message is taken before that
        // handle is closed, and having no handle means allocation failed.
        setError(handle ? sqlite3_errmsg(handle) : "out of memory");
        sqlite3_close(handle);
        return false;
    }
    // Another connection's lock is waited on for up to 60 seconds before a statement fails as
    // busy.
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    m_handle = handle;
    return true;
}

void CSqlite3::close()
{
    if (!m_handle)
        return;
    // Queries still alive keep the connection until they are finalised.
    sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}

std::unique_ptr<CSqlite3Query> CSqlite3::query(const char *statement)
{
    if (!open())
        return nullptr;
    sqlite3_stmt *stmt = nullptr;
    if (!statement || sqlite3_prepare_v2(m_handle, statement, -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
        setError("sqlite3_prepare return false");
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // This single step puts the returned query on its first row; atEnd starts true when the
    // statement yields no row, as with most writes.
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return std::make_unique<CSqlite3Query>(m_handle, stmt, rc == SQLITE_DONE, true);
    setError(sqlite3_errmsg(m_handle));
    sqlite3_finalize(stmt);
    return nullptr;
}

int CSqlite3::execute(const char *statement)
{
    if (!open())
        return -1;
    char *message = nullptr;
    if (!statement || sqlite3_exec(m_handle, statement, nullptr, nullptr, &message) != SQLITE_OK) {
        setError(message ? message : sqlite3_errmsg(m_handle));
        sqlite3_free(message);
        return -1;
    }
    // Rows changed by the last insert, update or delete the text ran.
    return sqlite3_changes(m_handle);
}

int CSqlite3::scalar(const char *statement)
{
    std::unique_ptr<CSqlite3Query> q = query(statement);
    if (!q || q->atEnd())
        return 0;
    // The first column is read as text and then parsed: NULL gives "" and so 0, as does text
    // without leading digits.
    return static_cast<int>(std::strtol(q->text(0), nullptr, 10));
}

bool CSqlite3::tableExists(const char *name)
{
    if (!name || !open())
        return false;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_handle, "select count(*) from sqlite_master where type = 'table' and name = ?", -1, &stmt,
                           nullptr)
        != SQLITE_OK) {
        setError("sqlite3_prepare return false");
        return false;
    }
    // The name is bound rather than spliced into the SQL, and SQLITE_TRANSIENT makes SQLite copy
    // it.
    sqlite3_bind_text(stmt, 1, name, -1, SQLITE_TRANSIENT);
    // Wrapping the statement here finalises it on every return below.
    CSqlite3Query q(m_handle, stmt, false, true);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE)
            setError(sqlite3_errmsg(m_handle));
        return false;
    }
    // count(*) yields one row, so a positive count means the table exists.
    return std::strtol(q.text(0), nullptr, 10) > 0;
}

void CSqlite3::errorText(char *buffer, int length) const
{
    copyText(m_error, buffer, length);
}
