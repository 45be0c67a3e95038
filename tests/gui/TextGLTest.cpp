// The text object measured and drawn on a real GL ES frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "GlScreen.h"
#include "gui/TextGL.h"
#include "GuiTestSupport.h"

namespace {

using Rgb = std::array<int, 3>;
const Rgb kBlack = {0, 0, 0};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Left and top, then right and bottom, added to failure messages so that a missed bound shows
// where the ink really was.
std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Right and bottom are exclusive, so equal edges already mean no pixel; an inverted rectangle
// counts as empty too.
bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Gives each test a 320 by 160 screen and an initialised text object. The screen is declared
// first, so it is constructed before the text and destroyed after it.
class TextGLTest : public ::testing::Test {
protected:
    GlScreen screen{320, 160};
    CTextGL text;

    // The ASSERTs stop a test whose screen or text could not be set up. Font id 6 is Segoe UI, and
    // the width factor 1.0 leaves the letters as designed. White text makes any pixel that is not
    // black count as ink.
    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
        text.SetColor(kWhite, FALSE);
    }

    // Renders the current text with its box's top-left corner at window pixel (left, top).
    RECT RenderAt(int left, int top) {
        screen.BeginFrame();
        // SetPos counts from the screen's centre with y upwards, while the tests think in window
        // pixels from the top left. On this screen, pixel (100, 50) becomes (100 - 160, 80 - 50) =
        // (-60, 30).
        text.SetPos(static_cast<float>(left - screen.Width() / 2),
                    static_cast<float>(screen.Height() / 2 - top), 0.0f, FALSE);
        text.Render();
        return screen.Covered(kBlack);
    }

    // Which pixels of the screen the text alone inks, drawn at a fixed spot.
    std::vector<bool> InkOf(const std::u16string& letters) {
        // The spot must be the same for every call, because callers compare the returned bitmaps
        // pixel by pixel to decide whether two letters share a glyph.
        text.SetText(letters.c_str());
        RenderAt(100, 50);
        return screen.Ink(kBlack);
    }

    // The columns of the covered rectangle that have no ink at all.
    std::vector<int> EmptyColumns(const RECT& r) const {
        // A column in the result is a gap between letters. The inner loop stops at the first inked
        // pixel, and the right and bottom edges are not part of the rectangle.
        std::vector<int> empty;
        for (int x = r.left; x < r.right; ++x) {
            bool ink = false;
            for (int y = r.top; y < r.bottom && !ink; ++y)
                ink = screen.Pixel(x, y) != kBlack;
            if (!ink)
                empty.push_back(x);
        }
        return empty;
    }
};

// One caption per script, with the direction to set before the text is handed over.
struct Caption {
    const char* language;
    std::u16string text;
    BOOL leftToRight;
};

