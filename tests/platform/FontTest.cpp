// Fonts: face names to installed fonts, sizes and text metrics, per-character fallback, extents.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FontCatalog.h"
#include "FontFace.h"
#include "GdiTestSupport.h"
#include "windows.h"

using gditest::Canvas;
using gditest::Font;
using velmora::FontCatalog;
using velmora::FontFace;

namespace {

// A null file and a face without a style name both give an empty string, so a failed match shows
// up as a failed comparison instead of a null dereference.
std::string StyleOf(velmora::FontFile* file) {
    return file && file->Face()->style_name ? file->Face()->style_name : "";
}

} // namespace

TEST(FontTest, TheUnitsFacesMapToInstalledFonts) {
    // The last three rows cover the lookup rules: a lower-case name matches like its capitalised
    // form, and an empty or unknown name still yields DejaVu Sans rather than null.
    struct Case {
        const char16_t* face;
        const char* family;
    } cases[] = {
        {u"Tahoma", "DejaVu Sans"},
        {u"Courier New", "DejaVu Sans Mono"},
        {u"Arial", "DejaVu Sans"},
        {u"Times New Roman", "DejaVu Serif"},
        {u"Myriad Pro", "DejaVu Sans"},
        {u"Segoe UI", "DejaVu Sans"},
        {u"HelveticaNeueLT Pro 45 Lt", "DejaVu Sans"},
        {u"segoe ui", "DejaVu Sans"},
        {u"", "DejaVu Sans"},
        {u"No Such Face At All", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(velmora::Utf16ToUtf8(c.face));
        velmora::FontFile* file = FontCatalog::Get().Match(c.face, FW_NORMAL, false);
        // ASSERT ends the test here, because the next lines dereference the pointer.
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->Family(), c.family);
        EXPECT_EQ(StyleOf(file), "Book");
    }
}

// Each style is asked for by weight and slant alone. The expected words differ because DejaVu Sans
// calls its slanted style Oblique while DejaVu Serif calls it Italic.
TEST(FontTest, WeightAndSlantPickTheMatchingStyle) {
    EXPECT_EQ(StyleOf(FontCatalog::Get().Match(u"Tahoma", FW_BOLD, false)), "Bold");
    EXPECT_EQ(StyleOf(FontCatalog::Get().Match(u"Tahoma", FW_NORMAL, true)), "Oblique");
    EXPECT_EQ(StyleOf(FontCatalog::Get().Match(u"Times New Roman", FW_BOLD, true)), "Bold Italic");
}

TEST(FontTest, EveryScriptOfTheUnitHasGlyphs) {
    // Persian as the shell hands it over: already in presentation forms (seen, lam, alef, meem).
    struct Case {
        const char* script;
        const char16_t* text;
    } cases[] = {
        {"English", u"The quick brown fox 0123456789"},
        {"Turkish", u"İıŞşĞğÇçÖöÜü"},
        {"Russian", u"Съешь же ещё этих мягких булок"},
        {"Greek", u"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"},
        {"Simplified Chinese", u"收音机蓝牙电话导航设置"},
        {"Japanese", u"ひらがなカタカナ"},
        {"Korean", u"한국어"},
        {"Persian letters", u"سلام پچژکگی"},
        {"Persian shaped", u"\uFEE1\uFE8E\uFEE0\uFEB3 \uFBFD\uFB8B\uFB8A"},
    };
    for (const char16_t* face : {u"Segoe UI", u"Arial", u"Courier New", u"Times New Roman"}) {
        // One face object serves all the scripts, so its fallback has to work character by
        // character rather than once for the whole font.
        FontFace font(Font(face, -24));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.script) + " in " + velmora::Utf16ToUtf8(face));
            // Walking single UTF-16 units is enough because no text in the table needs a surrogate
            // pair.
            for (const char16_t* p = c.text; *p; ++p) {
                // A space has an advance but no ink, so the coverage check below could not hold
                // for it.
                if (*p == u' ')
                    continue;
                const FontFace::Glyph& g = font.GlyphFor(*p);
                // Glyph index 0 is the font's own missing-glyph box. It has ink and an advance
                // too, so the two checks below would not catch it.
                EXPECT_NE(g.index, 0u) << std::hex << static_cast<int>(*p);
                EXPECT_FALSE(g.coverage.empty()) << std::hex << static_cast<int>(*p);
                EXPECT_GT(g.advance, 0);
            }
        }
    }
}

