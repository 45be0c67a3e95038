/*
 * Walks the table returned by AppConfigFields() to check its names and kinds, and checks the
 * helpers a settings record relies on: copying, string comparison and the conversion of floats to
 * thousandths. The last test ties these together. SetDistinct fills each field of one CAppConfig
 * with its own value, SaveConfig writes them out, and a second CAppConfig loads them back, so two
 * fields that share or swap a stored name show up as a difference.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AppConfigTestRoot.h"
#include "base/AppConfig.h"
#include "base/AppConfigField.h"
#include "base/AppConfigFieldIo.h"

namespace {

using AppConfigRoundTripTest = AppConfigTestRoot;

// A value for field number i that differs from every missing value and from every other field's.
void SetDistinct(const AppConfigField& field, AppConfigData& d, int i) {
    // The visitor picks the assignment by the type of the member pointer; the last branch takes
    // the byte arrays, which carry their own size. Field 3 would get 1003 as a DWORD, -1003 as an
    // int and 3.125 as a float. The fraction is exactly 125 thousandths, so it survives being
    // stored in that unit.
    std::visit(
        [&](auto m) {
            using M = decltype(m);
            if constexpr (std::is_same_v<M, AppConfigField::DwordMember>)
                d.*m = 1000u + static_cast<DWORD>(i);
            else if constexpr (std::is_same_v<M, AppConfigField::IntMember>)
                d.*m = -1000 - i;
            else if constexpr (std::is_same_v<M, AppConfigField::FloatMember>)
                d.*m = static_cast<float>(i) + 0.125f;
            else if constexpr (std::is_same_v<M, AppConfigField::StringMember>)
                d.*m = (u"text " + std::u16string(field.name)).c_str();
            else
                for (DWORD b = 0; b < m.size; ++b)
                    m.bytes(d)[b] = static_cast<BYTE>(i + b);
        },
        field.member);
}

} // namespace

TEST(AppConfigFieldTable, HoldsEveryStoredValueOnceByKind) {
    int integers = 0, floats = 0, strings = 0, arrays = 0;
    std::set<std::u16string> names;
    for (const AppConfigField& field : AppConfigFields()) {
        EXPECT_TRUE(names.insert(field.name).second) << "twice";
        // The case numbers are positions in the field's member variant, with both whole-number
        // kinds counted together, so reordering the variant's alternatives means changing these
        // cases too.
        switch (field.member.index()) {
        case 0:
        case 1:
            ++integers;
            break;
        case 2:
            ++floats;
            break;
        case 3:
            ++strings;
            break;
        default:
            ++arrays;
        }
    }
    // The 118 includes the two floats, leaving 116 whole numbers; with 20 strings and 4 arrays the
    // table has 142 rows.
    EXPECT_EQ(integers + floats, 118);
    EXPECT_EQ(floats, 2);
    EXPECT_EQ(strings, 20);
    EXPECT_EQ(arrays, 4);
    for (const char16_t* runTime : {u"idCurPanel", u"idPreSRC", u"idPrePanel"})
        EXPECT_EQ(names.count(runTime), 0u);
    EXPECT_EQ(names.count(u"iDVDStandard"), 1u);
    EXPECT_EQ(names.count(u"bAudioLondness"), 1u);
}

TEST(AppConfigFieldTable, ANewRecordHasAllTwentyStringsEmpty) {
    AppConfigData d;
    int strings = 0;
    for (const AppConfigField& field : AppConfigFields()) {
        if (auto* m = std::get_if<AppConfigField::StringMember>(&field.member)) {
            ++strings;
            // A null buffer, not an empty text: IsStringChanged treats the two as different.
            EXPECT_EQ((d.*(*m)).GetBuffer(), nullptr);
            EXPECT_EQ((d.*(*m)).GetLength(), 0);
        }
    }
    EXPECT_EQ(strings, 20);
}

TEST(AppConfigFieldTable, CopyIsDeep) {
    AppConfigData a;
    a.strSkinFileName = u"day.skn";
    a.iGEQ[0] = 1;
    AppConfigData b;
    b = a;
    // Changing the source after the copy exposes a shared buffer, which would show the new text in
    // b as well.
    a.strSkinFileName = u"night.skn";
    a.iGEQ[0] = 2;
    EXPECT_EQ(std::u16string(b.strSkinFileName.GetBuffer()), u"day.skn");
    EXPECT_EQ(b.iGEQ[0], 1);
}

TEST(AppConfigFieldTable, IsStringChangedComparesPresenceAndText) {
    struct Case {
        const WCHAR* saved;
        const WCHAR* current;
        BOOL changed;
    };
    // Null and empty text count as different in both directions, and the text comparison is
    // case-sensitive.
    const Case cases[] = {
        {nullptr, nullptr, 0}, {nullptr, u"", 1}, {u"", nullptr, 1},  {u"", u"", 0},
        {u"ab", u"ab", 0},     {u"ab", u"Ab", 1}, {u"ab", u"abc", 1}, {u"ab", nullptr, 1},
    };
    for (const Case& c : cases) {
        CWideString saved(c.saved), current(c.current);
        EXPECT_EQ(IsStringChanged(saved, current), c.changed)
            << (c.saved ? "text" : "null") << " / " << (c.current ? "text" : "null");
    }
}

TEST(AppConfigFieldTable, ThousandthsRoundToTheNearestAndKeepTheSign) {
    EXPECT_EQ(ToThousandths(0.25f), 250u);
    EXPECT_EQ(ToThousandths(0.009f), 9u);
    EXPECT_EQ(ToThousandths(-0.5f), static_cast<DWORD>(-500));
    // A thousand times 1e12 does not fit in 32 bits, so the result stops at the largest positive
    // signed value.
    EXPECT_EQ(ToThousandths(1e12f), 0x7FFFFFFFu);
    EXPECT_EQ(FromThousandths(500), 0.5f);
    EXPECT_EQ(FromThousandths(static_cast<DWORD>(-250)), -0.25f);
}

TEST_F(AppConfigRoundTripTest, EveryStoredValueComesBackUnderItsOwnName) {
    CAppConfig config;
    auto fields = AppConfigFields();
    for (size_t i = 0; i < fields.size(); ++i)
        SetDistinct(fields[i], config.GetData(), static_cast<int>(i));
    // The special cases of Load must not hide a value that is stored under the wrong name.
    ASSERT_TRUE(config.SaveConfig());

    CAppConfig again;
    for (const AppConfigField& field : fields) {
        if (field.saved)
            EXPECT_FALSE(FieldDiffers(field, config.GetData(), again.GetData()))
                << std::string(field.name, field.name + std::char_traits<char16_t>::length(field.name));
        else
            EXPECT_FALSE(Raw(field.name).has_value());
    }
    // Two rows are loaded but not saved, so 140 of the 142 names must appear.
    EXPECT_EQ(ValueNames().size(), fields.size() - 2);
}
