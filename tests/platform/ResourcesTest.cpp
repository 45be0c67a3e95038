/*
 * Checks a Win32-style resource, message and rectangle API against the program's own module
 * handle. Most resource tests first register entries through the Resources class, then read them
 * back through the Windows calls, comparing lengths, bytes, handles and error codes. Registered
 * entries outlive the test that added them, so the tests share one table per module and keep their
 * ids apart. The message and rectangle tests register no resources and stand on their own.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

#include "velmora/Resources.h"
#include "windows.h"

using velmora::Resources;

namespace {

HINSTANCE Program() {
    return GetModuleHandle(nullptr);
}

} // namespace

TEST(Resources, LoadStringCopiesWithTruncationAndTerminator) {
    // The name has 9 characters, so size 10 is the smallest that holds it whole with its
    // terminator. Size 9 keeps 8 characters and returns 8; size 1 leaves room for the terminator
    // alone and returns 0.
    Resources::AddString(Program(), 1, u"VelmoraUI");
    struct Case {
        int size;
        int want;
        std::u16string text;
    } cases[] = {
        {100, 9, u"VelmoraUI"}, {10, 9, u"VelmoraUI"}, {9, 8, u"VelmoraU"}, {2, 1, u"V"}, {1, 0, u""}};
    for (auto& c : cases) {
        // One element longer than the largest size tried, so buf[c.size] is a valid guard element
        // even for size 100.
        WCHAR buf[101];
        std::fill(std::begin(buf), std::end(buf), u'#');
        EXPECT_EQ(LoadString(Program(), 1, buf, c.size), c.want) << c.size;
        EXPECT_EQ(std::u16string(buf), c.text) << c.size;
        EXPECT_EQ(buf[c.size], u'#') << "nothing written past the buffer";
    }
}

TEST(Resources, LoadStringWithoutSizeGivesTheStoredText) {
    Resources::AddString(Program(), 1002, std::u16string_view(u"Close\0", 6)); // kept with its terminator
    const WCHAR* text = nullptr;
    // With size 0 nothing is copied: the buffer argument is really the address of a pointer, which
    // receives the location of the stored text. The result is 5 although six units were
    // registered, because the terminator is not counted.
    EXPECT_EQ(LoadString(Program(), 1002, reinterpret_cast<LPWSTR>(&text), 0), 5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"Close");
    // Registering the same id again replaces the text for later lookups, but must not free or
    // overwrite the old one, since callers may still hold its pointer.
    Resources::AddString(Program(), 1002, u"Fermer");
    EXPECT_EQ(std::u16string(text), u"Close") << "an earlier pointer stays valid";
    EXPECT_EQ(LoadString(nullptr, 1002, reinterpret_cast<LPWSTR>(&text), 0), 6) << "null means the program";
    EXPECT_EQ(std::u16string(text), u"Fermer");
}

TEST(Resources, MissingStringIsZero) {
    WCHAR buf[4] = {u'x', u'x', u'x', 0};
    EXPECT_EQ(LoadString(Program(), 4242, buf, 4), 0);
    // A failed lookup still terminates the buffer, so a caller that ignores the zero result reads
    // an empty string.
    EXPECT_EQ(buf[0], 0);
    const WCHAR* text = nullptr;
    EXPECT_EQ(LoadString(Program(), 4242, reinterpret_cast<LPWSTR>(&text), 0), 0);
    EXPECT_EQ(text, nullptr);
    HINSTANCE other = reinterpret_cast<HINSTANCE>(0x7000);
    // An id the program's table holds in no test of this process.
    Resources::AddString(other, 4243, u"other module");
    EXPECT_EQ(LoadString(Program(), 4243, buf, 4), 0) << "string tables are per module";
}

TEST(Resources, IconsCursorsAndStockObjects) {
    Resources::AddIcon(Program(), MAKEINTRESOURCE(3));
    HICON icon = LoadIcon(Program(), MAKEINTRESOURCE(3));
    EXPECT_NE(icon, nullptr);
    // A name made of # and decimal digits is the same key as the integer id, so both forms must
    // give the same handle.
    EXPECT_EQ(LoadIcon(Program(), u"#3"), icon);
    EXPECT_EQ(LoadIcon(Program(), MAKEINTRESOURCE(4)), nullptr);
    EXPECT_NE(LoadIcon(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_NE(LoadIcon(nullptr, IDI_APPLICATION), icon);
    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr);

    std::set<HGDIOBJ> seen;
    for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
                  BLACK_PEN, NULL_PEN, SYSTEM_FONT}) {
        HGDIOBJ object = GetStockObject(i);
        EXPECT_NE(object, nullptr);
        EXPECT_EQ(Resources::StockObjectIndex(object), i);
        seen.insert(object);
    }
    // Ten distinct handles for ten indices, so the reverse lookup by handle is unambiguous.
    EXPECT_EQ(seen.size(), 10u);
    // Index 9 is a gap in the stock object numbering and must fail like an index out of range.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(Resources::StockObjectIndex(icon), -1);
}

TEST(Resources, DataByTypeAndName) {
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // letter a would be read as part of \xFE. The embedded zeros are why the size 6 is passed
    // explicitly.
    const char pinyin[] = "\xFF\xFE"
                          "a\0b\0";
    Resources::AddData(Program(), u"TXT", MAKEINTRESOURCE(200), pinyin, 6);
    Resources::AddData(Program(), RT_RCDATA, u"Logo", "xyz", 3);
    struct Case {
        LPCWSTR name;
        LPCWSTR type;
        DWORD size;
        const char* bytes;
    } cases[] = {
        {MAKEINTRESOURCE(200), u"txt", 6, pinyin},
        {u"#200", u"TXT", 6, pinyin},
        {u"LOGO", RT_RCDATA, 3, "xyz"},
    };
    for (auto& c : cases) {
        // A null module finds what was registered under the program's handle. The cases also show
        // that type and name match without regard to letter case.
        HRSRC info = FindResource(nullptr, c.name, c.type);
        ASSERT_NE(info, nullptr);
        HGLOBAL data = LoadResource(nullptr, info);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(SizeofResource(nullptr, info), c.size);
        EXPECT_EQ(std::memcmp(LockResource(data), c.bytes, c.size), 0);
    }
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(201), u"TXT"), nullptr);
    // The type TXT exists here and just the name is absent; an absent type, as in the next lookup,
    // gives a different code. The error is read before another call can change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(200), u"TIFF"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    int notAResource = 0;
    // A handle that did not come from FindResource must yield zero or null.
    EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(&notAResource)), 0u);
    EXPECT_EQ(LockResource(&notAResource), nullptr);
}

TEST(Resources, ProgramInstance) {
    EXPECT_NE(GetModuleHandle(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandle(nullptr), Resources::ProgramInstance());
    EXPECT_EQ(GetModuleHandle(u"nosuch.dll"), nullptr);
}

TEST(RegisteredMessages, SameNameSameIdWhateverTheCase) {
    const WCHAR* names[] = {u"UWM_VANTRELL_EXIT-{7049499B-0480-44f9-BF71-4AE91FA0443C}",
                            u"UWM_VANTRELL_DISCONNECT-{7049499B-0480-44f9-BF71-4AE91FA0443C}"};
    UINT exit = RegisterWindowMessage(names[0]);
    UINT disconnect = RegisterWindowMessage(names[1]);
    // Registered messages take ids from 0xC000 to 0xFFFF, apart from the system's and the
    // application's own message numbers.
    EXPECT_GE(exit, 0xC000u);
    EXPECT_LE(exit, 0xFFFFu);
    EXPECT_NE(exit, disconnect);
    EXPECT_EQ(RegisterWindowMessage(u"uwm_vantrell_exit-{7049499b-0480-44F9-bf71-4ae91fa0443c}"), exit);
    EXPECT_EQ(RegisterWindowMessage(u""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST(Rects, Helpers) {
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, far{30, 30, 40, 40}, empty{3, 3, 3, 9}, out{};
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    // The one-element array gives a temporary RECT an address; it lives until the end of the full
    // expression, long enough for the call.
    EXPECT_TRUE(EqualRect(&out, std::array<RECT, 1>{RECT{5, 5, 10, 10}}.data()));
    EXPECT_FALSE(IntersectRect(&out, &a, &far));
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_TRUE(UnionRect(&out, &a, &b));
    EXPECT_TRUE(EqualRect(&out, std::array<RECT, 1>{RECT{0, 0, 20, 20}}.data()));
    EXPECT_TRUE(UnionRect(&out, &empty, &far)) << "an empty rectangle adds nothing";
    EXPECT_TRUE(EqualRect(&out, &far));
    EXPECT_TRUE(PtInRect(&a, POINT{0, 9}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5})) << "the right edge is outside";
    // Starting from the union result {30, 30, 40, 40}, the offset gives {0, 0, 10, 10}; inflating
    // moves each side outward by 1 horizontally and 2 vertically, giving {-1, -2, 11, 12}.
    OffsetRect(&out, -30, -30);
    InflateRect(&out, 1, 2);
    EXPECT_TRUE(EqualRect(&out, std::array<RECT, 1>{RECT{-1, -2, 11, 12}}.data()));
    SetRect(&out, 1, 2, 3, 4);
    EXPECT_TRUE(EqualRect(&out, std::array<RECT, 1>{RECT{1, 2, 3, 4}}.data()));
    // Zero width is enough to be empty, even with a height of 6.
    EXPECT_TRUE(IsRectEmpty(&empty));
}
