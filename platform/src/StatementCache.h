// The statements of one SQLite connection, each prepared on its first use and kept until the connection
// closes: a registry call then costs no parsing of its SQL. A statement is lent to one user at a time and
// comes back reset, so that none holds a read open between calls.
#pragma once

#include <sqlite3.h>

#include <string>
#include <unordered_map>

namespace velmora {

class StatementCache {
public:
    StatementCache() = default;
    ~StatementCache() { Finalize(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement of sql on db, ready to bind; null when it is lent already or does not prepare (then
    // *rc says why).
    sqlite3_stmt* Lend(sqlite3* db, const char* sql, int* rc);
    // Back from its user: reset, its bindings cleared.
    void Return(const char* sql);
    // Before the connection closes.
    void Finalize();
    // The connection was inherited over fork: its statements are the parent's, never touched here.
    void Forget() { m_statements.clear(); }

private:
    struct Entry {
        sqlite3_stmt* statement = nullptr;
        bool lent = false;
    };
    std::unordered_map<std::string, Entry> m_statements;
};

} // namespace velmora
