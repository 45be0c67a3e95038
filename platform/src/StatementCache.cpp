/*
 * Keeps each SQL text's prepared statement in a map and hands it to one borrower at a time, so a
 * Lend must be matched by a Return before that text can be lent again.
 */
#include "StatementCache.h"

namespace velmora {

sqlite3_stmt* StatementCache::Lend(sqlite3* db, const char* sql, int* rc) {
    Entry& entry = m_statements[sql];
    *rc = SQLITE_OK;
    // The null here comes with *rc still SQLITE_OK, which tells a busy statement from one that
    // failed to prepare.
    if (entry.lent)
        return nullptr;
    if (!entry.statement)
        *rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &entry.statement, nullptr);
    if (*rc != SQLITE_OK) {
        m_statements.erase(sql);
        return nullptr;
    }
    entry.lent = true;
    return entry.statement;
}

void StatementCache::Return(const char* sql) {
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        return;
    sqlite3_reset(it->second.statement);
    sqlite3_clear_bindings(it->second.statement);
    it->second.lent = false;
}

void StatementCache::Finalize() {
    for (auto& [sql, entry] : m_statements)
        sqlite3_finalize(entry.statement);
    m_statements.clear();
}

} // namespace velmora
