/*
 * Checks the Reg* calls against a store that lives in a file under a test root, comparing return
 * codes, types, sizes and bytes. The fixture gives each test one open key, Software\QUILLONUI
 * under the current user, and two helpers that read and write through the same public calls.
 * Registry::Reopen drops the open state, handles included, so whatever is read after it comes from
 * the file under the configured root. A test that calls Reopen midway therefore has to open its
 * key again or clear it before TearDown runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "StorageTestRoot.h"
#include "windows.h"

namespace {

// The caller decides whether a terminator is part of the data: for u"ab", a length of 4 keeps the
// two letters and drops the NUL, while sizeof gives all 6 bytes.
std::vector<BYTE> Bytes(const void* p, size_t n) {
    auto* b = static_cast<const BYTE*>(p);
    return std::vector<BYTE>(b, b + n);
}

// root is a member, so it is in place before SetUp first touches the registry and is destroyed
// only after TearDown has let go of the store.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry state is shared by the whole process. Without this the key could be created
        // in whatever store the previous test left open.
        velmora::Registry::Reopen();
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\QUILLONUI", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        RegCloseKey(key);
        velmora::Registry::Reopen();
    }

    // Empty data goes down as a null pointer with size 0, which is a valid empty value; null with
    // a nonzero size is an error. A null at means the fixture's key.
    LONG Set(const WCHAR* name, DWORD type, const std::vector<BYTE>& data, HKEY at = nullptr) {
        return RegSetValueEx(at ? at : key, name, 0, type, data.empty() ? nullptr : data.data(),
                             static_cast<DWORD>(data.size()));
    }
    // Type and exact bytes of a value; ERROR_* from the query on failure.
    LONG Get(const WCHAR* name, DWORD* type, std::vector<BYTE>* data, HKEY at = nullptr) {
        DWORD size = 0;
        // With no buffer the call only reports the size, so a missing value or a bad handle is
        // returned here, before data is touched.
        LONG r = RegQueryValueEx(at ? at : key, name, nullptr, type, nullptr, &size);
        if (r != ERROR_SUCCESS)
            return r;
        // The buffer is eight bytes too long on purpose. The second query must cut got down to the
        // real length: for a 3-byte value it is offered 11 and has to answer 3, or the vector the
        // caller compares has the wrong size.
        data->assign(size + 8, 0xEE);
        DWORD got = static_cast<DWORD>(data->size());
        r = RegQueryValueEx(at ? at : key, name, nullptr, type, data->data(), &got);
        data->resize(got);
        return r;
    }

    StorageTestRoot root;
    HKEY key = nullptr;
};

// The store must treat data as opaque bytes, whatever the type suggests. ShortDword keeps only the
// low three bytes of 0x12345678 (78 56 34 on a little-endian machine) under REG_DWORD, and a
// string saved without its terminator must not gain one.
TEST_F(RegistryTest, TypesAndSizesAreKeptExactly) {
    const WCHAR withNul[] = u"ab";    // 6 bytes with its terminator
    const WCHAR multi[] = u"a\0bc\0"; // 12 bytes: two items and the list's end
    const DWORD dword = 0x12345678;
    const BYTE binary[] = {0, 1, 0, 0xFF};
    struct Case {
        const WCHAR* name;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {u"SzWithTerminator", REG_SZ, Bytes(withNul, sizeof withNul)},
        {u"SzWithoutTerminator", REG_SZ, Bytes(withNul, 4)},
        {u"ExpandSz", REG_EXPAND_SZ, Bytes(u"%X%", 8)},
        {u"EmptyBinary", REG_BINARY, {}},
        {u"Binary", REG_BINARY, Bytes(binary, sizeof binary)},
        {u"Dword", REG_DWORD, Bytes(&dword, 4)},
        {u"ShortDword", REG_DWORD, Bytes(&dword, 3)},
        {u"MultiSz", REG_MULTI_SZ, Bytes(multi, sizeof multi)},
        {u"None", REG_NONE, {}},
        {u"", REG_SZ, Bytes(u"default", 16)},
    };
    for (const auto& c : cases)
        ASSERT_EQ(Set(c.name, c.type, c.data), ERROR_SUCCESS);
    // The values come back the same from the file, not just from this process.
    RegCloseKey(key);
    // Handles do not survive Reopen, which is why key is closed before it and opened again after
    // it; TearDown then closes the new handle.
    velmora::Registry::Reopen();
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\QUILLONUI", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const auto& c : cases) {
        // No case uses type 99, so a query that leaves type unwritten fails the comparison below.
        DWORD type = 99;
        std::vector<BYTE> data;
        ASSERT_EQ(Get(c.name, &type, &data), ERROR_SUCCESS) << velmora::Utf16ToUtf8(c.name);
        EXPECT_EQ(type, c.type) << velmora::Utf16ToUtf8(c.name);
        EXPECT_EQ(data, c.data) << velmora::Utf16ToUtf8(c.name);
    }
    DWORD type = 0, size = 0;
    // This is the value stored above under the empty name: seven letters and a terminator, 8 units
    // of 2 bytes, give the 16.
    EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 16u); // a null name is the default value
}

// The size argument carries the room on the way in and the bytes needed on the way out, so it is
// set again before a call that passes a buffer.
TEST_F(RegistryTest, QueryAnswersSizesAsWindowsDoes) {
    const WCHAR text[] = u"hello";
    ASSERT_EQ(Set(u"Text", REG_SZ, Bytes(text, sizeof text)), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // Looks up "Text" in another case and without a buffer. Five letters and the terminator are 6
    // units, so the size is 12 bytes.
    EXPECT_EQ(RegQueryValueEx(key, u"text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 12u);

    BYTE small[5];
    std::memset(small, 0xAB, sizeof small);
    size = sizeof small;
    type = 0;
    // Five bytes cannot hold twelve. The call fails but still reports type and full size, which
    // lets a caller allocate and ask again; type was zeroed first so that an old answer cannot
    // pass.
    EXPECT_EQ(RegQueryValueEx(key, u"Text", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);

    WCHAR exact[6];
    size = sizeof exact;
    // Room for exactly 12 bytes is enough. Building a string from exact relies on the stored
    // terminator having been copied too.
    EXPECT_EQ(RegQueryValueEx(key, u"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(exact), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(exact), u"hello");

    // A buffer without a size is refused, since its room is unknown. Leaving out both, two lines
    // below, is a plain test for existence and succeeds.
    EXPECT_EQ(RegQueryValueEx(key, u"Text", nullptr, nullptr, small, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueEx(key, u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueEx(key, u"Text", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(key, u"Bad", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, NamesAreCaseInsensitiveAndKeepTheirCase) {
    DWORD one = 1, two = 2;
    ASSERT_EQ(Set(u"Volume", REG_DWORD, Bytes(&one, 4)), ERROR_SUCCESS);
    // Finds the value made as "Volume" and replaces its data without renaming it: the look-up
    // yields 2, while enumeration still spells the name as first written.
    ASSERT_EQ(Set(u"VOLUME", REG_DWORD, Bytes(&two, 4)), ERROR_SUCCESS);
    DWORD type;
    std::vector<BYTE> data;
    ASSERT_EQ(Get(u"volume", &type, &data), ERROR_SUCCESS);
    EXPECT_EQ(data, Bytes(&two, 4));
    WCHAR name[32];
    // On input cch is the capacity in characters including the terminator; on output it is the
    // length without it, 6 for "Volume".
    DWORD cch = 32;
    ASSERT_EQ(RegEnumValue(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Volume");
    EXPECT_EQ(cch, 6u);

    HKEY again;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\quillonui", 0, KEY_READ, &again), ERROR_SUCCESS);
    ASSERT_EQ(Get(u"Volume", &type, &data, again), ERROR_SUCCESS);
    RegCloseKey(again);
    HKEY software;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"software", 0, KEY_READ, &software), ERROR_SUCCESS);
    cch = 32;
    // The open above used lower case, but the subkey must be listed with the spelling SetUp
    // created it with.
    ASSERT_EQ(RegEnumKeyEx(software, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"QUILLONUI");
    RegCloseKey(software);
    // The roots are separate trees.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\QUILLONUI", 0, KEY_READ, &again),
              ERROR_FILE_NOT_FOUND);
    // again still held the handle closed earlier, so null here shows that a failed open clears its
    // output.
    EXPECT_EQ(again, nullptr);
}

TEST_F(RegistryTest, CreateMakesMissingParentsAndTellsNewFromExisting) {
    HKEY k;
    DWORD disposition = 0;
    // One call makes each missing level of the path, and disposition speaks of the last one.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Bluetooth\\hci", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &k, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(k);
    // The same path in other letter case has to lead to the key just made, not to a second one
    // beside it.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"software\\MICROSOFT\\bluetooth\\HCI", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &k, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(k);
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Bluetooth", 0, KEY_READ, &k),
              ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Nobody", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    // Windows limits a key name to 255 characters, so a single component of 300 is rejected as a
    // bad parameter.
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, std::u16string(300, u'x').c_str(), 0, nullptr, 0, 0, nullptr,
                             &k, nullptr),
              ERROR_INVALID_PARAMETER);
}

// Subkeys are listed sorted by name, values in the order in which they were first set.
TEST_F(RegistryTest, EnumerationOrderEndAndShortBuffers) {
    for (const WCHAR* sub : {u"b", u"A", u"c"}) {
        HKEY k;
        ASSERT_EQ(RegCreateKeyEx(key, sub, 0, nullptr, 0, 0, nullptr, &k, nullptr), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    std::vector<std::u16string> names;
    WCHAR name[16];
    DWORD cch;
    for (DWORD i = 0;; ++i) {
        // A successful call overwrites cch with the name's length, so the capacity has to be put
        // back each round; otherwise a longer name after a short one would not fit.
        cch = 16;
        LONG r = RegEnumKeyEx(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(r, ERROR_SUCCESS);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"b", u"c"}));

    const BYTE data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(RegSetValueEx(key, u"Zeta", 0, REG_BINARY, data, 10), ERROR_SUCCESS);
    // After the next line Zeta, first set with 10 bytes, holds 3 and alpha holds 2, the sizes the
    // last checks look for.
    ASSERT_EQ(RegSetValueEx(key, u"alpha", 0, REG_BINARY, data, 2), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, u"Zeta", 0, REG_BINARY, data, 3), ERROR_SUCCESS); // keeps its place
    std::vector<std::u16string> values;
    for (DWORD i = 0;; ++i) {
        cch = 16;
        DWORD type = 0;
        BYTE out[16];
        DWORD size = sizeof out;
        LONG r = RegEnumValue(key, i, name, &cch, nullptr, &type, out, &size);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(r, ERROR_SUCCESS);
        values.push_back(name);
    }
    EXPECT_EQ(values, (std::vector<std::u16string>{u"Zeta", u"alpha"}));

    cch = 4; // "Zeta" needs 5 with its terminator
    EXPECT_EQ(RegEnumValue(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    // Index 0 is "A", which needs 2 characters with its terminator.
    cch = 1;
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    BYTE two[2];
    DWORD size = sizeof two;
    cch = 16;
    // The name fits here but the data does not: 3 bytes against room for 2, so size reports what
    // is needed.
    EXPECT_EQ(RegEnumValue(key, 0, name, &cch, nullptr, nullptr, two, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 3u);
    size = 0;
    cch = 16;
    // Without a data buffer this is a size query, so the zero passed in is not taken as too little
    // room.
    EXPECT_EQ(RegEnumValue(key, 1, name, &cch, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 2u);
}

// The longest name and class are counted in characters without a terminator: "Longest" is 7, "cls"
// 3 and "LongName" 8. The longest data is in bytes.
TEST_F(RegistryTest, QueryInfoCountsAndLongestNames) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyEx(key, u"Longest", 0, const_cast<LPWSTR>(u"cls"), 0, 0, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    ASSERT_EQ(RegCreateKeyEx(key, u"S", 0, nullptr, 0, 0, nullptr, &k, nullptr), ERROR_SUCCESS);
    RegCloseKey(k);
    const BYTE data[7] = {};
    ASSERT_EQ(RegSetValueEx(key, u"LongName", 0, REG_BINARY, data, 7), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, u"V", 0, REG_BINARY, data, 1), ERROR_SUCCESS);
    DWORD subKeys = 0, maxSub = 0, maxClass = 0, values = 0, maxName = 0, maxData = 0;
    FILETIME written{};
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &maxSub, &maxClass, &values, &maxName,
                              &maxData, nullptr, &written),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 2u);
    EXPECT_EQ(maxSub, 7u);
    EXPECT_EQ(maxClass, 3u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxName, 8u);
    EXPECT_EQ(maxData, 7u);
    // written started at zero, and the high half of any present-day FILETIME is nonzero, so this
    // shows it was filled in.
    EXPECT_NE(written.dwHighDateTime, 0u);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DeleteKeyTakesItsSubkeysAndOldHandlesSeeItDeleted) {
    HKEY deep, middle;
    ASSERT_EQ(RegCreateKeyEx(key, u"A\\B\\C", 0, nullptr, 0, 0, nullptr, &deep, nullptr), ERROR_SUCCESS);
    DWORD v = 5;
    ASSERT_EQ(RegSetValueEx(deep, u"V", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyEx(key, u"a\\b", 0, 0, &middle), ERROR_SUCCESS);

    // Deleting A takes B and C with it although A is not empty. deep (C) and middle (B) remain
    // open, so the calls below must answer that the key is deleted, not that the handle is
    // invalid.
    EXPECT_EQ(RegDeleteKey(key, u"a"), ERROR_SUCCESS);
    HKEY k;
    EXPECT_EQ(RegOpenKeyEx(key, u"A\\B\\C", 0, 0, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(key, u"A", 0, 0, &k), ERROR_FILE_NOT_FOUND);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(deep, u"V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueEx(middle, u"W", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_KEY_DELETED);
    WCHAR name[8];
    DWORD cch = 8;
    EXPECT_EQ(RegEnumKeyEx(middle, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyEx(middle, u"X", 0, nullptr, 0, 0, nullptr, &k, nullptr), ERROR_KEY_DELETED);
    // A key made again under the same name is another key: the old handles stay deleted.
    ASSERT_EQ(RegCreateKeyEx(key, u"A\\B", 0, nullptr, 0, 0, nullptr, &k, nullptr), ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(RegQueryInfoKey(middle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    // A handle to a deleted key is still a handle and has to be closed like any other.
    EXPECT_EQ(RegCloseKey(deep), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(middle), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteKey(key, u"Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(key, u""), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteValue(key, u"Missing"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, HandlesAndTheStoreLocation) {
    // The file is there once SetUp has created its key, with no flush or close needed.
    EXPECT_TRUE(root.Exists(".velmora/registry.db"));
    HKEY k;
    ASSERT_EQ(RegOpenKeyEx(key, nullptr, 0, 0, &k), ERROR_SUCCESS); // a second handle to the same key
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // A closed handle is recognised as such: closing it again or querying through it is an error.
    // A root such as HKEY_LOCAL_MACHINE is a fixed value, and closing that succeeds.
    EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(k, u"V", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software", 0, 0, nullptr), ERROR_INVALID_PARAMETER);

    // Another root is another store.
    StorageTestRoot other;
    // Constructing other has pointed the configuration at a new root, and Reopen loads the store
    // there, in which SetUp's key was not made.
    velmora::Registry::Reopen();
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\QUILLONUI", 0, 0, &k), ERROR_FILE_NOT_FOUND);
    // Points back at the first root while other is still alive; the key must return from that
    // root's file.
    velmora::Config().root = root.Path();
    velmora::Registry::Reopen();
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\QUILLONUI", 0, 0, &k), ERROR_SUCCESS);
    RegCloseKey(k);
    key = nullptr; // Reopen closed it
}

} // namespace
