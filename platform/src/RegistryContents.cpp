/*
 * Copies a registry store through memory: Read or Salvage fills m_keys and m_values from one
 * database, and Write then places them in another. Both lists are kept in ascending id order,
 * which Write relies on to meet a parent before its children. Write maps each old key id to the id
 * it got in the target, so that children and values follow a key that was merged into a sibling.
 * Read gives up on the result at an error, while Salvage keeps whatever rows could be reached.
 */
#include "RegistryContents.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "SqliteStatement.h"
#include "velmora/CaseFold.h"
#include "windebug.h"
#include "winstring.h"

namespace velmora {
namespace {

const char kKeys[] = "SELECT id, parent, name, class, written FROM keys";
const char kValues[] = "SELECT id, key, name, type, data FROM vals";

void ReadRow(const SqliteStatement& s, RegistryContents::Key* key) {
    *key = {s.Int(0), s.Int(1), s.Text(2), s.Text(3), s.Int(4)};
}

// The columns come as name, type, but the struct holds type before name, hence 3 ahead of 2.
void ReadRow(const SqliteStatement& s, RegistryContents::Value* value) {
    *value = {s.Int(0), s.Int(1), s.Int(3), s.Text(2), s.Blob(4)};
}

// Rows of select in the given order from id `after` on, until the end or an error.
template <typename Row>
int Scan(sqlite3* db, const std::string& select, int64_t after, std::vector<Row>* rows) {
    SqliteStatement s(db, select.c_str());
    s.Bind(1, after);
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
        rows->emplace_back();
        ReadRow(s, &rows->back());
    }
    // Rows read before an error stay in the list; salvaging depends on that.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

template <typename Row>
int ReadTable(sqlite3* db, const std::string& select, bool salvage, std::vector<Row>* rows) {
    rows->clear();
    int rc = Scan(db, select + " WHERE id > ? ORDER BY id", INT64_MIN, rows);
    if (rc == SQLITE_OK || !salvage)
        return rc;
    // Reads backwards from the highest id down to the last row already held, then appends in
    // reverse to keep ids ascending. With ids 1 to 9 and damage at 5, the first scan gives 1 to 4,
    // the second 9, 8, 7, 6, and the list ends as 1 to 4, 6 to 9. The first error is still
    // returned.
    std::vector<Row> tail;
    Scan(db, select + " WHERE id > ? ORDER BY id DESC", rows->empty() ? INT64_MIN : rows->back().id, &tail);
    rows->insert(rows->end(), tail.rbegin(), tail.rend());
    return rc;
}

// Keys as the name index holds them (parent, folded name, id) for the keys the table lost: the case of
// their names, their classes and times are gone with it. Read from both ends, as a table is.
void SalvageIndexedKeys(sqlite3* db, std::vector<RegistryContents::Key>* keys) {
    // Seeded with the keys the table gave and extended by each one found, so the second pass adds
    // nothing twice.
    std::set<int64_t> known;
    for (const auto& key : *keys)
        known.insert(key.id);
    std::vector<RegistryContents::Key> indexed;
    for (const char* order : {"parent, folded", "parent DESC, folded DESC"}) {
        // INDEXED BY makes SQLite use this index or fail, rather than turn to the damaged table.
        SqliteStatement s(
            db, (std::string("SELECT id, parent, folded FROM keys INDEXED BY keys_by_name ORDER BY ") + order)
                    .c_str());
        while (s.Step() == SQLITE_ROW) {
            if (s.Int(1) == 0 || !known.insert(s.Int(0)).second)
                continue; // a root key, which every store has, or one known already
            indexed.push_back({s.Int(0), s.Int(1), s.Text(2), std::string(), 0});
        }
    }
    if (indexed.empty())
        return;
    NKDbgPrintfW(u"Registry: %d keys rebuilt from the name index, their names in folded case\r\n",
                 static_cast<int>(indexed.size()));
    keys->insert(keys->end(), indexed.begin(), indexed.end());
    // Rebuilt keys were appended in name order; Write needs them among the others by id.
    std::sort(keys->begin(), keys->end(), [](const auto& a, const auto& b) { return a.id < b.id; });
}

std::string Folded(const std::string& name) {
    return Utf16ToUtf8(CaseFold::Fold(Utf8ToUtf16(name)));
}

// Has three outcomes: true with rc SQLITE_OK when the name is in use, false with SQLITE_DONE when
// it is free, and false with another code on an error. Callers must check rc after a false.
bool Taken(sqlite3* db, const char* sql, int64_t parent, const std::string& folded, int* rc, int64_t* id) {
    SqliteStatement s(db, sql);
    *rc = s.Bind(1, parent).Bind(2, folded).Step();
    if (*rc != SQLITE_ROW)
        return false;
    *rc = SQLITE_OK;
    if (id)
        *id = s.Int(0);
    return true;
}

} // namespace

int RegistryContents::ReadAll(sqlite3* db, bool salvage) {
    // Both tables are read even if the first fails, so that salvaging still gets the values; an
    // error in the keys is the one reported.
    int keys = ReadTable(db, kKeys, salvage, &m_keys);
    int values = ReadTable(db, kValues, salvage, &m_values);
    return keys != SQLITE_OK ? keys : values;
}

int RegistryContents::Read(sqlite3* db) {
    return ReadAll(db, false);
}

void RegistryContents::Salvage(sqlite3* db) {
    ReadAll(db, true);
    SalvageIndexedKeys(db, &m_keys);
}

int RegistryContents::Write(sqlite3* db) {
    m_placedKeys = m_placedValues = 0;
    std::map<int64_t, int64_t> placed; // id here -> id in db
    // The root keys exist in the target already under the same ids, so they map to themselves.
    for (int64_t root = 1; root <= 4; ++root)
        placed[root] = root;
    for (const Key& key : m_keys) { // ascending ids: a key comes after its parent
        if (key.parent == 0) {
            SqliteStatement s(db, "UPDATE keys SET class = ?, written = ? WHERE id = ? AND parent IS NULL");
            int rc = s.Bind(1, key.cls).Bind(2, key.written).Bind(3, key.id).Step();
            if (rc != SQLITE_DONE)
                return rc;
            continue;
        }
        auto parent = placed.find(key.parent);
        int64_t id = 0;
        // A key whose parent was not placed is skipped and gets no entry in the map, so everything
        // below it is skipped in turn.
        int rc = parent == placed.end() ? SQLITE_NOTFOUND : PlaceKey(db, key, parent->second, &id);
        if (rc == SQLITE_OK) {
            placed[key.id] = id;
            // Counts keys merged into a sibling as well as inserted ones.
            ++m_placedKeys;
        } else if (rc != SQLITE_NOTFOUND && (rc & 0xff) != SQLITE_CONSTRAINT) {
            return rc;
        }
    }
    for (const Value& value : m_values) {
        auto key = placed.find(value.key);
        // Uses the mapped id, so values of a merged key land in the sibling that took its place.
        int rc = key == placed.end() ? SQLITE_NOTFOUND : PlaceValue(db, value, key->second);
        if (rc == SQLITE_OK)
            ++m_placedValues;
        else if (rc != SQLITE_NOTFOUND && (rc & 0xff) != SQLITE_CONSTRAINT)
            return rc;
    }
    return SQLITE_OK;
}

int RegistryContents::PlaceKey(sqlite3* db, const Key& key, int64_t parent, int64_t* id) {
    int rc;
    std::string folded = Folded(key.name);
    // When a sibling has the folded name already, its id is returned with SQLITE_OK; that sibling
    // keeps its own class and time, and this key's are dropped.
    if (Taken(db, "SELECT id FROM keys WHERE parent = ? AND folded = ?", parent, folded, &rc, id) ||
        rc != SQLITE_DONE)
        return rc;
    SqliteStatement s(db,
                      "INSERT INTO keys(id, parent, name, folded, class, written) VALUES(?, ?, ?, ?, ?, ?)");
    rc = s.Bind(1, key.id)
             .Bind(2, parent)
             .Bind(3, key.name)
             .Bind(4, folded)
             .Bind(5, key.cls)
             .Bind(6, key.written)
             .Step();
    *id = key.id;
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int RegistryContents::PlaceValue(sqlite3* db, const Value& value, int64_t key) {
    std::string name = value.name, folded = Folded(name);
    int rc;
    // With "Abc" placed, "ABC" is tried next as "ABC (2)", then "ABC (3)". Each candidate is
    // folded again, as the index compares folded names. The loop also ends on an error, hence the
    // check of rc below.
    for (int n = 2; Taken(db, "SELECT id FROM vals WHERE key = ? AND folded = ?", key, folded, &rc, nullptr);
         ++n) {
        name = value.name + " (" + std::to_string(n) + ")";
        folded = Folded(name);
    }
    if (rc != SQLITE_DONE)
        return rc;
    if (name != value.name)
        NKDbgPrintfW(
            u"Registry: value \"%S\" kept as \"%S\": another of its key has a name that folds alike\r\n",
            value.name.c_str(), name.c_str());
    SqliteStatement s(db, "INSERT INTO vals(id, key, name, folded, type, data) VALUES(?, ?, ?, ?, ?, ?)");
    rc = s.Bind(1, value.id)
             .Bind(2, key)
             .Bind(3, name)
             .Bind(4, folded)
             .Bind(5, value.type)
             .BindBlob(6, value.data.data(), value.data.size())
             .Step();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

} // namespace velmora
