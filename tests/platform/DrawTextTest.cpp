// Drawing text into the 16-bit bitmap as the shell's text renderer does, and DrawText's layout.
#include <gtest/gtest.h>

#include <string>

#include "FontFace.h"
#include "GdiTestSupport.h"
#include "TextLayout.h"
#include "windows.h"

using gditest::Canvas;
using gditest::Font;

namespace {

// DT_NOCLIP lets stray ink land outside the box, where the tests can find it, instead of being cut
// off unseen.
constexpr UINT kBoxFlags = DT_NOPREFIX | DT_NOCLIP;

// Touching edges count as inside, since right and bottom are exclusive in both rectangles.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Works on its own copy of the rectangle. With the default origin 0,0 the right and bottom that
// DT_CALCRECT writes back are the text's width and height.
RECT Measure(HDC dc, const char16_t* text, UINT format = DT_NOPREFIX, RECT r = RECT{0, 0, 10, 10}) {
    DrawTextW(dc, text, -1, &r, format | DT_CALCRECT);
    return r;
}

} // namespace

TEST(DrawTextTest, InkLandsInTheBoxAndTheRestStaysWhite) {
    Canvas c;
    RECT box = Measure(c.dc, u"Hello World");
    // Moved away from the origin, so that drawing which ignored the box's corner would be caught.
    OffsetRect(&box, 120, 200);
    ASSERT_GT(DrawTextW(c.dc, u"Hello World", -1, &box, kBoxFlags), 0);
    RECT ink = c.Ink();
    EXPECT_TRUE(Inside(ink, box)) << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
    EXPECT_GT(c.InkCount(box), 500);
    // Full strokes are exactly black; the edges are greys whose blue channel tells the coverage.
    int black = 0, grey = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            uint16_t p = c.At(x, y);
            black += p == 0;
            if (p != 0 && p != 0xFFFF) {
                ++grey;
                // In a 5-6-5 pixel red is the top five bits and blue the low five, so a neutral
                // grey has the two equal. Green has six bits and cannot be compared directly.
                EXPECT_EQ(p >> 11, p & 0x1F) << "not neutral at " << x << "," << y;
            }
        }
    EXPECT_GT(black, 200);
    EXPECT_GT(grey, 50);
}

TEST(DrawTextTest, EveryScriptOfTheUnitDrawsInk) {
    // The Persian entry is spelled in presentation forms with the last letter first, so it can be
    // drawn left to right without shaping or reordering.
    struct Case {
        const char* script;
        const char16_t* text;
    } cases[] = {
        {"English", u"Settings"}, {"Turkish", u"İıŞşĞğ"},          {"Russian", u"Настройки"},
        {"Greek", u"Ρυθμίσεις"},  {"Simplified Chinese", u"设置"}, {"Persian", u"\uFEE1\uFE8E\uFEE0\uFEB3"},
    };
    Canvas c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.script);
        c.Clear();
        RECT box = Measure(c.dc, k.text);
        EXPECT_GT(box.right, 0);
        DrawTextW(c.dc, k.text, -1, &box, kBoxFlags);
        EXPECT_GT(c.InkCount(box), 100);
        RECT ink = c.Ink();
        // Two extra columns are allowed on the right because a glyph's ink may reach past its
        // advance width.
        EXPECT_TRUE(Inside(ink, RECT{0, 0, box.right + 2, box.bottom}))
            << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom << " in " << box.right
            << "," << box.bottom;
    }
}

TEST(DrawTextTest, CalcRectMeasuresTheWidestLineAndEveryLine) {
    Canvas c;
    LONG line = c.Metrics().tmHeight;
    LONG widest = c.Extent(u"the second, longer line").cx;
    // Each kind of line end breaks once. If "\r\n" counted as two breaks, the second text would
    // measure five lines instead of three.
    for (const char16_t* text :
         {u"One\nthe second, longer line\nThree", u"One\r\nthe second, longer line\r\nThree",
          u"One\rthe second, longer line\rThree"}) {
        // The origin is not zero, which separates size from position: the return value is the
        // height, 3 * line, while bottom is 7 more than that.
        RECT r{5, 7, 15, 17};
        EXPECT_EQ(DrawTextW(c.dc, text, -1, &r, DT_CALCRECT | DT_NOPREFIX), 3 * line);
        EXPECT_EQ(r.left, 5);
        EXPECT_EQ(r.top, 7);
        EXPECT_EQ(r.right, 5 + widest);
        EXPECT_EQ(r.bottom, 7 + 3 * line);
    }
    EXPECT_EQ(Measure(c.dc, u"One\n\nThree").bottom, 3 * line); // an empty line counts
    EXPECT_EQ(Measure(c.dc, u"One\n").bottom, line);            // a closing line feed does not
    EXPECT_EQ(Measure(c.dc, u"Single line").right, c.Extent(u"Single line").cx);
    // DT_SINGLELINE keeps the line feed from starting a second line.
    EXPECT_EQ(Measure(c.dc, u"One\nTwo", DT_SINGLELINE).bottom, line);
    RECT empty = Measure(c.dc, u"");
    EXPECT_EQ(empty.right, 0);
    EXPECT_EQ(empty.bottom, 0);
    // Nothing was drawn while measuring.
    EXPECT_EQ(c.Ink().right, 0);
}

