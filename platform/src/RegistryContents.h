// Every key and value of a registry store, read out and written back with the names folded anew: how
// the store moves to another case folding and what a damaged store passes on to a fresh one.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class RegistryContents {
public:
    struct Key {
        int64_t id = 0, parent = 0; // parent 0 for a root key
        std::string name, cls;
        int64_t written = 0;
    };
    struct Value {
        int64_t id = 0, key = 0, type = 0;
        std::string name;
        std::vector<unsigned char> data;
    };

    // SQLITE_OK when every row was read, else the error that stopped it.
    int Read(sqlite3* db);
    // As much as can be read: each table from its first row on and from its last row back, so that
    // only the rows behind a damaged part are lost; keys the table lost are rebuilt from the name index,
    // so that their values keep their place.
    void Salvage(sqlite3* db);

    // Into a store holding the root keys and nothing else, in the caller's transaction. Keys keep their
    // ids, so open handles stay valid. Names that fold alike now: keys become one key with the children
    // of both; a value takes the first free name of "NAME (2)", "NAME (3)" ...
    int Write(sqlite3* db);

    // Keys below the roots and values the last Write placed; rows whose key was lost are left out.
    int PlacedKeys() const { return m_placedKeys; }
    int PlacedValues() const { return m_placedValues; }

private:
    int ReadAll(sqlite3* db, bool salvage);
    // The id the key has in db: its own, or that of a sibling whose name folds alike.
    int PlaceKey(sqlite3* db, const Key& key, int64_t parent, int64_t* id);
    int PlaceValue(sqlite3* db, const Value& value, int64_t key);

    std::vector<Key> m_keys;
    std::vector<Value> m_values;
    int m_placedKeys = 0, m_placedValues = 0;
};

} // namespace velmora
