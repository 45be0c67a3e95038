// The registry store's tables, and the number in its header (user_version) that says which case
// folding its stored names were folded by: 0 for the first form, else CaseFold::Version().
#pragma once

#include <sqlite3.h>

namespace velmora {

class RegistrySchema {
public:
    // Makes the store current: creates a new one, folds the names of one folded by another table
    // again. A current store is only read, so opening it waits for no writer.
    static int Prepare(sqlite3* db);
    // The tables and root keys of an empty store, marked current; in the caller's transaction.
    static int Create(sqlite3* db);

private:
    static int Update(sqlite3* db);
    static int Migrate(sqlite3* db, int from);
};

} // namespace velmora
