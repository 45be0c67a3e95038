/*
 * Pins down how wide text is formatted, converted to and from UTF-8, handled by the C string
 * functions and sent to the debug output. The tests compare against literal results and do not
 * depend on each other. The number table also runs both sides through Utf16ToUtf8, so a fault in
 * that conversion can show there too. The last test is the one that touches shared state, the
 * debug hooks and the stderr switch, and it removes its hook and turns stderr on again.
 */
#include <gtest/gtest.h>

#include "windows.h"

using velmora::FormatWideV;
using velmora::Utf16ToUtf8;
using velmora::Utf8ToUtf16;

TEST(WideFormat, WindowsWidthRules) {
    // In a wide format %s takes wide text and %S narrow text. The h and l prefixes fix the width
    // whatever the format is.
    EXPECT_EQ(FormatWideV(u"[%s]", u"wide"), u"[wide]");
    EXPECT_EQ(FormatWideV(u"[%S]", "narrow"), u"[narrow]");
    EXPECT_EQ(FormatWideV(u"[%hs|%ls]", "a", u"b"), u"[a|b]");
    EXPECT_EQ(FormatWideV(u"%c%C", u'W', 'n'), u"Wn");
    EXPECT_EQ(FormatWideV(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)");
}

TEST(WideFormat, NumbersWidthsAndPrecision) {
    // The results are built with the table and compared afterwards. Width and precision can come
    // from the arguments: %*d with 4 and 1 gives three spaces and a 1, and %.*s with 2 cuts
    // "abcdef" to "ab".
    struct Case {
        std::u16string got, want;
    } cases[] = {
        {FormatWideV(u"%d %u %x %X", -5, 7u, 255u, 255u), u"-5 7 ff FF"},
        {FormatWideV(u"%02d:%02d", 7, 45), u"07:45"},
        {FormatWideV(u"%5d|%-5d|%05d", 42, 42, -42), u"   42|42   |-0042"},
        {FormatWideV(u"%.3d %8.3f", 7, 3.14159), u"007    3.142"},
        {FormatWideV(u"%#x %#X %o", 26u, 26u, 8u), u"0x1a 0X1A 10"},
        {FormatWideV(u"%lu %I64d %lld", 4000000000ul, static_cast<long long>(-1) << 40, 12ll),
         u"4000000000 -1099511627776 12"},
        {FormatWideV(u"%*d|%.*s", 4, 1, 2, u"abcdef"), u"   1|ab"},
        {FormatWideV(u"100%%"), u"100%"},
        {FormatWideV(u"%-6s|%6s", u"ab", u"cd"), u"ab    |    cd"},
    };
    for (auto& c : cases)
        EXPECT_EQ(Utf16ToUtf8(c.got), Utf16ToUtf8(c.want));
}

TEST(WideFormat, CountedFormsCutAndTerminate) {
    WCHAR buf[6];
    // Five characters and the terminator just fill the six units, and the result does not count
    // the terminator.
    EXPECT_EQ(_snwprintf(buf, 6, u"%s", u"hello"), 5);
    EXPECT_EQ(std::u16string(buf), u"hello");
    // Text that does not fit returns -1, yet the buffer holds the first five characters and a
    // terminator.
    EXPECT_EQ(_snwprintf(buf, 6, u"%s", u"hello world"), -1);
    EXPECT_EQ(std::u16string(buf), u"hello");
    char narrow[8];
    // In a narrow format the meanings swap: %s is narrow and %S wide.
    EXPECT_EQ(_snprintf(narrow, sizeof narrow, "%s=%S", "k", u"v"), 3);
    EXPECT_STREQ(narrow, "k=v");
}

TEST(Utf, RoundTripAndMalformedInput) {
    std::string text = "Z\xC3\xBC"
                       "rich \xE4\xB8\xAD \xF0\x9F\x98\x80";
    std::u16string wide = Utf8ToUtf16(text);
    // Six units for the first word, a space, one Chinese character, a space and two for the emoji.
    EXPECT_EQ(wide.size(), 11u); // the emoji takes a surrogate pair
    EXPECT_EQ(Utf16ToUtf8(wide), text);
    // A cut sequence, a stray continuation byte, an overlong form and a lone surrogate.
    EXPECT_EQ(Utf8ToUtf16("a\xE4\xB8"), u"a\uFFFD");
    EXPECT_EQ(Utf8ToUtf16("\x80x"), u"\uFFFDx");
    // The two bytes of the overlong form give one replacement character together, not one each.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(WideString, CFunctions) {
    WCHAR buf[32];
    wcscpy(buf, u"Hello");
    wcscat(buf, u" World");
    EXPECT_EQ(wcslen(buf), 11u);
    EXPECT_EQ(_wcsicmp(u"ResidentFlash", u"RESIDENTFLASH"), 0);
    EXPECT_LT(wcscmp(u"abc", u"abd"), 0);
    EXPECT_EQ(wcsstr(buf, u"World") - buf, 6);
    // The last o is the one in World, at index 7; the first is at 4.
    EXPECT_EQ(wcsrchr(buf, u'o') - buf, 7);
    EXPECT_EQ(_wtoi(u"  -123x"), -123);
    EXPECT_EQ(wcstoul(u"1F", nullptr, 16), 31u);
    WCHAR* end = nullptr;
    EXPECT_DOUBLE_EQ(wcstod(u"2.5rest", &end), 2.5);
    EXPECT_EQ(std::u16string(end), u"rest");
    // The first letter is small and gets its capital; the second is a capital already and must
    // stay as it is.
    WCHAR cyr[] = u"\u0436\u0401";
    _wcsupr(cyr);
    EXPECT_EQ(std::u16string(cyr), u"\u0416\u0401");
}

TEST(DebugOutput, HookSeesEachLineAsUtf8) {
    std::string seen;
    int id = velmora::AddDebugHook([&](const std::string& s) { seen += s; });
    velmora::SetDebugToStderr(false);
    NKDbgPrintfW(u"MSG:[%s]: %d\r\n", u"CGUI_Quillon::Initialize", 3);
    OutputDebugString(u"\u00fc\n");
    velmora::SetDebugToStderr(true);
    // The hook writes to the local string by reference, so it has to go before the test returns.
    velmora::RemoveDebugHook(id);
    EXPECT_EQ(seen, "MSG:[CGUI_Quillon::Initialize]: 3\r\n\xC3\xBC\n");
}