TEST(DrawTextTest, CalcRectCountsOnlyTheTextsOwnCharacters) {
    Canvas c;
    // Without DT_NOPREFIX an '&' marks the next character and "&&" is one '&'.
    EXPECT_EQ(Measure(c.dc, u"&Save", 0).right, c.Extent(u"Save").cx);
    EXPECT_EQ(Measure(c.dc, u"R&&B", 0).right, c.Extent(u"R&B").cx);
    // With DT_NOPREFIX the '&' is a character like the others and adds its width.
    EXPECT_EQ(Measure(c.dc, u"&Save", DT_NOPREFIX).right, c.Extent(u"&Save").cx);
}

TEST(DrawTextTest, EndEllipsisCutsTheLineToTheBox) {
    Canvas c;
    const char16_t* text = u"A title far too long for its little box";
    ASSERT_GT(c.Extent(text).cx, 100);
    velmora::FontFace face(Font(u"Segoe UI", -42));
    auto lines = velmora::TextLayout(face, DT_END_ELLIPSIS | DT_NOPREFIX).Lines(text, 100);
    ASSERT_EQ(lines.size(), 1u);
    std::u16string cut = lines[0].text;
    ASSERT_GE(cut.size(), 4u);
    EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
    // rfind with position 0 tests for a prefix: what stands before the dots must be the start of
    // the original text.
    EXPECT_EQ(std::u16string(text).rfind(cut.substr(0, cut.size() - 3), 0), 0u);
    EXPECT_LE(lines[0].width, 100);
    // One more character would not have fitted.
    std::u16string longer = cut.substr(0, cut.size() - 3) + text[cut.size() - 3] + u"...";
    EXPECT_GT(face.Width(longer), 100);
    // Drawn without clipping, the ink still ends inside the box.
    RECT box{0, 0, 100, c.Metrics().tmHeight};
    DrawTextW(c.dc, text, -1, &box, DT_END_ELLIPSIS | kBoxFlags);
    EXPECT_LE(c.Ink().right, 100);
    c.Clear();
    DrawTextW(c.dc, text, -1, &box, kBoxFlags);
    // The same text without the ellipsis runs past 100, so it was the cut, and not clipping, that
    // kept the earlier ink inside.
    EXPECT_GT(c.Ink().right, 100);
    // A text that fits is left whole.
    EXPECT_EQ(velmora::TextLayout(face, DT_END_ELLIPSIS).Lines(u"Fits", 400)[0].text, u"Fits");
}

TEST(DrawTextTest, WordBreakWrapsAtSpaces) {
    Canvas c;
    velmora::FontFace face(Font(u"Segoe UI", -42));
    // The first two words fit with 4 pixels to spare, too little for a third.
    LONG width = c.Extent(u"alpha beta").cx + 4;
    auto lines = velmora::TextLayout(face, DT_WORDBREAK).Lines(u"alpha beta gamma  delta epsilon", width);
    std::vector<std::u16string> texts;
    for (auto& l : lines) {
        texts.push_back(l.text);
        EXPECT_LE(l.width, width);
    }
    // The spaces at a break belong to neither line: of the two between gamma and delta, none ends
    // the one or begins the other.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"alpha beta", u"gamma", u"delta", u"epsilon"}));
    // A height of 0 does not matter when measuring; the width is the limit for wrapping, and the
    // height comes out as four lines.
    RECT r{0, 0, width, 0};
    EXPECT_EQ(DrawTextW(c.dc, u"alpha beta gamma  delta epsilon", -1, &r, DT_CALCRECT | DT_WORDBREAK),
              4 * c.Metrics().tmHeight);
    EXPECT_LE(r.right, width);
}

