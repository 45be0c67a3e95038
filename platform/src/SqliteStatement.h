// One prepared SQLite statement, finalised when it goes out of scope; or one lent by a connection's
// cache, given back reset.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class StatementCache;

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    // sql is a text that lives as long as the cache (a literal).
    SqliteStatement(StatementCache& cache, sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    // A blob of no bytes stays an empty blob (SQLite would bind a null pointer as NULL).
    SqliteStatement& BindBlob(int index, const void* data, size_t size);

    // SQLITE_ROW, SQLITE_DONE or the error code (also when the statement did not prepare).
    int Step();
    int64_t Int(int column) const;
    std::string Text(int column) const;
    std::vector<unsigned char> Blob(int column) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_prepareResult = SQLITE_OK;
    StatementCache* m_cache = nullptr; // the lender, when lent
    const char* m_sql = nullptr;
};

} // namespace velmora