const Caption kCaptions[] = {
    {"English", u"Hello Drive", TRUE},
    {"Turkish", u"T\u00FCrk\u00E7e \u0130\u011Fd\u0131r", TRUE},
    {"Russian", u"\u0420\u0443\u0441\u0441\u043A\u0438\u0439", TRUE},
    {"Greek", u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC", TRUE},
    {"SimplifiedChinese", u"\u7B80\u4F53\u4E2D\u6587", TRUE},
    {"Persian", u"\u0641\u0627\u0631\u0633\u06CC", FALSE},
};

TEST_F(TextGLTest, CaptionsInkTheirBoxAtThePosition) {
    for (const Caption& c : kCaptions) {
        // Direction comes before the text because SetText is what shapes the letters, using the
        // direction in force at that moment.
        text.SetLeftToRight(c.leftToRight);
        text.SetText(c.text.c_str());
        text.SetFontSize(24);
        int box[2];
        text.GetTextSize(box);
        ASSERT_GT(box[0], 0) << c.language;
        ASSERT_GT(box[1], 0) << c.language;
        RECT ink = RenderAt(100, 50);
        ASSERT_FALSE(Empty(ink)) << c.language;
        // One pixel of slack is allowed on every side of the box. The lower limits further down
        // catch text that is inside the box but far too small: over three quarters of its width
        // and over a third of its height must be covered.
        EXPECT_GE(ink.left, 99) << c.language << " " << Describe(ink);
        EXPECT_GE(ink.top, 49) << c.language << " " << Describe(ink);
        EXPECT_LE(ink.right, 100 + box[0] + 1) << c.language << " " << Describe(ink);
        EXPECT_LE(ink.bottom, 50 + box[1] + 1) << c.language << " " << Describe(ink);
        EXPECT_GT(ink.right - ink.left, box[0] * 3 / 4) << c.language << " " << Describe(ink);
        EXPECT_GT(ink.bottom - ink.top, box[1] / 3) << c.language << " " << Describe(ink);
    }
}

// Every letter of every caption is a glyph of its own, not the missing-glyph box a font draws for a
// character it lacks (as the Chinese letters are when no CJK font is installed).
TEST_F(TextGLTest, CaptionLettersAreRealGlyphsNotTheMissingBox) {
    text.SetFontSize(24);
    // U+0378 is no character: no font has it, so it is drawn as the box.
    std::vector<bool> box = InkOf(u"\u0378");
    // Without this check, a font that draws nothing for U+0378 would make the comparisons below
    // pass for any letter that has ink.
    ASSERT_NE(std::count(box.begin(), box.end(), true), 0) << "the box has ink";
    for (const Caption& c : kCaptions) {
        text.SetLeftToRight(c.leftToRight);
        std::set<std::vector<bool>> glyphs;
        // Goes by 16-bit units, which is enough as long as no caption needs surrogate pairs. Each
        // letter is drawn alone, so right-to-left letters keep their unjoined shape here.
        for (char16_t letter : c.text) {
            if (letter == u' ')
                continue;
            std::vector<bool> ink = InkOf(std::u16string(1, letter));
            EXPECT_NE(std::count(ink.begin(), ink.end(), true), 0) << c.language << " " << int(letter);
            EXPECT_NE(ink, box) << c.language << " U+" << std::hex << int(letter)
                                << " is the missing-glyph box: is its font installed?";
            glyphs.insert(ink);
        }
        // The set drops equal bitmaps, so four entries prove four different drawings. Other
        // captions repeat letters, such as the l in Hello, and could not meet this count.
        if (c.language == std::string("SimplifiedChinese")) {
            EXPECT_EQ(glyphs.size(), c.text.size()) << "four letters, four glyphs";
        }
    }
}

TEST_F(TextGLTest, ShapedPersianWordIsDrawnJoined) {
    // Teh, seen, teh: joined forms touch each other; the letters as stored stand apart.
    const WCHAR word[] = u"\u062A\u0633\u062A";
    text.SetFontSize(40);
    text.SetLeftToRight(FALSE);
    text.SetText(word);
    // Proves that shaping replaced the stored letters, so that the joined drawing below is not
    // just a matter of the font.
    EXPECT_NE(std::u16string(text.GetText()), std::u16string(word));
    RECT joined = RenderAt(20, 20);
    ASSERT_FALSE(Empty(joined));
    EXPECT_TRUE(EmptyColumns(joined).empty()) << Describe(joined);

    // The same word left to right is the counter-check: its unshaped letters must leave at least
    // one empty column, which shows that the gap test can fail.
    text.SetLeftToRight(TRUE);
    text.SetText(word);
    RECT apart = RenderAt(20, 20);
    ASSERT_FALSE(Empty(apart));
    EXPECT_FALSE(EmptyColumns(apart).empty()) << Describe(apart);
}

TEST_F(TextGLTest, RightToLeftPutsTheFirstLetterOnTheRight) {
    // Alef then beh: the tall alef is the only ink in the top rows, and it is read first.
    struct Case {
        BOOL leftToRight;
        bool alefOnTheRight;
    } cases[] = {{FALSE, true}, {TRUE, false}};
    text.SetFontSize(40);
    for (const Case& c : cases) {
        text.SetLeftToRight(c.leftToRight);
        text.SetText(u"\u0627\u0628");
        RECT ink = RenderAt(20, 20);
        ASSERT_FALSE(Empty(ink));
        int middle = (ink.left + ink.right) / 2;
        bool tallLeft = false;
        bool tallRight = false;
        // Scans a single row two pixels below the topmost ink, where only the alef reaches, and
        // notes on which side of the middle it is found. Exactly one side may be hit: right for
        // right-to-left, left otherwise.
        for (int x = ink.left; x < ink.right; ++x)
            (x < middle ? tallLeft : tallRight) |= screen.Pixel(x, ink.top + 2) != kBlack;
        EXPECT_EQ(tallRight, c.alefOnTheRight) << c.leftToRight;
        EXPECT_EQ(tallLeft, !c.alefOnTheRight) << c.leftToRight;
    }
}

// The text object keeps its own copy, so shaping must leave the caller's string as it was. Handing
// its own pointer back is allowed, which means SetText may not release the old copy before reading
// from it.
TEST_F(TextGLTest, SetTextCopiesAndShapesOnlyWhenRightToLeft) {
    std::u16string callers = u"\u0633\u0644\u0627\u0645";
    text.SetText(callers.c_str());
    EXPECT_EQ(std::u16string(text.GetText()), callers);

    text.SetLeftToRight(FALSE);
    text.SetText(callers.c_str());
    EXPECT_EQ(std::u16string(text.GetText()), u"\uFEE1\uFE8E\uFEE0\uFEB3");
    EXPECT_EQ(callers, u"\u0633\u0644\u0627\u0645");

    text.SetText(u"\u0633"); // one character is left as it is
    EXPECT_EQ(std::u16string(text.GetText()), u"\u0633");
    text.SetText(u"Latin");
    EXPECT_EQ(std::u16string(text.GetText()), u"Latin");
    text.SetText(text.GetText()); // its own text handed back
    EXPECT_EQ(std::u16string(text.GetText()), u"Latin");
    text.SetText(nullptr);
    EXPECT_EQ(text.GetText(), nullptr);
}

TEST_F(TextGLTest, SizeSettings) {
    EXPECT_EQ(text.GetFontSize(), 32);
    // Scale acts on the base size of 32, so 0.625 gives 20. SetFontSize then sets the size
    // outright and returns the scale to 1, rather than multiplying the two.
    text.SetScale(0.625f, 0.625f);
    EXPECT_EQ(text.GetFontSize(), 20);
    text.SetFontSize(26);
    EXPECT_EQ(text.GetFontSize(), 26);
    EXPECT_FLOAT_EQ(text.GetScaleY(), 1.0f);

    // A negative width is not taken over and 60 is reported. With the flag off the new value is
    // ignored as well: 300 leaves the width at 60, and a height of 10 leaves 200 until the flag is
    // on.
    text.SetMaxWidth(1, -5);
    EXPECT_EQ(text.GetMaxWidth(), 60);
    text.SetMaxWidth(0, 300);
    EXPECT_FALSE(text.IsMaxWidthEnabled());
    EXPECT_EQ(text.GetMaxWidth(), 60);
    text.SetMaxHeight(0, 10);
    EXPECT_EQ(text.GetMaxHeight(), 200);
    text.SetMaxHeight(1, 10);
    EXPECT_EQ(text.GetMaxHeight(), 10);
}

// Sizes below 14 measure like 14 and sizes above 109 like 109, negative ones included. The final
// comparison shows that the two ends really differ; 109 / 14 is nearly 8, so a factor of 5 leaves
// room for rounding.
TEST_F(TextGLTest, FontSizesOutsideTheTableUseItsEnds) {
    struct Case {
        int size;
        int sameAs;
    } cases[] = {{10, 14}, {-3, 14}, {120, 109}, {5000, 109}};
    for (const Case& c : cases) {
        int a[2];
        int b[2];
        text.SetFontSize(c.size);
        text.MeasureText(u"Size", a);
        text.SetFontSize(c.sameAs);
        text.MeasureText(u"Size", b);
        EXPECT_EQ(a[0], b[0]) << c.size;
        EXPECT_EQ(a[1], b[1]) << c.size;
    }
    int small[2];
    int large[2];
    text.SetFontSize(14);
    text.MeasureText(u"Size", small);
    text.SetFontSize(109);
    text.MeasureText(u"Size", large);
    EXPECT_GT(large[0], small[0] * 5);
}

// Id 4 and the out-of-range id 9 both give Tahoma, the same face as id 0.
TEST(TextGLFaces, FontIdsNameTheirFaces) {
    struct Case {
        DWORD id;
        std::u16string face;
    } cases[] = {{0, u"Tahoma"}, {1, u"Courier New"}, {2, u"Arial"},    {3, u"Times New Roman"},
                 {4, u"Tahoma"}, {5, u"Myriad Pro"},  {6, u"Segoe UI"}, {7, u"HelveticaNeueLT Pro 45 Lt"},
                 {9, u"Tahoma"}};
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(CTextGL::FaceName(c.id)), c.face) << c.id;
}