TEST(DrawTextTest, WordBreakSplitsWhatHasNoSpaces) {
    velmora::FontFace face(Font(u"Segoe UI", -42));
    // A word wider than the line breaks where it overflows; Chinese breaks between any characters.
    for (const char16_t* text : {u"Supercalifragilistic", u"蓝牙电话导航收音机设置"}) {
        auto lines = velmora::TextLayout(face, DT_WORDBREAK).Lines(text, 150);
        ASSERT_GT(lines.size(), 1u);
        std::u16string joined;
        for (auto& l : lines) {
            EXPECT_LE(l.width, 150);
            EXPECT_FALSE(l.text.empty());
            joined += l.text;
        }
        // Breaking inside a word or between Chinese characters adds no hyphen and loses nothing,
        // so the pieces join to the original.
        EXPECT_EQ(joined, text);
    }
    // A box narrower than one character still takes one character per line.
    EXPECT_EQ(velmora::TextLayout(face, DT_WORDBREAK).Lines(u"WW", 1).size(), 2u);
}

TEST(DrawTextTest, AlignsWithinTheBox) {
    Canvas c;
    LONG textWidth = c.Extent(u"Radio").cx;
    LONG line = c.Metrics().tmHeight;
    RECT box{100, 100, 500, 300};
    // left and top are where the text cell should start. The box is 400 wide and 200 high, so a
    // text 100 wide would be centred at 100 + (400 - 100) / 2 = 250.
    struct Case {
        UINT format;
        LONG left, top;
    } cases[] = {
        {DT_LEFT, 100, 100},
        {DT_CENTER, 100 + (400 - textWidth) / 2, 100},
        {DT_RIGHT, 500 - textWidth, 100},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 100 + (400 - textWidth) / 2, 100 + (200 - line) / 2},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 500 - textWidth, 300 - line},
        {DT_VCENTER, 100, 100}, // only with DT_SINGLELINE
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.format);
        c.Clear();
        RECT r = box;
        DrawTextW(c.dc, u"Radio", -1, &r, k.format | DT_NOPREFIX);
        EXPECT_TRUE(Inside(c.Ink(), RECT{k.left, k.top, k.left + textWidth + 2, k.top + line}));
        // Ink begins a little after the pen, by the first letter's side bearing, so its start is
        // checked within 8 pixels and not for equality.
        EXPECT_LT(c.Ink().left - k.left, 8);
    }
}

TEST(DrawTextTest, ClipsToTheBoxUnlessNoClip) {
    Canvas c;
    RECT box{0, 0, 60, 40};
    DrawTextW(c.dc, u"Wide wide text", -1, &box, DT_NOPREFIX);
    EXPECT_TRUE(Inside(c.Ink(), box));
    // Ink that reaches exactly 60 shows the text was cut there; a text that was merely short would
    // also pass the check above.
    EXPECT_EQ(c.Ink().right, 60);
    c.Clear();
    DrawTextW(c.dc, u"Wide wide text", -1, &box, DT_NOPREFIX | DT_NOCLIP);
    EXPECT_GT(c.Ink().right, 60);
}

TEST(DrawTextTest, OpaquePaintsTheCellTransparentLeavesTheBackground) {
    Canvas c;
    c.Clear(RGB(255, 0, 0));
    RECT box{0, 0, 300, 100};
    DrawTextW(c.dc, u"Hi", -1, &box, kBoxFlags);
    SIZE cell = c.Extent(u"Hi");
    // The last argument of InkCount is the colour that does not count as ink. With red, 0xF800, a
    // result equal to the cell's area means that no red is left in it.
    EXPECT_EQ(c.InkCount(RECT{0, 0, cell.cx, cell.cy}, 0xF800), cell.cx * cell.cy);
    EXPECT_EQ(c.At(cell.cx, 0), 0xF800);     // right of the cell: untouched
    EXPECT_EQ(c.At(0, cell.cy), 0xF800);     // below it
    EXPECT_EQ(c.At(cell.cx / 2, 1), 0xFFFF); // above the glyphs: background colour
    c.Clear(RGB(255, 0, 0));
    SetBkMode(c.dc, TRANSPARENT);
    DrawTextW(c.dc, u"Hi", -1, &box, kBoxFlags);
    EXPECT_EQ(c.At(cell.cx / 2, 1), 0xF800);
    // No pixel of the box is pure white, so in transparent mode the background colour was not
    // painted anywhere, not even between the strokes.
    EXPECT_EQ(c.InkCount(box, 0xFFFF), box.right * box.bottom);
}