TEST(FontTest, ChineseComesFromTheCjkFontAndLatinStaysInTheFace) {
    FontFace font(Font(u"Tahoma", -24));
    // The file pointers are compared, not the family names, so this holds only if the Latin letter
    // comes from the very file the face was opened with.
    EXPECT_EQ(font.GlyphFor(u'A').file, font.Primary());
    EXPECT_NE(font.GlyphFor(u'电').file, font.Primary());
    EXPECT_EQ(font.GlyphFor(u'电').file->Family(), "WenQuanYi Micro Hei");
    // Control characters take no room and draw nothing.
    EXPECT_EQ(font.GlyphFor(u'\n').advance, 0);
    EXPECT_TRUE(font.GlyphFor(u'\t').coverage.empty());
}

TEST(FontTest, TheSettingsNamesDrawInTheCjkFontOrDejaVuNeverAsTheMissingBox) {
    // The language names of the settings screen and the factory entry's caption.
    struct Case {
        const char16_t* text;
        // True demands WenQuanYi Micro Hei for each character of the text, false any family whose
        // name begins with DejaVu.
        bool cjk;
    } cases[] = {
        {u"繁體中文", true},   {u"简体中文", true},  {u"한국어", true},    {u"日本語", true},
        {u"工厂模式", true},   {u"English", false},  {u"Deutsch", false},  {u"Español", false},
        {u"Português", false}, {u"Italiano", false}, {u"Français", false}, {u"Русский", false},
        {u"فارسی", false},     {u"ελληνικά", false}, {u"Românesc", false}, {u"Polskie", false},
        {u"Dutch", false},     {u"Türkçe", false},
    };
    for (const char16_t* face : {u"Tahoma", u"Segoe UI", u"Arial"}) {
        FontFace font(Font(face, -24));
        for (const Case& c : cases) {
            SCOPED_TRACE(velmora::Utf16ToUtf8(c.text) + " in " + velmora::Utf16ToUtf8(face));
            for (const char16_t* p = c.text; *p; ++p) {
                const FontFace::Glyph& g = font.GlyphFor(*p);
                // This has to stop the test on null, since the family is read through the pointer
                // further down.
                ASSERT_TRUE(g.file) << std::hex << static_cast<int>(*p);
                EXPECT_NE(g.index, 0u) << "the missing-glyph box for " << std::hex << static_cast<int>(*p);
                EXPECT_FALSE(g.coverage.empty()) << std::hex << static_cast<int>(*p);
                const std::string family = g.file->Family();
                // The rfind call with position 0 can only match at the start, so it is a prefix
                // test: "DejaVu Sans" and "DejaVu Serif" both return 0, other families npos.
                if (c.cjk)
                    EXPECT_EQ(family, "WenQuanYi Micro Hei") << std::hex << static_cast<int>(*p);
                else
                    EXPECT_EQ(family.rfind("DejaVu", 0), 0u)
                        << family << " for " << std::hex << static_cast<int>(*p);
            }
        }
    }
}

TEST(FontTest, NegativeHeightsAreTheCharacterHeightPositiveOnesTheCell) {
    HDC dc = CreateCompatibleDC(nullptr);
    for (LONG height : {-9, -18, -42, -145, 12, 40, 100}) {
        SCOPED_TRACE(height);
        LOGFONT lf = Font(u"Segoe UI", height);
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(dc, &tm));
        // For -42, cell height minus internal leading must be exactly 42, so the cell itself is
        // taller. For 40, the cell including its leading must be exactly 40.
        if (height < 0)
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height);
        else
            EXPECT_EQ(tm.tmHeight, height);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        EXPECT_GT(tm.tmInternalLeading, 0);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        EXPECT_EQ(tm.tmWeight, FW_NORMAL);
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH); // set means variable pitch
        // The old font goes back first, because GDI objects must not be deleted while still
        // selected into a device context.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    DeleteDC(dc);
}