TEST_F(TextGLTest, MeasuresWidestLineAndLineCount) {
    // The array starts with values other than zero, so the checks prove that a null text writes
    // zeros rather than leaving the output alone.
    int size[2] = {7, 7};
    text.MeasureText(nullptr, size);
    EXPECT_EQ(size[0], 0);
    EXPECT_EQ(size[1], 0);
    int one[2];
    int wide[2];
    int lines[2];
    text.MeasureText(u"ab", one);
    text.MeasureText(u"abababab", wide);
    text.MeasureText(u"ab\nabababab\nab", lines);
    EXPECT_GT(wide[0], one[0] * 3);
    // Width is that of the widest line alone, here the middle one, and height is the line count
    // times the height of one line.
    EXPECT_EQ(lines[0], wide[0]);
    EXPECT_EQ(lines[1], one[1] * 3);
}

TEST_F(TextGLTest, TextSizeIsTheBoxWithinScreenAndMaxWidth) {
    text.SetFontSize(20);
    text.SetText(u"A caption");
    int measured[2];
    text.MeasureText(u"A caption", measured);
    int box[2];
    text.GetTextSize(box);
    EXPECT_EQ(box[0], measured[0]);
    EXPECT_EQ(box[1], measured[1]);
    // The limit cuts only the box width from the measured value to 30; the height stays that of
    // one line, so a limited caption is not wrapped.
    text.SetMaxWidth(1, 30);
    text.GetTextSize(box);
    EXPECT_EQ(box[0], 30);
    EXPECT_EQ(box[1], measured[1]);
}

