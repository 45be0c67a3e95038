/*
 * Drives the registry wrapper in two ways: round trips through its own setters, and reads of
 * values stored directly with a chosen type and byte size. Open, Create and the setters answer 1
 * or 0. A read that fails leaves the caller with its default: GetDWORD returns the one passed in,
 * GetString and GetBinary return 0 with the buffer unchanged, and QueryValue returns null. The key
 * has to be opened or created before a read can find anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/RegistryKey.h"
#include "fixtures/ShellTestRoot.h"

namespace {

// Each case gets a registry of its own under a fresh data root.
class RegistryKeyTest : public ShellTestRoot {};

} // namespace

// With no key open, reads and writes report failure through their results rather than needing an
// IsOpen check first.
TEST_F(RegistryKeyTest, NothingOpenReadsDefaultsAndFails) {
    CRegistryKey key;
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(key.GetDWORD(u"dwVolMedia", 17), 17u);
    // The x is a marker: if it is still there afterwards, the failed read did not even write a
    // terminator.
    WCHAR text[4] = {u'x', 0};
    EXPECT_EQ(key.GetString(u"strSkinFileName", text, 4), 0);
    EXPECT_EQ(text[0], u'x');
    EXPECT_EQ(key.QueryValue(u"strSkinFileName"), nullptr);
    BYTE bytes[2] = {7, 7};
    EXPECT_EQ(key.GetBinary(u"iGEQ", bytes, 2), 0u);
    EXPECT_EQ(key.SetDWORD(u"dwVolMedia", 1), 0);
    EXPECT_EQ(key.SetString(u"strSkinFileName", u"a"), 0);
    // Open does not create a missing key, and a failed Open leaves the object closed.
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Missing", KEY_READ), 0);
    EXPECT_FALSE(key.IsOpen());
}

TEST_F(RegistryKeyTest, CreateWriteReopenRead) {
    {
        // The writer goes out of scope before the reads, so they come from a second object that
        // opened the key itself.
        CRegistryKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kSettingsKey), 1);
        EXPECT_EQ(key.SetDWORD(u"dwVolMedia", 21), 1);
        EXPECT_EQ(key.SetString(u"strSkinFileName", u"\\ResidentFlash\\Skin\\day.skn"), 1);
        EXPECT_EQ(key.SetString(u"strEmpty", u""), 1);
    }
    CRegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ), 1);
    EXPECT_EQ(key.GetDWORD(u"dwVolMedia", 0), 21u);
    EXPECT_EQ(key.GetDWORD(u"dwMissing", 5), 5u);
    const WCHAR* skin = key.QueryValue(u"strSkinFileName");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(std::u16string(skin), u"\\ResidentFlash\\Skin\\day.skn");
    // A stored empty string gives a pointer to a terminator and a missing value gives null, so
    // callers can tell the two apart.
    const WCHAR* empty = key.QueryValue(u"strEmpty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(key.QueryValue(u"strMissing"), nullptr);

    // Looks beneath the wrapper at what SetString stored. The path has 27 characters, so with the
    // terminator the size must be 28 * 2 = 56 bytes.
    DWORD type = 0, size = 0;
    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &raw), ERROR_SUCCESS);
    // The null data pointer asks for the type and size only.
    ASSERT_EQ(RegQueryValueExW(raw, u"strSkinFileName", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, (std::u16string(u"\\ResidentFlash\\Skin\\day.skn").size() + 1) * 2);
    RegCloseKey(raw);
}

TEST_F(RegistryKeyTest, StringsWithoutTerminatorAreBoundedByTheStoredSize) {
    // Six bytes with no zero at the end. The registry keeps a string exactly as given, so a reader
    // must end it by the stored size.
    const WCHAR unterminated[3] = {u'a', u'b', u'c'};
    Store(u"strRaw", REG_SZ, unterminated, sizeof(unterminated));
    CRegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ), 1);

    const WCHAR* text = key.QueryValue(u"strRaw");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"abc");

    WCHAR buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 0xCCCC);
    EXPECT_EQ(key.GetString(u"strRaw", buffer, 8), 1);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    // The text and its terminator fill units 0 to 3; the marker in unit 4 shows that nothing was
    // written beyond them.
    EXPECT_EQ(buffer[4], 0xCCCC);

    // Three characters and no room for the terminator: refused, buffer untouched.
    WCHAR small[3] = {u'x', u'y', 0};
    EXPECT_EQ(key.GetString(u"strRaw", small, 3), 0);
    EXPECT_EQ(std::u16string(small), u"xy");
    // Four units are the exact fit: three characters and the added terminator.
    WCHAR fits[4];
    EXPECT_EQ(key.GetString(u"strRaw", fits, 4), 1);
    EXPECT_EQ(std::u16string(fits), u"abc");
}

// A value of zero bytes exists but holds no terminator, so both readers have to supply one.
TEST_F(RegistryKeyTest, StringOfNoBytesReadsAsEmpty) {
    Store(u"strNothing", REG_SZ, nullptr, 0);
    CRegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ), 1);
    const WCHAR* text = key.QueryValue(u"strNothing");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], 0);
    WCHAR buffer[2] = {u'x', u'x'};
    EXPECT_EQ(key.GetString(u"strNothing", buffer, 2), 1);
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(RegistryKeyTest, OddSizedStringDropsTheHalfCharacter) {
    // The first two bytes form one little-endian UTF-16 unit, the letter a. The third is half a
    // unit and must not appear as a character.
    const BYTE odd[3] = {'a', 0, 'b'};
    Store(u"strOdd", REG_SZ, odd, sizeof(odd));
    CRegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ), 1);
    const WCHAR* text = key.QueryValue(u"strOdd");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"a");
}

// Each getter checks the stored type, so a number is not read as text, nor text or a blob as a
// number.
TEST_F(RegistryKeyTest, ValueOfAnotherTypeReadsAsAbsent) {
    DWORD number = 0x00410041; // reads as "AA" if taken for text
    const WCHAR text[] = u"12";
    const BYTE blob[4] = {1, 2, 3, 4};
    // The type will be REG_DWORD but only two bytes are stored, so checking the type alone is not
    // enough: GetDWORD has to return the default for a wrong size too.
    const BYTE shortDword[2] = {1, 0};
    Store(u"dwAsText", REG_SZ, text, sizeof(text));
    Store(u"strAsNumber", REG_DWORD, &number, sizeof(number));
    Store(u"binAsNumber", REG_DWORD, &number, sizeof(number));
    Store(u"dwAsBinary", REG_BINARY, blob, sizeof(blob));
    Store(u"dwShort", REG_DWORD, shortDword, sizeof(shortDword));

    CRegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ), 1);
    EXPECT_EQ(key.GetDWORD(u"dwAsText", 9), 9u);
    EXPECT_EQ(key.GetDWORD(u"dwAsBinary", 9), 9u);
    EXPECT_EQ(key.GetDWORD(u"dwShort", 9), 9u);
    EXPECT_EQ(key.QueryValue(u"strAsNumber"), nullptr);
    WCHAR buffer[8] = {u'k', 0};
    EXPECT_EQ(key.GetString(u"strAsNumber", buffer, 8), 0);
    EXPECT_EQ(buffer[0], u'k');
    BYTE bytes[4] = {9, 9, 9, 9};
    EXPECT_EQ(key.GetBinary(u"binAsNumber", bytes, 4), 0u);
    EXPECT_EQ(bytes[0], 9);
}

// GetBinary is all or nothing. A larger buffer gets the stored ten bytes and the count 10, but a
// smaller one gets no partial copy.
TEST_F(RegistryKeyTest, BinaryReadsUpToTheBufferAndKeepsItOnFailure) {
    const BYTE eq[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Store(u"iGEQ", REG_BINARY, eq, sizeof(eq));
    CRegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ), 1);

    BYTE exact[10] = {};
    EXPECT_EQ(key.GetBinary(u"iGEQ", exact, 10), 10u);
    EXPECT_EQ(std::memcmp(exact, eq, 10), 0);
    BYTE larger[16] = {};
    EXPECT_EQ(key.GetBinary(u"iGEQ", larger, 16), 10u);
    // Callers can fill the buffer with defaults beforehand: ten stored bytes do not fit in four,
    // so 0 comes back and the defaults survive, as they do for a missing value.
    BYTE defaults[4] = {4, 4, 4, 4};
    EXPECT_EQ(key.GetBinary(u"iGEQ", defaults, 4), 0u);
    EXPECT_EQ(defaults[0], 4);
    EXPECT_EQ(defaults[3], 4);
    EXPECT_EQ(key.GetBinary(u"iMissing", defaults, 4), 0u);
    EXPECT_EQ(defaults[0], 4);
}

TEST_F(RegistryKeyTest, QueryValueReusesItsBufferForLongerValues) {
    // With its terminator this takes 602 bytes, against 6 for the short value.
    std::u16string longText(300, u'x');
    {
        CRegistryKey writer;
        ASSERT_EQ(writer.Create(HKEY_CURRENT_USER, kSettingsKey), 1);
        ASSERT_EQ(writer.SetString(u"strShort", u"ab"), 1);
        ASSERT_EQ(writer.SetString(u"strLong", longText.c_str()), 1);
    }
    CRegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ), 1);
    // Each result is copied into a std::u16string before the next query, so no check relies on an
    // earlier pointer.
    EXPECT_EQ(std::u16string(key.QueryValue(u"strShort")), u"ab");
    EXPECT_EQ(std::u16string(key.QueryValue(u"strLong")), longText);
    // Reading the short value after the long one shows that no tail of the 300 characters is left
    // behind it.
    EXPECT_EQ(std::u16string(key.QueryValue(u"strShort")), u"ab");
    EXPECT_EQ(key.QueryValue(u"strMissing"), nullptr);
}

// The same value name holds 1 under A and 2 under B, so the number read tells which key the object
// has open.
TEST_F(RegistryKeyTest, OpenClosesTheKeyThatWasOpen) {
    CRegistryKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\A"), 1);
    ASSERT_EQ(key.SetDWORD(u"v", 1), 1);
    // Create on an object that is already open moves it to the new key; the next store must land
    // in B and leave the 1 in A alone.
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\B"), 1);
    ASSERT_EQ(key.SetDWORD(u"v", 2), 1);
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\A", KEY_READ), 1);
    EXPECT_EQ(key.GetDWORD(u"v", 0), 1u);
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Nowhere", KEY_READ), 0);
    EXPECT_EQ(key.GetDWORD(u"v", 0), 0u); // the old key is closed, not kept
    key.Close();
    EXPECT_FALSE(key.IsOpen());
}