TEST(DrawTextTest, TheTextRenderersBoxComesOutWhiteWithOnlyTheText) {
    // Its draw without a cached size: clear the last 32 columns with a Rectangle whose black outline
    // falls inside the box, then let the opaque text cell paint over the rest.
    Canvas c;
    // Blue is neither the text colour nor the background colour, so any spot left unpainted shows
    // up.
    c.Clear(RGB(0, 0, 255));
    const char16_t* text = u"Phone book";
    SIZE size{};
    GetTextExtentExPoint(c.dc, text, 10, 0, nullptr, nullptr, &size);
    // Rectangle leaves out its right and bottom coordinates, so the outline runs along row -1, row
    // size.cy and column size.cx, all just outside the box. Its left side, column size.cx - 32, is
    // the one inside.
    Rectangle(c.dc, size.cx - 32, -1, size.cx + 1, size.cy + 1);
    RECT box{0, 0, size.cx, size.cy};
    DrawTextW(c.dc, text, -1, &box, DT_END_ELLIPSIS | kBoxFlags);
    // The outline column inside the box is painted over: no pixel of the box is the blue left behind,
    // and the column holds only what the glyphs put there.
    EXPECT_EQ(c.InkCount(box, 0x001F), box.right * box.bottom);
    int column = 0;
    for (int y = 0; y < size.cy; ++y)
        column += c.At(size.cx - 32, y) == 0;
    // An outline still in place would make all size.cy pixels of this column black; the glyph
    // strokes that cross it cover less than half.
    EXPECT_LT(column, size.cy / 2);
}

TEST(DrawTextTest, TextColourAndAliasing) {
    Canvas c;
    SetTextColor(c.dc, RGB(255, 0, 0));
    RECT box{0, 0, 400, 100};
    DrawTextW(c.dc, u"Iiii", -1, &box, kBoxFlags);
    bool red = false;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            red = red || c.At(x, y) == 0xF800;
    EXPECT_TRUE(red);
    LOGFONT lf = Font(u"Segoe UI", -42);
    // Without smoothing a pixel is either text or background, which leaves black and white as the
    // two possible values.
    lf.lfQuality = NONANTIALIASED_QUALITY;
    Canvas mono(lf);
    DrawTextW(mono.dc, u"Aliased text", -1, &box, kBoxFlags);
    EXPECT_GT(mono.InkCount(box), 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            ASSERT_TRUE(mono.At(x, y) == 0 || mono.At(x, y) == 0xFFFF) << x << "," << y;
}

TEST(DrawTextTest, ExtTextOutAndTextOut) {
    Canvas c;
    RECT fill{10, 10, 50, 30};
    SetBkColor(c.dc, RGB(0, 0, 0));
    // With no text, ETO_OPAQUE just fills the rectangle with the background colour: 40 by 20 black
    // pixels on the white canvas.
    EXPECT_TRUE(ExtTextOut(c.dc, 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr));
    EXPECT_EQ(c.InkCount(RECT{0, 0, 800, 480}), 40 * 20);
    c.Clear();
    SetBkColor(c.dc, RGB(255, 255, 255));
    EXPECT_TRUE(TextOut(c.dc, 300, 200, u"Text", 4));
    RECT ink = c.Ink();
    EXPECT_GE(ink.left, 298); // a glyph may start a pixel left of its pen
    EXPECT_LT(ink.left, 310);
    EXPECT_GE(ink.top, 200);
    // Spacing given per character spreads the glyphs.
    c.Clear();
    // The distances replace the font's own advances: the pens stand at 0, 80, 160 and 240, so the
    // last letter's ink must pass 240.
    INT dx[4] = {80, 80, 80, 80};
    EXPECT_TRUE(ExtTextOut(c.dc, 0, 0, 0, nullptr, u"llll", 4, dx));
    EXPECT_GT(c.Ink().right, 240);
    // Clipped to the rectangle.
    c.Clear();
    RECT clip{0, 0, 100, 20};
    EXPECT_TRUE(ExtTextOut(c.dc, 0, 0, ETO_CLIPPED, &clip, u"Clipped", 7, nullptr));
    EXPECT_TRUE(Inside(c.Ink(), clip));
    EXPECT_FALSE(TextOut(nullptr, 0, 0, u"x", 1));
}

TEST(DrawTextTest, WordEllipsisCutsAtTheLastWholeWordThatFits) {
    Canvas c;
    HDC dc = c.dc;
    RECT full = Measure(dc, u"Alpha Beta Gamma");
    RECT twoWords = Measure(dc, u"Alpha Beta...");
    // Room for two letters of the third word plus the dots, but not for the whole text. This is
    // the width at which the two ellipsis kinds differ: one keeps "Ga", the other drops back to
    // "Beta".
    RECT box = {0, 0, Measure(dc, u"Alpha Beta Ga...").right + 1, 100};
    ASSERT_LT(box.right, full.right);
    // Each call gets its own copy, because DT_CALCRECT overwrites the rectangle that the other
    // still needs as its limit.
    RECT word = box, end = box;
    DrawTextW(dc, u"Alpha Beta Gamma", -1, &word, DT_WORD_ELLIPSIS | DT_CALCRECT);
    DrawTextW(dc, u"Alpha Beta Gamma", -1, &end, DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(word.right, twoWords.right);
    EXPECT_GT(end.right, word.right) << "the end ellipsis also keeps part of the third word";
}