// Asking for the size with no text must report zero through the output only. The clipped size
// remembered from the earlier text stays as it was.
TEST_F(TextGLTest, NoTextGivesNoSizeAndKeepsTheCache) {
    text.SetText(u"Cached");
    int box[2];
    text.GetTextSize(box);
    int cached[2];
    text.GetClippedSize(cached);
    text.SetText(nullptr);
    int none[2] = {5, 5};
    text.GetTextSize(none);
    EXPECT_EQ(none[0], 0);
    EXPECT_EQ(none[1], 0);
    int after[2];
    text.GetClippedSize(after);
    EXPECT_EQ(after[0], cached[0]);
    EXPECT_EQ(after[1], cached[1]);
    text.SetText(u"");
    text.GetTextSize(none);
    EXPECT_EQ(none[0], 0);
}

TEST_F(TextGLTest, NullOrEmptyTextDrawsNothing) {
    for (const WCHAR* t : {static_cast<const WCHAR*>(nullptr), u""}) {
        text.SetText(t);
        EXPECT_TRUE(Empty(RenderAt(10, 10)));
        screen.BeginFrame();
        text.DrawText(t);
        EXPECT_TRUE(Empty(screen.Covered(kBlack)));
    }
}

TEST_F(TextGLTest, MaxWidthEndsInAnEllipsis) {
    text.SetFontSize(20);
    text.SetText(u"Seven words make a caption wide");
    int measured[2];
    text.MeasureText(text.GetText(), measured);
    // Keeps the test meaningful: a text that fits in 100 pixels would never need an ellipsis.
    ASSERT_GT(measured[0], 150);
    text.SetMaxWidth(1, 100);
    int box[2];
    text.GetTextSize(box);
    ASSERT_EQ(box[0], 100);
    RECT ink = RenderAt(10, 10);
    EXPECT_LE(ink.right, 10 + 100 + 1) << Describe(ink);
    // The box ends in dots: the last ink columns hold only low, short marks.
    RECT tail = {ink.right - 3, ink.top, ink.right, ink.bottom};
    // Window y grows downwards, so the highest ink is the smallest y, and the search starts from
    // the bottom edge. A letter in the last three columns would reach into the upper half of the
    // box and fail the check; dots stay below it.
    int highest = ink.bottom;
    for (int x = tail.left; x < tail.right; ++x)
        for (int y = ink.top; y < ink.bottom; ++y)
            if (screen.Pixel(x, y) != kBlack)
                highest = std::min(highest, y);
    EXPECT_GT(highest, 10 + box[1] / 2) << Describe(ink);
}

