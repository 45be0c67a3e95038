// The equaliser presets' names: the first language's texts, whatever the UI language.
#include "shell/EqPresetNames.h"
#include "ControllerFixture.h"

TEST_F(ControllerTest, EqPresetNamesAreTheFirstLanguagesTexts) {
    // The base is global and normally follows the UI language. With 5000 in it, a lookup that
    // added the base would miss the texts expected below.
    g_dwStringBase = 5000;
    const LPCWSTR* names = GetEqPresetNames();
    const char16_t* expected[kEqPresetCount] = {u"Close", u"User",       u"Pop",  u"Blues",  u"Classical",
                                                u"Jazz",  u"Electronic", u"Rock", u"Country"};
    for (int i = 0; i < kEqPresetCount; ++i) {
        // This must stop the test, since building a string from a null pointer is undefined.
        ASSERT_NE(names[i], nullptr) << i;
        EXPECT_EQ(std::u16string(names[i]), std::u16string(expected[i])) << i;
    }
    g_dwStringBase = 0;
}