TEST(FontTest, TheTextRenderersSizesGrowWithThePointSize) {
    // Its 96 fonts: height -trunc(points * LOGPIXELSY / 72) for 14 to 109 points.
    HDC dc = CreateCompatibleDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    LONG lastHeight = 0, lastWidth = 0;
    for (int points = 14; points <= 109; ++points) {
        // Multiplying before dividing keeps the precision: at 96 dpi, 14 points give 1344 / 72 =
        // 18 and 109 points give 145. Dividing first would turn every size below 72 points into 0.
        LOGFONT lf = Font(u"Segoe UI", -(points * dpi / 72));
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        SIZE size{};
        ASSERT_TRUE(GetTextMetrics(dc, &tm));
        ASSERT_TRUE(GetTextExtentPoint32(dc, u"Radio", 5, &size));
        // Equality is allowed because rounding to whole pixels can give neighbouring sizes the
        // same measurements.
        EXPECT_GE(tm.tmHeight, lastHeight) << points;
        EXPECT_GE(size.cx, lastWidth) << points;
        EXPECT_EQ(size.cy, tm.tmHeight);
        lastHeight = tm.tmHeight;
        lastWidth = size.cx;
        SelectObject(dc, old);
        DeleteObject(font);
    }
    // After the loop this is the cell height at 109 points. At 96 dpi the character height alone
    // is 145, and the cell is no smaller.
    EXPECT_GT(lastHeight, 140);
    DeleteDC(dc);
}

TEST(FontTest, AWidthNarrowsTheFontAsTheTextRendererAsks) {
    // It reads the average width and asks for it divided by its width factor.
    Canvas wide(Font(u"Segoe UI", -42));
    TEXTMETRIC tm = wide.Metrics();
    // The font takes whole pixels, so the quotient is rounded: an average of 20 would give 18.6
    // and ask for 19.
    LONG narrowed = std::lround(tm.tmAveCharWidth / 1.074);
    LOGFONT lf = Font(u"Segoe UI", -42);
    lf.lfWidth = narrowed;
    Canvas narrow(lf);
    TEXTMETRIC ntm = narrow.Metrics();
    EXPECT_EQ(ntm.tmAveCharWidth, narrowed);
    EXPECT_EQ(ntm.tmHeight, tm.tmHeight);
    SIZE w = wide.Extent(u"Navigation settings"), n = narrow.Extent(u"Navigation settings");
    EXPECT_LT(n.cx, w.cx);
    // The ratio should be about 0.931. The tolerance absorbs the rounding of the average width and
    // of the single advances.
    EXPECT_NEAR(static_cast<double>(n.cx) / w.cx, 1 / 1.074, 0.03);
}

TEST(FontTest, CourierNewIsFixedPitch) {
    Canvas c(Font(u"Courier New", -20));
    int dx[6]{};
    SIZE size{};
    // With a null fit pointer the limit of 0 is not applied, so all six entries are filled.
    ASSERT_TRUE(GetTextExtentExPoint(c.dc, u"iWm.,M", 6, 0, nullptr, dx, &size));
    // Entries are running totals, so the difference between neighbours is one character's advance,
    // and dx[0] is the advance of the first.
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(dx[i] - dx[i - 1], dx[0]) << i;
    // Despite its name, the flag is clear for a fixed-pitch font.
    EXPECT_FALSE(c.Metrics().tmPitchAndFamily & TMPF_FIXED_PITCH);
}

