// UI texts by language: string id + language × 1000, the current language for -1, the English text
// where the language has none, null when English has none either.
#include <gtest/gtest.h>

#include <string>

#include "shell/GUI_Quillon.h"
#include "shell/ResString.h"
#include "shell/StringTable.h"
#include "shell/WinMain.h"
#include "velmora/Resources.h"

namespace {

// Checks the text lookup against a small table: SetUp adds English texts at their plain ids and
// texts of language 5 at id + 5000, then makes 5000 the current base. The tests look texts up by
// id or by call state and compare them through Text. Some change the base or add a string; SetUp
// sets the base again before the next test. The last two load the program's own string table as
// well.
class ResString : public ::testing::Test {
protected:
    void SetUp() override {
        g_hInstance = velmora::Resources::ProgramInstance();
        Add(210, u"Connected");
        Add(128, u"Hold");
        Add(5210, u"Verbunden");
        Add(5128, u"Gehalten");
        Add(5129, u"Wählen");
        Add(5130, u"Eingehender Anruf");
        Add(5131, u"Anklopfen");
        g_dwStringBase = 5000;
    }
    static void Add(UINT id, std::u16string_view text) {
        // Stored with the terminating null, as the string table keeps them.
        std::u16string stored(text);
        stored.push_back(0);
        velmora::Resources::AddString(g_hInstance, id, stored);
    }
    // A missing text becomes the word (null), since a u16string must not be built from a null
    // pointer.
    static std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : u"(null)"; }
};

} // namespace

TEST_F(ResString, MinusOneUsesTheCurrentLanguageBase) {
    EXPECT_EQ(Text(GetResString(210, -1)), u"Verbunden") << "string 5210 for idLanguage 5";
    g_dwStringBase = 0;
    EXPECT_EQ(Text(GetResString(210, -1)), u"Connected");
}

TEST_F(ResString, GivenLanguageOverridesTheCurrentOne) {
    EXPECT_EQ(Text(GetResString(210, 0)), u"Connected");
    EXPECT_EQ(Text(GetResString(128, 5)), u"Gehalten");
}

TEST_F(ResString, ALanguageWithoutTheTextShowsTheEnglishOne) {
    EXPECT_EQ(GetResString(211, -1), nullptr) << "in no language";
    EXPECT_EQ(GetResString(211, 0), nullptr);
    // Language 7 asks for 7210, which was not added, so 210 answers.
    EXPECT_EQ(Text(GetResString(210, 7)), u"Connected");
    EXPECT_EQ(Text(GetResString(210, 40)), u"Connected") << "a language past the table";
    Add(777, u"Only English");
    // With this base the lookup of 777 tries 17777 first, finds nothing and falls back to 777.
    g_dwStringBase = 17000;
    EXPECT_EQ(Text(GetResString(777, -1)), u"Only English");
}

TEST_F(ResString, TextStaysAtOnePlaceForTheProcess) {
    LPCWSTR first = GetResString(210, -1);
    ASSERT_NE(first, nullptr);
    // Compares the addresses, not the characters: a caller may keep the pointer across lookups.
    EXPECT_EQ(GetResString(210, -1), first);
    EXPECT_EQ(Text(first), u"Verbunden");
}

TEST_F(ResString, CallStateTexts) {
    const struct {
        int state;
        const char16_t* text;
    } cases[] = {{0, u"Verbunden"}, {1, u"Gehalten"}, {2, u"Wählen"}, {3, u"Eingehender Anruf"},
                 {4, u"Anklopfen"}, {5, u"(null)"},   {-1, u"(null)"}};
    // With base 5000 the states 0 and 1 read 5210 and 5128, and 2 to 4 read 5129 to 5131; a state
    // outside 0 to 4 gives null.
    for (const auto& c : cases)
        EXPECT_EQ(Text(GetCallStateText(c.state)), c.text) << "state " << c.state;
}

TEST_F(ResString, TheStringTableHoldsTheListedEnglishTexts) {
    RegisterStringTable();
    EXPECT_EQ(Text(GetResString(54, 0)), u"Yes");
    EXPECT_EQ(Text(GetResString(55, 0)), u"No");
    EXPECT_EQ(Text(GetResString(33, 0)), u"Sunday");
    EXPECT_EQ(Text(GetResString(39, 0)), u"Saturday");
    EXPECT_EQ(Text(GetResString(315, 0)), u"USB HUB is unsupported") << "the USB hub warning";
}

TEST_F(ResString, TheTurkishTextsStandAtLanguage17AndItsGapsShowEnglish) {
    RegisterStringTable();
    EXPECT_EQ(Text(GetResString(55, 17)), u"Hayır");
    EXPECT_EQ(Text(GetResString(289, 17)), u"Şifreyi Girin");
    EXPECT_EQ(Text(GetResString(289, 0)), u"Enter Password");
    EXPECT_EQ(Text(GetResString(315, 17)), u"USB HUB is unsupported");
    // 3144 does not exist, so the English 144 answers.
    EXPECT_EQ(Text(GetResString(144, 3)), u"General") << "languages 1 to 16 have no list";
}
