/*
 * Creates the store's tables or refolds their names when user_version differs from the current
 * case folding. Prepare first compares the number without the write lock, then takes the lock and
 * lets Update decide between Create and Migrate. All changes share one transaction, so a failure
 * leaves the store as it was.
 */
#include "RegistrySchema.h"

#include <string>

#include "RegistryContents.h"
#include "SqliteStatement.h"
#include "velmora/CaseFold.h"
#include "windebug.h"

namespace velmora {
namespace {

// Root keys are the rows without a parent. Names are unique by their folded form within a key, and
// AUTOINCREMENT keeps SQLite from giving a deleted key's id to a new one.
const char kTables[] =
    "CREATE TABLE keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL, folded TEXT NOT NULL, class TEXT NOT NULL DEFAULT '',"
    " written INTEGER NOT NULL DEFAULT 0);"
    "CREATE UNIQUE INDEX keys_by_name ON keys(parent, folded);"
    "CREATE TABLE vals("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL, folded TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL);"
    "CREATE UNIQUE INDEX vals_by_name ON vals(key, folded);"
    "INSERT INTO keys(id, parent, name, folded) VALUES"
    " (1, NULL, 'HKEY_CLASSES_ROOT', 'HKEY_CLASSES_ROOT'),"
    " (2, NULL, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER'),"
    " (3, NULL, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE'),"
    " (4, NULL, 'HKEY_USERS', 'HKEY_USERS');";

int Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

int ReadNumber(sqlite3* db, const char* sql, int* number) {
    SqliteStatement s(db, sql);
    int rc = s.Step();
    // No row comes back as SQLITE_DONE, which callers treat as a failure because it is not
    // SQLITE_OK.
    if (rc != SQLITE_ROW)
        return rc;
    *number = static_cast<int>(s.Int(0));
    return SQLITE_OK;
}

int MarkCurrent(sqlite3* db) {
    return Exec(db, "PRAGMA user_version = " + std::to_string(CaseFold::Version()));
}

} // namespace

int RegistrySchema::Prepare(sqlite3* db) {
    int version = 0;
    int rc = ReadNumber(db, "PRAGMA user_version", &version);
    if (rc != SQLITE_OK || version == CaseFold::Version())
        return rc;
    if ((rc = Exec(db, "BEGIN IMMEDIATE")) != SQLITE_OK)
        return rc;
    rc = Update(db);
    if (rc == SQLITE_OK)
        rc = Exec(db, "COMMIT");
    // Also needed after a failed COMMIT, which can leave the transaction open.
    if (rc != SQLITE_OK)
        Exec(db, "ROLLBACK");
    return rc;
}

int RegistrySchema::Create(sqlite3* db) {
    int rc = Exec(db, kTables);
    return rc == SQLITE_OK ? MarkCurrent(db) : rc;
}

// Under the write lock: another process may have made the store current meanwhile.
int RegistrySchema::Update(sqlite3* db) {
    int version = 0, tables = 0;
    int rc = ReadNumber(db, "PRAGMA user_version", &version);
    if (rc != SQLITE_OK || version == CaseFold::Version())
        return rc;
    // A new file also has user_version 0, so only the table tells it from a store of the first
    // form.
    rc = ReadNumber(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'keys'", &tables);
    if (rc != SQLITE_OK)
        return rc;
    return tables ? Migrate(db, version) : Create(db);
}

int RegistrySchema::Migrate(sqlite3* db, int from) {
    RegistryContents contents;
    int rc = contents.Read(db);
    // The contents are in memory by now. Values are deleted by name because those of the root
    // keys, which stay, would not go by cascade.
    if (rc == SQLITE_OK)
        rc = Exec(db, "DELETE FROM vals; DELETE FROM keys WHERE parent IS NOT NULL");
    if (rc == SQLITE_OK)
        rc = contents.Write(db);
    if (rc == SQLITE_OK)
        rc = MarkCurrent(db);
    if (rc == SQLITE_OK)
        NKDbgPrintfW(u"Registry: %d keys and %d values folded again (from form %d to %d)\r\n",
                     contents.PlacedKeys(), contents.PlacedValues(), from, CaseFold::Version());
    return rc;
}

} // namespace velmora
