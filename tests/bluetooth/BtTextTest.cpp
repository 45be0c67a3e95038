/*
 * Checks the conversions between address bytes and their text, and between UTF-8 and UTF-16.
 * Address bytes are stored in the reverse of their reading order. The text conversions return the
 * length without the terminator and shorten the result to the capacity given, which includes the
 * terminator. The tests share no state.
 */
#include <gtest/gtest.h>

#include "bluetooth/BtText.h"

TEST(BtText, AddressTextIsMostSignificantByteFirst) {
    const BYTE address[6] = {0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB};
    WCHAR text[18];
    // Room for 18 is an exact fit: 17 characters and the terminator.
    EXPECT_EQ(BtText::AddrToText(address, 6, text, 18), 17);
    EXPECT_EQ(std::u16string(text), u"AB:CD:EF:12:34:56");
    EXPECT_EQ(BtText::AddrToText(nullptr, 6, text, 18), 0);
    EXPECT_EQ(BtText::AddrToText(address, 0, text, 18), 0);
    EXPECT_EQ(BtText::AddrToText(address, 6, text, 6), 5); // cut to the room, terminated
    EXPECT_EQ(std::u16string(text), u"AB:CD");
}

TEST(BtText, TextToAddressReadsPairsWithSeparators) {
    struct Case {
        const char16_t* text;
        bool ok;
        BYTE want[6];
    } cases[] = {
        {u"a1-B2 c3:D4:e5:F6", true, {0xF6, 0xE5, 0xD4, 0xC3, 0xB2, 0xA1}},
        {u"AB:CD:EF:12:34:56", true, {0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB}},
        {u"A:B:C:D:E:F", true, {0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A}},
        {u"AB:CD:EF:12:34", false, {}},
        {u"AB:CD:EF:12:34:G6", false, {}},
        {u"", false, {}},
    };
    // A single digit between separators counts as a whole byte, so "A" becomes 0x0A. The first
    // byte read goes to the last place, got[5]. Too few bytes or a non-hex character fail the
    // conversion.
    for (const auto& c : cases) {
        BYTE got[6] = {};
        EXPECT_EQ(BtText::TextToAddr(c.text, got, 6) != FALSE, c.ok) << std::string(c.text, c.text + 2);
        if (c.ok) {
            EXPECT_EQ(0, memcmp(got, c.want, 6));
        }
    }
    BYTE got[6];
    EXPECT_FALSE(BtText::TextToAddr(nullptr, got, 6));
}

TEST(BtText, Utf8ConvertsAndKeepsSurrogatePairsWhole) {
    struct Case {
        const char* utf8;
        int capacity;
        std::u16string want;
    } cases[] = {
        {"A\xC3\xA9", 8, u"A\u00E9"},
        {"\xE5\xBC\xA0\xE4\xB8\x89", 8, u"\u5F20\u4E09"},
        {"a\xF0\x9F\x98\x80z", 8, u"a\U0001F600z"},
        {"a\xF0\x9F\x98\x80", 3, u"a"}, // no room for both units: ends before the pair
        {"abc", 3, u"ab"},              // capacity - 1 units
        {"a\x80z", 8, u"a"},            // a continuation byte in lead position ends it
        {"a\xE5\xBC", 8, u"a"},         // cut short
    };
    for (const auto& c : cases) {
        WCHAR out[8];
        int n = BtText::Utf8ToText(c.utf8, out, c.capacity);
        EXPECT_EQ(std::u16string(out), c.want) << c.utf8;
        // The count is in UTF-16 units, so the emoji between two letters gives 4.
        EXPECT_EQ(n, static_cast<int>(c.want.size())) << c.utf8;
    }
    WCHAR out[4];
    EXPECT_EQ(BtText::Utf8ToText(nullptr, out, 4), 0);
}

TEST(BtText, TextToUtf8WritesWholeSequencesOnly) {
    char out[8];
    EXPECT_EQ(BtText::TextToUtf8(u"a\U0001F600", out, 8), 5);
    EXPECT_STREQ(out, "a\xF0\x9F\x98\x80");
    // One byte for the letter, four for the emoji and the terminator need 6, one more than the
    // room given.
    EXPECT_EQ(BtText::TextToUtf8(u"a\U0001F600", out, 5), 1); // the emoji does not fit: left out whole
    EXPECT_STREQ(out, "a");
}