TEST_F(TextGLTest, WithoutMaxWidthTextWrapsAtTheScreenWidth) {
    text.SetFontSize(20);
    text.SetText(u"Seven words make a caption far wider than this screen is");
    int measured[2];
    text.MeasureText(text.GetText(), measured);
    ASSERT_GT(measured[0], screen.Width());
    int box[2];
    text.GetTextSize(box);
    EXPECT_EQ(box[0], screen.Width());
    // A text wider than the screen needs at least two lines once the box is held to the screen
    // width, so the box must be at least twice the height of the unwrapped line.
    EXPECT_GE(box[1], measured[1] * 2);
    RECT ink = RenderAt(0, 0);
    EXPECT_GT(ink.bottom, measured[1] + 2) << Describe(ink); // the wrapped line is drawn too
    EXPECT_LE(ink.right, screen.Width());
}

TEST_F(TextGLTest, RenderUsesTheBoxOnceThenMeasuresAgain) {
    text.SetFontSize(20);
    text.SetText(u"ab");
    int box[2];
    text.GetTextSize(box);
    RECT first = RenderAt(10, 10);
    int cached[2];
    text.GetClippedSize(cached);
    // Render uses up the box that GetTextSize left, so both numbers are zero afterwards. Otherwise
    // the next, longer text would be drawn into the box of the old one.
    EXPECT_EQ(cached[0], 0);
    EXPECT_EQ(cached[1], 0);
    // A longer text set without measuring: the next Render measures it rather than reuse a box.
    text.SetText(u"abababab");
    RECT second = RenderAt(10, 10);
    EXPECT_GT(second.right - second.left, (first.right - first.left) * 3) << Describe(second);
}

TEST_F(TextGLTest, EllipsisDrawGivesTheSamePointsWhateverWasDrawnBefore) {
    // Drawn directly with a max width, a wide letter does not fit and the line stops well before the
    // box's end; neither the fresh bitmap nor an earlier text may show through in that gap.
    text.SetFontSize(80);
    text.SetMaxWidth(1, 200);
    auto drawDirectly = [&] {
        screen.BeginFrame();
        text.DrawText(u"WWWWWW");
        // The point buffer is static and the next draw overwrites it, so the points are copied out
        // at once. Each point is an x and y pair, hence two shorts per point.
        const GLshort* p = CTextGL::PointBuffer();
        return std::vector<GLshort>(p, p + 2 * CTextGL::LastPointCount());
    };
    std::vector<GLshort> first = drawDirectly();
    text.SetMaxWidth(0, 0);
    text.SetText(u"MMMM");
    RenderAt(0, 0);
    text.SetMaxWidth(1, 200);
    std::vector<GLshort> again = drawDirectly();
    ASSERT_FALSE(first.empty());
    // RenderAt moved the object between the two draws, so equal points also mean that the buffer
    // holds coordinates relative to the text, not to the screen.
    EXPECT_EQ(first, again);
    GLshort right = 0;
    for (size_t i = 0; i < again.size(); i += 2)
        right = std::max(right, again[i]);
    // The box is 200 wide. Ink at 190 or beyond would be leftovers in the gap after the dots.
    EXPECT_LT(right, 190);
}

