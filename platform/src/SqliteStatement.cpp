/*
 * Wraps one prepared SQLite statement, either borrowed from a StatementCache or its own. m_cache
 * is set only for a borrowed one, and by it the destructor chooses between giving the statement
 * back and finalizing it. A failed prepare is kept in m_prepareResult and comes out of Step, so
 * callers can chain Bind calls first and check once.
 */
#include "SqliteStatement.h"

#include "StatementCache.h"

namespace velmora {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
    : m_prepareResult(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr)) {}

SqliteStatement::SqliteStatement(StatementCache& cache, sqlite3* db, const char* sql) {
    m_stmt = cache.Lend(db, sql, &m_prepareResult);
    if (m_stmt) {
        m_cache = &cache;
        m_sql = sql;
    } else if (m_prepareResult == SQLITE_OK) { // lent already: one of its own for this use
        m_prepareResult = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
}

SqliteStatement::~SqliteStatement() {
    if (m_cache)
        m_cache->Return(m_sql);
    else
        sqlite3_finalize(m_stmt);
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the view need not last until
    // Step.
    sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, const void* data, size_t size) {
    // An empty buffer may have a null pointer, which sqlite3_bind_blob would bind as NULL; the
    // zeroblob keeps it a blob of length 0.
    if (size == 0)
        sqlite3_bind_zeroblob(m_stmt, index, 0);
    else
        sqlite3_bind_blob(m_stmt, index, data, static_cast<int>(size), SQLITE_TRANSIENT);
    return *this;
}

int SqliteStatement::Step() {
    if (m_prepareResult != SQLITE_OK)
        return m_prepareResult;
    return sqlite3_step(m_stmt);
}

int64_t SqliteStatement::Int(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

std::string SqliteStatement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(m_stmt, column);
    // Asked for after the text, since fetching that may convert the value and change its length.
    // The size keeps embedded zero bytes; a NULL column gives an empty string.
    int size = sqlite3_column_bytes(m_stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

std::vector<unsigned char> SqliteStatement::Blob(int column) const {
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(m_stmt, column));
    int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::vector<unsigned char>(data, data + size) : std::vector<unsigned char>();
}

} // namespace velmora