TEST(FontTest, ExtentsFitAndPartialExtentsClimb) {
    Canvas c;
    const char16_t* text = u"Bluetooth Müzik İçerik 电话 Ψ";
    int n = static_cast<int>(std::char_traits<char16_t>::length(text));
    SIZE whole{};
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, text, n, &whole));
    std::vector<int> dx(n);
    SIZE size{};
    int fit = -1;
    // The limit equals the full width exactly, which must still let everything fit: the bound is
    // inclusive.
    ASSERT_TRUE(GetTextExtentExPoint(c.dc, text, n, whole.cx, &fit, dx.data(), &size));
    EXPECT_EQ(fit, n);
    EXPECT_EQ(size.cx, whole.cx);
    EXPECT_EQ(size.cy, c.Metrics().tmHeight);
    EXPECT_EQ(dx[n - 1], whole.cx);
    for (int i = 1; i < n; ++i)
        EXPECT_GT(dx[i], dx[i - 1]) << i;
    // The limits are copied into the list before the first pass, so refilling dx inside the loop
    // does not change them.
    for (int limit : {0, 1, dx[0], dx[0] - 1, dx[5], dx[5] + 1, whole.cx - 1, whole.cx * 2}) {
        SCOPED_TRACE(limit);
        ASSERT_TRUE(GetTextExtentExPoint(c.dc, text, n, limit, &fit, dx.data(), &size));
        // Together these two checks say fit is the longest prefix within the limit. A limit of
        // dx[0] - 1 gives 0, dx[0] gives 1 and dx[5] gives 6. The comparisons with 0 and n keep
        // the index inside the array.
        EXPECT_TRUE(fit == 0 || dx[fit - 1] <= limit);
        EXPECT_TRUE(fit == n || dx[fit] > limit);
    }
}

TEST(FontTest, ExtentsOfNothingAndOfSurrogatePairs) {
    Canvas c;
    // Starting from non-zero values proves that the call writes the zero width itself. The height
    // stays a full line even without text.
    SIZE size{1, 1};
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, u"", 0, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, c.Metrics().tmHeight);
    EXPECT_FALSE(GetTextExtentPoint32(nullptr, u"a", 1, &size));
    EXPECT_FALSE(GetTextExtentPoint32(c.dc, nullptr, 3, &size));
    // U+1D400 is one character in two units: it fits whole or not at all.
    const char16_t text[] = u"a\U0001D400b";
    int dx[4]{}, fit = 0;
    ASSERT_TRUE(GetTextExtentExPoint(c.dc, text, 4, 0, nullptr, dx, &size));
    ASSERT_GT(dx[2], dx[0]);
    // The first half of the pair adds nothing, and the whole advance is booked on the second half
    // at dx[2].
    EXPECT_EQ(dx[1], dx[0]);
    // One pixel short of the pair, dx[1] is still within the limit, so counting entries alone
    // would give 2 and split the character. The expected answer is 1.
    ASSERT_TRUE(GetTextExtentExPoint(c.dc, text, 4, dx[2] - 1, &fit, dx, &size));
    EXPECT_EQ(fit, 1);
    ASSERT_TRUE(GetTextExtentExPoint(c.dc, text, 4, dx[2], &fit, dx, &size));
    // Fit counts UTF-16 units, not characters: the letter plus both halves make 3.
    EXPECT_EQ(fit, 3);
}

TEST(FontTest, AbsurdSizesAreBoundedAndStillDraw) {
    // A corrupt size must not make glyphs of gigabytes.
    for (LONG height : {-2147483647 - 1, -100000, 100000}) {
        SCOPED_TRACE(height);
        Canvas c(Font(u"Tahoma", height));
        TEXTMETRIC tm = c.Metrics();
        EXPECT_GT(tm.tmHeight, 1000);
        EXPECT_LT(tm.tmHeight, 4000);
        RECT box{0, 0, 800, 480};
        EXPECT_GT(DrawTextW(c.dc, u"W", 1, &box, DT_NOPREFIX), 0);
        // The cell is more than twice as tall as the box, so only part of the letter needs to land
        // inside it.
        EXPECT_GT(c.InkCount(box), 0);
    }
}