TEST_F(TextGLTest, PointColourFollowsColourBrightnessAndAlpha) {
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    text.SetColor(red, FALSE);
    text.SetBrightness(0.5f);
    text.SetAlpha(0.5f, FALSE);
    text.SetFontSize(40);
    text.SetText(u"I");
    RenderAt(10, 10);
    int count = CTextGL::LastPointCount();
    ASSERT_GT(count, 0);
    const GLubyte* colors = CTextGL::ColorBuffer();
    int full = 0;
    for (int i = 0; i < count; ++i) {
        // Full red at half brightness is 255 * 0.5 = 127.5, cut to 127. Alpha 0.5 gives the same
        // 127 as its upper limit, and partly covered edge pixels fall below it.
        EXPECT_EQ(colors[4 * i], 127);
        EXPECT_EQ(colors[4 * i + 1], 0);
        EXPECT_EQ(colors[4 * i + 2], 0);
        EXPECT_LE(colors[4 * i + 3], 127);
        full += colors[4 * i + 3] == 127;
    }
    EXPECT_GT(full, 0); // the stem's solid pixels carry the whole alpha

    // Brighter than full: the channel stays at its top, it does not wrap around to dark.
    text.SetBrightness(2.0f);
    RenderAt(10, 10);
    ASSERT_GT(CTextGL::LastPointCount(), 0);
    EXPECT_EQ(CTextGL::ColorBuffer()[0], 255);
    EXPECT_EQ(CTextGL::ColorBuffer()[1], 0);
}

// Kept captions: what a frame shows must not depend on whether the points were kept or rasterised.
class TextGLKeeping : public TextGLTest {
protected:
    // Static and given the object, so that a test can prepare several objects in exactly the same
    // way and compare their frames.
    static void SetUpClock(CTextGL& t) {
        t.Initialize(nullptr, 6, 1.0f);
        t.SetColor(kWhite, FALSE);
        t.SetFontSize(24);
        t.SetText(u"12:34");
    }

    // Every pixel of a frame that shows t's caption alone, its box's top-left corner at (10, 20).
    std::vector<GLubyte> FrameOf(CTextGL& t) {
        // The fixed position matters: frames of different objects are compared as whole images,
        // and a shift of one pixel would make them differ.
        screen.BeginFrame();
        t.SetPos(static_cast<float>(10 - screen.Width() / 2), static_cast<float>(screen.Height() / 2 - 20),
                 0.0f, FALSE);
        t.Render();
        return screen.Pixels();
    }
};

TEST_F(TextGLKeeping, AnUnchangedCaptionIsNeitherMeasuredNorRasterisedAgain) {
    SetUpClock(text);
    std::vector<GLubyte> first = FrameOf(text);
    int rasterised = text.GetRasteriseCount();
    int measured = text.GetMeasureCount();
    EXPECT_EQ(rasterised, 1);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(FrameOf(text), first) << frame;
    EXPECT_EQ(text.GetRasteriseCount(), rasterised);
    EXPECT_EQ(text.GetMeasureCount(), measured);

    // Drawn directly, without a box: the extent is kept too.
    for (int draw = 0; draw < 2; ++draw) {
        screen.BeginFrame();
        text.DrawText(u"12:34");
    }
    // Two direct draws add one rasterisation and one measurement between them. The first cannot
    // reuse the points made for the box; the second reuses those of the first.
    EXPECT_EQ(text.GetRasteriseCount(), rasterised + 1);
    EXPECT_EQ(text.GetMeasureCount(), measured + 1);
}

