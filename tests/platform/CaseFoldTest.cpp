// Case-insensitive names in every script, the same for every kind of name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "KernelTestSupport.h"
#include "velmora/CaseFold.h"
#include "velmora/Resources.h"
#include "windows.h"

using velmora::CaseFold;

namespace {

TEST(CaseFold, NamesMatchBySimpleCaseFoldingInEveryScript) {
    struct Case {
        std::u16string a, b;
        bool equal;
    } cases[] = {
        {u"Şarkı.mp3", u"ŞARKI.MP3", true}, // dotless ı folds as its capital I does
        {u"Łódź", u"ŁÓDŹ", true},
        {u"Ґанок", u"ҐАНОК", true},
        {u"Արամ", u"ԱՐԱՄ", true},
        {u"ᲗᲑᲘᲚᲘᲡᲘ", u"თბილისი", true}, // Georgian Mtavruli
        {u"ꭰ", u"Ꭰ", true},                         // Cherokee folds to its capitals
        {u"ΟΔΟΣ", u"οδος", true},                     // final sigma
        {u"\u212A", u"k", true},                      // Kelvin sign
        {u"ſ", u"S", true},
        {u"STRAẞE", u"straße", true},         // capital sharp s, status S
        {u"Ａ", u"ａ", true},                 // fullwidth
        {u"\U00010400", u"\U00010428", true}, // Deseret, beyond the BMP
        {u"İ", u"i", false},                  // no Turkic rules
        {u"I", u"ı", true},
        {u"ß", u"ss", false}, // no full folding
        {u"a", u"á", false},
        {u"ab", u"a", false},
    };
    // Each pair goes through the direct comparison, the equality of the folded strings and the
    // C-style call, so the three can't disagree on a row without failing it.
    for (const auto& c : cases) {
        SCOPED_TRACE(velmora::Utf16ToUtf8(c.a) + " / " + velmora::Utf16ToUtf8(c.b));
        EXPECT_EQ(CaseFold::Equal(c.a, c.b), c.equal);
        EXPECT_EQ(CaseFold::Fold(c.a) == CaseFold::Fold(c.b), c.equal);
        EXPECT_EQ(_wcsicmp(c.a.c_str(), c.b.c_str()) == 0, c.equal);
    }
}

// The choice of capitals shows in the order: '_' (0x5F) comes after 'Z' (0x5A) but before 'a'
// (0x61), so folding to small letters would put it ahead of the letters.
TEST(CaseFold, FoldedNamesAreCapitalsAndKeepUnpairedSurrogates) {
    EXPECT_EQ(CaseFold::Fold(u"Residentflash_ÿ"), u"RESIDENTFLASH_Ÿ");
    // The x keeps the high and the low surrogate from forming a pair, and it is the one unit that
    // changes.
    EXPECT_EQ(CaseFold::Fold(std::u16string(u"\xD800x\xDC00", 3)), std::u16string(u"\xD800X\xDC00", 3));
    // Listings sort as upper-cased names did: '_' after the letters.
    EXPECT_GT(CaseFold::Compare(u"_a", u"Zz"), 0);
    // AB is a prefix of ABC, and the shorter name sorts first.
    EXPECT_LT(CaseFold::Compare(u"ab", u"ABC"), 0);
    // Five units cover ŁÓDŹ and the hyphen, so the differing digits are not compared.
    EXPECT_EQ(_wcsnicmp(u"łÓDŹ-1", u"ŁódŹ-2", 5), 0);
}

// Files, registry keys and values, named kernel objects, registered messages and resources alike.
TEST(CaseFold, EveryKindOfNameFoldsAlike) {
    velmora::test::TempRoot root;
    std::filesystem::create_directories(root.Path() + "/Müzik");
    std::ofstream(root.Path() + "/Müzik/Şarkı.mp3") << "song";
    // Folder and file are both spelled differently from the disk, so each part of the path has to
    // be matched by folding.
    HANDLE file =
        CreateFile(u"\\MÜZIK\\ŞARKI.MP3", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(u"\\müzik\\şarki.*", &found);
    EXPECT_NE(find, INVALID_HANDLE_VALUE);
    // EXPECT_NE lets the test go on after a failure, so the handle is checked again before it is
    // used and closed.
    if (find != INVALID_HANDLE_VALUE) {
        // The result carries the spelling on disk, not that of the pattern.
        EXPECT_EQ(std::u16string(found.cFileName), u"Şarkı.mp3");
        FindClose(find);
    }

    velmora::Registry::Reopen();
    HKEY key;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Łódź", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD one = 1, size = 4, type = 0;
    ASSERT_EQ(RegSetValueEx(key, u"Ulubiona Piosenka Żółwia", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);
    HKEY upper = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\ŁÓDŹ", 0, 0, &upper), ERROR_SUCCESS);
    RegCloseKey(upper);
    // Opened by its original spelling, so that the lookup below tests the folding of the value
    // name alone.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Łódź", 0, 0, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(key, u"ULUBIONA PIOSENKA ŻÓŁWIA", nullptr, &type, nullptr, &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    velmora::Registry::Reopen();

    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"Olay_Şarkı");
    ASSERT_TRUE(event);
    // The first handle stays open until this lookup is done, because a named event goes away with
    // its last handle.
    HANDLE same = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"OLAY_ŞARKI");
    EXPECT_TRUE(same);
    if (same)
        CloseHandle(same);
    CloseHandle(event);

    EXPECT_EQ(RegisterWindowMessage(u"UWM_Łódź"), RegisterWindowMessage(u"uwm_łÓdŹ"));

    const char data[] = "x";
    velmora::Resources::AddData(nullptr, u"TXT", u"Żółw", data, sizeof data);
    // The resource type differs in case as well as the name: added as TXT, looked up as txt.
    EXPECT_TRUE(FindResource(nullptr, u"ŻÓŁW", u"txt"));
}

} // namespace
