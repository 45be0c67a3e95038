// A store whose names were folded by the first, narrower case folding opens with every value kept and
// found by the names the unit's programs use.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "SqliteTestFile.h"
#include "StorageTestRoot.h"
#include "velmora/CaseFold.h"
#include "windows.h"

namespace {

// The store as the first form wrote it: its tables, user_version 0, and names folded by upper-casing
// ASCII, Latin-1, plain Greek and Cyrillic only.
const char kFirstForm[] =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE keys(id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL, folded TEXT NOT NULL, class TEXT NOT NULL DEFAULT '',"
    " written INTEGER NOT NULL DEFAULT 0);"
    "CREATE UNIQUE INDEX keys_by_name ON keys(parent, folded);"
    "CREATE TABLE vals(id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL, folded TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL);"
    "CREATE UNIQUE INDEX vals_by_name ON vals(key, folded);"
    "INSERT INTO keys(id, parent, name, folded, class, written) VALUES"
    " (1, NULL, 'HKEY_CLASSES_ROOT', 'HKEY_CLASSES_ROOT', '', 0),"
    " (2, NULL, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER', '', 0),"
    " (3, NULL, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE', '', 0),"
    " (4, NULL, 'HKEY_USERS', 'HKEY_USERS', '', 0),"
    " (5, 2, 'Software', 'SOFTWARE', '', 111),"
    " (6, 5, 'Łódź', 'ŁÓDź', 'miasto', 222),"
    " (7, 6, 'Łąka', 'ŁąKA', '', 333)," // these two fold alike now
    " (8, 6, 'ŁĄKA', 'ŁĄKA', '', 444),"
    " (9, 8, 'Pole', 'POLE', '', 555)," // and so do these, once their parents are one
    " (10, 7, 'POLE', 'POLE', '', 666);"
    "INSERT INTO vals(id, key, name, folded, type, data) VALUES"
    " (1, 6, 'Şarkı', 'ŞARKı', 3, x'53'),"
    " (2, 6, 'Volume', 'VOLUME', 4, x'05000000'),"
    " (3, 6, 'Żółw', 'ŻÓłW', 3, x'01'),"
    " (4, 6, 'ŻÓŁW', 'ŻÓŁW', 3, x'02'),"
    " (5, 7, 'A', 'A', 3, x'0A'),"
    " (6, 8, 'B', 'B', 3, x'0B'),"
    " (7, 8, 'a', 'A', 3, x'0C'),"
    " (8, 9, 'C', 'C', 3, x'0D'),"
    " (9, 10, 'D', 'D', 3, x'0E');";

// The defaulted comparison lets whole lists be compared in one check, covering names, data and
// order.
struct Value {
    std::u16string name;
    std::vector<BYTE> data;
    bool operator==(const Value&) const = default;
};

// Collects values in enumeration order until a call fails. The buffers are enough for the data of
// this test, at most four bytes a value. A longer value would end the list early and fail the
// comparison.
std::vector<Value> Values(HKEY key) {
    std::vector<Value> values;
    for (DWORD i = 0;; ++i) {
        WCHAR name[64];
        BYTE data[16];
        // Both are overwritten with the actual lengths by each call and so start afresh on every
        // turn.
        DWORD cch = 64, size = sizeof data;
        if (RegEnumValue(key, i, name, &cch, nullptr, nullptr, data, &size) != ERROR_SUCCESS)
            return values;
        values.push_back({name, std::vector<BYTE>(data, data + size)});
    }
}

std::vector<std::u16string> SubKeys(HKEY key, std::vector<DWORD>* written) {
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        WCHAR name[64];
        DWORD cch = 64;
        FILETIME time{};
        if (RegEnumKeyEx(key, i, name, &cch, nullptr, nullptr, nullptr, &time) != ERROR_SUCCESS)
            return names;
        names.push_back(name);
        // The low half of the time is enough, as the write times put into the old store are small
        // numbers such as 333.
        written->push_back(time.dwLowDateTime);
    }
}

TEST(RegistryMigration, TheFirstFormKeepsEveryValueAndAnswersToTheNewFolding) {
    StorageTestRoot root;
    // SQLite creates the file but not its directory, so the directory has to come first.
    root.MakeDir(".velmora");
    std::string db = root.Host(".velmora/registry.db");
    // The temporary object closes its connection at the end of the statement, before the registry
    // opens the file. In the old folding ó was raised but ź was not, so Łódź is stored under ŁÓDź
    // and a lookup with the full upper-case form would miss it.
    SqliteTestFile(db).Exec(kFirstForm);
    std::string log;
    // Added before the first open, since the message about the new folding is logged while the
    // store opens.
    int hook = velmora::AddDebugHook([&](const std::string& line) { log += line; });
    velmora::Registry::Reopen();

    HKEY city;
    // This first access opens the store and so brings its names to the present folding. The
    // upper-case Ź matches only once that is done.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\ŁÓDŹ", 0, 0, &city), ERROR_SUCCESS);
    // Żółw and ŻÓŁW differed under the old folding and are the same name now. The first row keeps
    // its name, and the second is renamed with " (2)" so that its data is not lost.
    EXPECT_EQ(Values(city),
              (std::vector<Value>{
                  {u"Şarkı", {0x53}}, {u"Volume", {5, 0, 0, 0}}, {u"Żółw", {1}}, {u"ŻÓŁW (2)", {2}}}));
    DWORD type = 0, size = 0;
    // The stored name ends in a dotless ı, which the old folding left as it was. It now has to
    // match a plain I.
    EXPECT_EQ(RegQueryValueEx(city, u"ŞARKI", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    WCHAR cls[16];
    DWORD cchClass = 16;
    ASSERT_EQ(RegQueryInfoKey(city, cls, &cchClass, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(cls), u"miasto");
    std::vector<DWORD> written;
    EXPECT_EQ(SubKeys(city, &written), std::vector<std::u16string>{u"Łąka"});
    // Of the two merged keys the one with the lower id remains, with its own spelling and write
    // time: 333 and not 444.
    EXPECT_EQ(written, std::vector<DWORD>{333});
    RegCloseKey(city);

    // Keys that fold alike became one, with the children of both.
    HKEY meadow;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\łódź\\łąka", 0, 0, &meadow), ERROR_SUCCESS);
    // A comes from key 7, B and a from key 8. Once they share a key, a clashes with A and becomes
    // "a (2)".
    EXPECT_EQ(Values(meadow), (std::vector<Value>{{u"A", {0x0A}}, {u"B", {0x0B}}, {u"a (2)", {0x0C}}}));
    written.clear();
    // Pole and POLE had different parents and met only through the merge above, so merging has to
    // go on down the tree. Key 9 keeps its spelling over key 10.
    EXPECT_EQ(SubKeys(meadow, &written), std::vector<std::u16string>{u"Pole"});
    RegCloseKey(meadow);
    HKEY field;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Łódź\\Łąka\\pole", 0, 0, &field), ERROR_SUCCESS);
    // One value from each of the two merged children.
    EXPECT_EQ(Values(field), (std::vector<Value>{{u"C", {0x0D}}, {u"D", {0x0E}}}));
    RegCloseKey(field);

    // Once: the store is marked with the folding it now has.
    velmora::Registry::Reopen();
    // Opens the store a second time within the life of the hook, so another folding run would add
    // a second message.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\ŁÓDŹ", 0, 0, &city), ERROR_SUCCESS);
    RegCloseKey(city);
    velmora::Registry::Reopen();
    velmora::RemoveDebugHook(hook);
    size_t first = log.find("folded again");
    EXPECT_NE(first, std::string::npos);
    // The search goes on just behind the first hit and must find nothing more.
    EXPECT_EQ(log.find("folded again", first + 1), std::string::npos) << log;
    SqliteTestFile after(db);
    EXPECT_EQ(after.Number("PRAGMA user_version"), velmora::CaseFold::Version());
    // The old store was given nine values, and despite all the clashes nine rows remain.
    EXPECT_EQ(after.Number("SELECT count(*) FROM vals"), 9);
}

} // namespace