TEST_F(TextGLKeeping, AChangedCaptionIsDrawnAsAFreshObjectDrawsIt) {
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // Text, size and box change which points exist, so they cost one new rasterisation. Colour,
    // alpha and brightness only recolour kept points and must cost none. The colour is passed as a
    // parameter because a lambda that captures cannot become a plain function pointer.
    struct Change {
        const char* what;
        void (*apply)(CTextGL&, const float*);
        int rasterised; // how many more times the kept object rasterises
    } changes[] = {
        {"text", [](CTextGL& t, const float*) { t.SetText(u"12:35"); }, 1},
        {"font size", [](CTextGL& t, const float*) { t.SetFontSize(30); }, 1},
        {"box", [](CTextGL& t, const float*) { t.SetMaxWidth(TRUE, 30); }, 1},
        {"colour", [](CTextGL& t, const float* c) { t.SetColor(c, FALSE); }, 0},
        {"alpha", [](CTextGL& t, const float*) { t.SetAlpha(0.5f, FALSE); }, 0},
        {"brightness", [](CTextGL& t, const float*) { t.SetBrightness(0.5f); }, 0},
    };
    SetUpClock(text);
    std::vector<GLubyte> unchanged = FrameOf(text);
    for (const Change& c : changes) {
        CTextGL kept;
        SetUpClock(kept);
        // Drawing before the change fills the kept points; otherwise there would be nothing stale
        // that the change could wrongly reuse.
        ASSERT_EQ(FrameOf(kept), unchanged) << c.what;
        c.apply(kept, red);
        int before = kept.GetRasteriseCount();
        std::vector<GLubyte> changed = FrameOf(kept);
        CTextGL fresh;
        SetUpClock(fresh);
        c.apply(fresh, red);
        EXPECT_EQ(changed, FrameOf(fresh)) << c.what;
        // Guards against a change that has no visible effect, for which the comparison with the
        // fresh object would prove nothing.
        EXPECT_NE(changed, unchanged) << c.what;
        EXPECT_EQ(kept.GetRasteriseCount() - before, c.rasterised) << c.what;
    }
}

TEST_F(TextGLKeeping, OneObjectKeepsTheCaptionsOfAWholeScreen) {
    // As the controls share the text object, a frame sets it up for each of their captions in turn.
    const std::u16string captions[] = {u"Radio", u"Media", u"Phone", u"Settings"};
    std::vector<std::vector<GLubyte>> firstFrames;
    for (int frame = 0; frame < 3; ++frame) {
        for (size_t i = 0; i < std::size(captions); ++i) {
            text.SetText(captions[i].c_str());
            std::vector<GLubyte> pixels = FrameOf(text);
            if (frame == 0)
                firstFrames.push_back(pixels);
            else
                EXPECT_EQ(pixels, firstFrames[i]) << frame << " " << i;
        }
    }
    // Twelve draws, three rounds of four captions, may rasterise only four times. Keeping just the
    // latest caption would give twelve.
    EXPECT_EQ(text.GetRasteriseCount(), static_cast<int>(std::size(captions)));
}

// Only the low five bits of the pixel count, and they run backwards: 0 gives the whole alpha and
// 31 gives none. For 0x0010 and alpha 200 that is (31 - 16) * 200 / 31 = 96, and 0xF800 keeps its
// full 90 because its low bits are zero.
TEST(TextGLAlpha, PixelCoverageBecomesAlpha) {
    struct Case {
        WORD pixel;
        int alpha;
        int expected;
    } cases[] = {{0x0000, 200, 200}, {0x0010, 200, 15 * 200 / 31},
                 {0x001F, 200, 0},   {0x0010, 255, 15 * 255 / 31},
                 {0xF800, 90, 90},   {0x7BEF, 255, 16 * 255 / 31}};
    for (const Case& c : cases)
        EXPECT_EQ(CTextGL::PointAlpha(c.pixel, c.alpha), c.expected) << std::hex << c.pixel;
}

TEST_F(TextGLTest, TextTallerThanTheScreenIsDrawnLineByLine) {
    text.SetFontSize(20);
    std::u16string lines;
    for (int i = 0; i < 12; ++i)
        lines += u"Line\r\n";
    lines += u"Last";
    text.SetText(lines.c_str());
    int box[2];
    text.GetTextSize(box);
    int measured[2];
    text.GetMeasuredSize(measured);
    ASSERT_GT(measured[1], screen.Height());
    // Thirteen lines at this size exceed the 160 pixel screen, so the box is cut to the screen
    // height while the measured size keeps the full one.
    EXPECT_EQ(box[1], screen.Height());
    RECT ink = RenderAt(0, 0);
    EXPECT_LT(ink.top, 10) << Describe(ink);
    EXPECT_GT(ink.bottom, screen.Height() - 30) << Describe(ink);
    // Drawing line by line must leave no trace in the object: the whole text is still set, and y
    // is back at 80, where RenderAt(0, 0) put it.
    EXPECT_EQ(std::u16string(text.GetText()), lines);
    EXPECT_FLOAT_EQ(text.GetPosY(), static_cast<float>(screen.Height() / 2));
}

