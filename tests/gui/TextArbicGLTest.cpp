/*
 * Exercises CTextArbicGL, which turns text in reading order into the letter order and joined forms
 * that a left-to-right draw needs. The table-driven part sends each text through Reordered, which
 * runs the whole in-place conversion, and compares the result with the expected one as hex. The
 * remaining tests call the steps directly: shaping a run, reversing it, transforming one character
 * and asking whether a letter joins its neighbours. Two of them capture the debug log, to tell
 * characters that are reported as having no forms from those that pass silently.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gui/TextArbicGL.h"
#include "GuiTestSupport.h"

namespace {

// ReorderRightToLeft rewrites its argument in place and finds the end by the terminating zero, so
// the text goes into a writable buffer with a zero appended. The result is read back up to the
// first zero, so a zero inside the text would cut it short.
std::u16string Reordered(std::u16string text) {
    CTextArbicGL shaper;
    std::vector<WCHAR> buffer(text.begin(), text.end());
    buffer.push_back(0);
    shaper.ReorderRightToLeft(buffer.data());
    return std::u16string(buffer.data());
}

// Makes a failed comparison readable, since joined forms and bare letters look alike in print. One
// unit takes four digits, a space and the terminator, six of the eight bytes in the buffer.
std::string Hex(const std::u16string& s) {
    std::string out;
    char unit[8];
    for (char16_t c : s) {
        snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(c));
        out += unit;
    }
    return out;
}

// The name becomes part of the generated test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
struct ReorderCase {
    const char* name;
    std::u16string text;
    std::u16string stored;
};

// Texts as a caller gives them (reading order) and as they must be stored for a left-to-right draw.
const ReorderCase kReorderCases[] = {
    {"LatinOnly", u"Hello, world 42", u"Hello, world 42"},
    {"SalamReversedAndJoined", u"\u0633\u0644\u0627\u0645", u"\uFEE1\uFE8E\uFEE0\uFEB3"},
    {"PersianWordWithFarsiYeh", u"\u0641\u0627\u0631\u0633\u06CC", u"\uFBFD\uFEB3\uFEAD\uFE8E\uFED3"},
    {"PersianLettersPehTchehGaf", u"\u067E\u0686\u06AF", u"\uFB93\uFB7D\uFB58"},
    {"JehJoinsOnlyBefore", u"\u0628\u0698\u0628", u"\uFE8F\uFB8B\uFE91"},
    {"LamAlefStaysTwoLetters", u"\u0644\u0627", u"\uFE8E\uFEDF"},
    {"HamzaAlwaysOneForm", u"\u0628\u0621\u0628", u"\uFE8F\uFE80\uFE8F"},
    {"AlefMaksuraUsesYehJoiningForms", u"\u0628\u0649\u0628", u"\uFE90\uFEF4\uFE91"},
    {"SpaceBeforeDigitsStays", u"\u0633\u0644\u0627\u0645 123", u"\uFEE1\uFE8E\uFEE0\uFEB3 123"},
    {"AllSpacesBeforeLatinStay", u"\u0628\u0627  x", u"\uFE8E\uFE91  x"},
    {"TwoRunsEachInTheirPlace", u"\u0628\u0627 abc \u062A\u0627", u"\uFE8E\uFE91 abc \uFE8E\uFE97"},
    {"PriceWithEuropeanDigits", u"\u0642\u06CC\u0645\u062A 1,200 \u062A\u0648\u0645\u0627\u0646",
     u"\uFE96\uFEE4\uFBFF\uFED7 1,200 \uFEE5\uFE8E\uFEE3\uFEEE\uFE97"},
    {"OnlyRightToLeftIsOneRun", u"\u0628 \u0628 ", u" \uFE8F \uFE8F"},
    {"PersianDigitsReadLeftToRight", u"\u0635\u0641\u062D\u0647 \u06F1\u06F2",
     u"\u06F1\u06F2 \uFEEA\uFEA4\uFED4\uFEBB"},
    {"ArabicIndicNumberWithSeparator", u"\u0639\u062F\u062F \u0663\u066B\u0664\u0665",
     u"\u0663\u066B\u0664\u0665 \uFEA9\uFEAA\uFECB"},
    {"MarkFollowsItsLetterAndKeepsJoining", u"\u0628\u064E\u0628", u"\uFE90\uFE91\u064E"},
    {"HebrewReversedNotShaped", u"\u05E9\u05DC\u05D5\u05DD", u"\u05DD\u05D5\u05DC\u05E9"},
    {"LatinInsideArabicSentence", u"\u0628\u0627 USB \u0628\u0627", u"\uFE8E\uFE91 USB \uFE8E\uFE91"},
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ReorderCase.
void PrintTo(const ReorderCase& c, std::ostream* os) {
    *os << c.name;
}

class ReorderTest : public ::testing::TestWithParam<ReorderCase> {};

TEST_P(ReorderTest, StoresVisualOrderWithJoinedForms) {
    const ReorderCase& c = GetParam();
    EXPECT_EQ(Hex(Reordered(c.text)), Hex(c.stored));
}

INSTANTIATE_TEST_SUITE_P(Texts, ReorderTest, ::testing::ValuesIn(kReorderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// U+06D2 comes out unchanged and the beh beside it takes its isolated form FE8F: a letter without
// forms does not join. The log must be listening before the conversion runs.
TEST(TextArbicGLTest, LetterWithoutFormsIsLoggedAndKept) {
    guitest::DebugLog log;
    EXPECT_EQ(Hex(Reordered(u"\u0628\u06D2")), Hex(u"\u06D2\uFE8F"));
    EXPECT_EQ(log.Count("ERR:CTextArbicGL::TransformChar: Can not find 0x06D2 \r\n"), 1);
}

TEST(TextArbicGLTest, DigitsMarksAndSignsAreNotLogged) {
    guitest::DebugLog log;
    Reordered(u"\u0628\u064E\u0628 \u06F1\u06F2 \u066A\u06D4");
    EXPECT_EQ(log.Count("Can not find"), 0);
}

TEST(TextArbicGLTest, TransformCharOutsideShapingKeepsTheLetter) {
    CTextArbicGL shaper;
    const WCHAR text[] = u"\u0628\u0628";
    EXPECT_EQ(shaper.TransformChar(text + 1), u'\u0628');
    // After a run of another, since freed buffer, nothing of that run is read.
    auto* shaped = new WCHAR[3]{u'\u0628', u'\u0628', 0};
    shaper.ShapeRun(shaped, 2);
    delete[] shaped;
    EXPECT_EQ(shaper.TransformChar(text + 1), u'\u0628');
}

// A run of one has nothing to swap, and a null text must return without being touched.
TEST(TextArbicGLTest, ReverseRunLeavesShortRunsAlone) {
    CTextArbicGL shaper;
    WCHAR text[] = u"ab";
    shaper.ReverseRun(text, 1);
    EXPECT_EQ(std::u16string(text), u"ab");
    shaper.ReverseRun(text, 2);
    EXPECT_EQ(std::u16string(text), u"ba");
    shaper.ReorderRightToLeft(nullptr);
}

TEST(TextArbicGLTest, ShapingReadsNeighboursFromTheUnshapedRun) {
    // Three behs in visual order: every one must see its neighbours as letters, not as forms.
    CTextArbicGL shaper;
    // The text is the same in both directions, so only the forms can differ: final FE90 on the
    // left, medial FE92, initial FE91 on the right. Shaping that read its own output would lose
    // the joins after the first letter.
    WCHAR text[] = u"\u0628\u0628\u0628";
    shaper.ShapeRun(text, 3);
    EXPECT_EQ(Hex(text), Hex(u"\uFE90\uFE92\uFE91"));
}

// Joining is asked per side. A letter such as alef connects to the one read before it but not to
// the one after, while hamza, marks, digits, spaces and Latin letters connect on neither side.
TEST(TextArbicGLTest, JoiningClasses) {
    CTextArbicGL shaper;
    const WCHAR both[] = u"\u0628\u0640\u06CC\u0626";
    for (const WCHAR* p = both; *p; ++p) {
        EXPECT_TRUE(shaper.JoinsPrevious(p)) << std::hex << static_cast<int>(*p);
        EXPECT_TRUE(shaper.JoinsNext(p)) << std::hex << static_cast<int>(*p);
    }
    const WCHAR beforeOnly[] = u"\u0627\u0622\u062F\u0631\u0648\u0698\u0629";
    for (const WCHAR* p = beforeOnly; *p; ++p) {
        EXPECT_TRUE(shaper.JoinsPrevious(p)) << std::hex << static_cast<int>(*p);
        EXPECT_FALSE(shaper.JoinsNext(p)) << std::hex << static_cast<int>(*p);
    }
    const WCHAR neither[] = u" a\u0621\u064E\u06F1";
    for (const WCHAR* p = neither; *p; ++p) {
        EXPECT_FALSE(shaper.JoinsPrevious(p)) << std::hex << static_cast<int>(*p);
        EXPECT_FALSE(shaper.JoinsNext(p)) << std::hex << static_cast<int>(*p);
    }
}

} // namespace