// The fixture's object came first with font id 6, so the second one measures with those fonts
// although it reports its own id 1. In Courier New, narrow letters such as i would take the full
// character width and the results would differ.
TEST_F(TextGLTest, LaterObjectsShareTheFirstFonts) {
    CTextGL mono;
    mono.Initialize(nullptr, 1, 1.0f);
    int shared[2];
    int own[2];
    mono.MeasureText(u"iiii", shared);
    text.MeasureText(u"iiii", own);
    EXPECT_EQ(shared[0], own[0]);
    EXPECT_EQ(mono.GetFontId(), 1u);
}

// Does not use the fixture, whose text object would already have made the shared fonts with a
// factor of 1.0.
TEST(TextGLWidth, WidthFactorNarrowsTheFonts) {
    CTextGL narrow;
    narrow.Initialize(nullptr, 6, 1.5f);
    int measured[2];
    narrow.MeasureText(u"Narrow text", measured);
    ASSERT_GT(measured[0], 0);

    // The same font as designed, straight from GDI.
    HDC hdc = CreateCompatibleDC(nullptr);
    LOGFONT lf = {};
    // Turns 32 points into pixels: at 96 dots per inch, 32 * 96 / 72 = 42. The negative sign asks
    // GDI for that character height rather than cell height.
    lf.lfHeight = -(32 * GetDeviceCaps(hdc, LOGPIXELSY) / 72);
    lf.lfWeight = FW_NORMAL;
    std::u16string face = u"Segoe UI";
    // Copies the eight letters without a terminator, which is already there because the structure
    // was zeroed.
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(hdc, font);
    SIZE designed = {};
    GetTextExtentPoint32(hdc, u"Narrow text", 11, &designed);
    // The context goes first, since a font should not be deleted while it is still selected into
    // one.
    DeleteDC(hdc);
    DeleteObject(font);
    // A factor of 1.5 should bring the width to about two thirds of the design, so it must land
    // between a half and four fifths.
    EXPECT_LT(measured[0], designed.cx * 4 / 5);
    EXPECT_GT(measured[0], designed.cx / 2);
}

TEST(TextGLLog, DrawingBeforeInitializeLogsAndDrawsNothing) {
    guitest::DebugLog log;
    CTextGL text;
    text.DrawText(u"x");
    EXPECT_EQ(log.Count("##invalid g_img!!\r\n"), 1);
    EXPECT_EQ(log.Count("##invalid g_hdc!!\r\n"), 1);
    EXPECT_EQ(CTextGL::LastPointCount(), 0);
    int size[2] = {3, 3};
    text.SetText(u"x");
    text.MeasureText(u"x", size);
    EXPECT_EQ(size[0], 0);
    EXPECT_EQ(size[1], 0);
    text.Render();
    // Of the calls since the first draw, exactly one adds this message, and none of them may crash
    // without fonts or a bitmap.
    EXPECT_EQ(log.Count("##invalid g_hdc!!\r\n"), 2);
}

// A move started with TRUE is still running, so the object is not ready. The order of the calls
// matters, because the answer given while disabled is stored and decides the last check.
TEST_F(TextGLTest, IsReadyKeepsTheAnswerAsItsAnimationState) {
    text.SetPos(10.0f, 0.0f, 0.0f, TRUE);
    EXPECT_FALSE(text.IsReady());
    // Disabled, it is ready; that answer stays when it is enabled again.
    text.SetEnable(FALSE);
    EXPECT_TRUE(text.IsReady());
    text.SetEnable(TRUE);
    EXPECT_TRUE(text.IsReady());
}

} // namespace
