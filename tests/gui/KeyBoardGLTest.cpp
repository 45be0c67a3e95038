// The on-screen keyboard: typing on each page, the maximum length, BACK, the page cycle, the
// Turkish layout, pinyin through the candidate bar, and the blinking cursor.
#include <gtest/gtest.h>

#include "KeyboardTestSupport.h"
#include "TestControls.h"

namespace {

using keyboardtest::Centre;

class KeyBoardGLTest : public keyboardtest::KeyboardFixture {};

TEST_F(KeyBoardGLTest, TypesCapitalsLowerCaseDigitsAndSymbols) {
    // The keyboard starts on the page of capitals, where these keys can be found.
    Type(u"HI");
    TapSlot(CKeyBoardGL::SLOT_SPACE);
    TapSlot(CKeyBoardGL::SLOT_CAP);
    EXPECT_EQ(keyboard.GetInputType(), KEYBOARD_ENGLISH_LOWER);
    Type(u"ab42");
    TapSlot(CKeyBoardGL::SLOT_TYPE);
    EXPECT_EQ(keyboard.GetInputType(), KEYBOARD_SYMBOLS);
    // The symbols page has no letter keys, so a search for one gives null.
    EXPECT_EQ(keyboard.FindKey(u'a'), nullptr);
    Type(u"!~");
    EXPECT_EQ(Text(), u"HI ab42!~");
}

TEST_F(KeyBoardGLTest, AtTheMaximumLengthOnlyBackChangesTheText) {
    struct Page {
        int type;
        std::u16string keys;
    } pages[] = {
        {KEYBOARD_ENGLISH_CAPITALS, u"Q5"},
        {KEYBOARD_SYMBOLS, u"#"},
        {KEYBOARD_PINYIN, u"ba"},
        {KEYBOARD_TURKISH_LOWER, u"\u011Fi"},
    };
    for (const Page& page : pages) {
        // The same keyboard serves every page, so the text has to be filled up again after the
        // BACK that ended the round before.
        keyboard.SetText(u"abc");
        keyboard.SetInputType(page.type);
        keyboard.SetMaxLength(3);
        Type(page.keys);
        TapSlot(CKeyBoardGL::SLOT_SPACE);
        EXPECT_EQ(Text(), u"abc") << page.type;
        // Pinyin letters are refused as well when the text is full, although they would go to the
        // candidate bar and not straight into the text.
        EXPECT_EQ(keyboard.GetCandidateBar().GetPinyin(), nullptr) << page.type;
        TapSlot(CKeyBoardGL::SLOT_BACK);
        EXPECT_EQ(Text(), u"ab") << page.type;
    }
}

// A picked candidate used to be appended whole, past the maximum length.
TEST_F(KeyBoardGLTest, APickedCandidateIsCutToTheMaximumLength) {
    keyboard.SetInputType(KEYBOARD_PINYIN);
    keyboard.SetText(u"abc");
    keyboard.SetMaxLength(5);
    // Three of five places are taken, so the first pick fits.
    Type(u"ba");
    TapCandidate(0);
    EXPECT_EQ(Text(), u"abc八");
    // Fills the bar without typing pinyin. One place is left, so the pick can add a single
    // character.
    keyboard.GetCandidateBar().ShowContinuations(u'亮');
    TapCandidate(0);
    EXPECT_EQ(Text(), u"abc八一");
    // The text is full by now, and a further pick must leave it unchanged.
    keyboard.GetCandidateBar().ShowContinuations(u'八');
    TapCandidate(0);
    EXPECT_EQ(Text(), u"abc八一");
}

// GetText used to hand an empty text to the host as null.
TEST_F(KeyBoardGLTest, AnEmptyTextIsHandedOutAsAnEmptyString) {
    // Empty text is reached in three ways here: never set, set from null, and emptied with BACK.
    ASSERT_NE(keyboard.GetText(), nullptr);
    keyboard.SetText(nullptr);
    ASSERT_NE(keyboard.GetText(), nullptr);
    EXPECT_EQ(Text(), u"");
    keyboard.SetText(u"A");
    TapSlot(CKeyBoardGL::SLOT_BACK);
    ASSERT_NE(keyboard.GetText(), nullptr);
    EXPECT_EQ(Text(), u"");
}

TEST_F(KeyBoardGLTest, AKeyTypesOnlyWhenPressAndReleaseAreBothOnIt) {
    TouchPoint a = Centre(keyboard.FindKey(u'A')), s = Centre(keyboard.FindKey(u'S'));
    // Neither sliding from A to S nor from S to A types either letter; the third pair, down and up
    // on A, does.
    keyboard.OnTouchDown(&a);
    keyboard.OnTouchUp(&s);
    keyboard.OnTouchDown(&s);
    keyboard.OnTouchUp(&a);
    EXPECT_EQ(Text(), u"");
    keyboard.OnTouchDown(&a);
    keyboard.OnTouchUp(&a);
    EXPECT_EQ(Text(), u"A");
}

TEST_F(KeyBoardGLTest, AShortTapOnBackDeletesOneCharacterAHeldBackOnePerFrame) {
    keyboard.SetText(u"abcdefgh");
    TapSlot(CKeyBoardGL::SLOT_BACK);
    EXPECT_EQ(Text(), u"abcdefg");

    TouchPoint back = Centre(keyboard.GetKey(CKeyBoardGL::SLOT_BACK));
    // The press by itself deletes nothing; a short tap acts on the release, as TapSlot showed
    // above.
    keyboard.OnTouchDown(&back);
    Frame();
    // While a key is held the keyboard does not report itself ready.
    EXPECT_FALSE(keyboard.IsReady());
    EXPECT_EQ(Text(), u"abcdefg");
    // The tests move the clock themselves. Once BACK has been held for 601 ms, each drawn frame
    // takes one character: three frames turn abcdefg into abcd.
    velmora::Clock::Advance(601);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Text(), u"abcd");
    // The release after repeating must not delete one more.
    keyboard.OnTouchUp(&back);
    EXPECT_EQ(Text(), u"abcd");
}

TEST_F(KeyBoardGLTest, BackTakesPinyinLettersBeforeText) {
    keyboard.SetText(u"你");
    keyboard.SetInputType(KEYBOARD_PINYIN);
    Type(u"bai");
    // The letters being composed are shown after the text in the edit line, while the candidate
    // bar keeps them.
    EXPECT_EQ(std::u16string(keyboard.GetEditLine().GetBuffer()), u"你bai");
    for (const char16_t* pinyin : {u"ba", u"b"}) {
        TapSlot(CKeyBoardGL::SLOT_BACK);
        EXPECT_EQ(std::u16string(keyboard.GetCandidateBar().GetPinyin()), pinyin);
    }
    TapSlot(CKeyBoardGL::SLOT_BACK);
    // With the last letter gone the pinyin is null, not an empty string, and the next BACK reaches
    // the text.
    EXPECT_EQ(keyboard.GetCandidateBar().GetPinyin(), nullptr);
    EXPECT_EQ(Text(), u"你");
    TapSlot(CKeyBoardGL::SLOT_BACK);
    EXPECT_EQ(Text(), u"");
}

TEST_F(KeyBoardGLTest, TheTypeKeyCyclesThePages) {
    // The order of the steps matters. From the symbols page the key goes back to a Turkish page if
    // the symbols were entered from one, and otherwise on to pinyin, so each step that starts from
    // the symbols relies on the step before it.
    struct Step {
        int from;
        int to;
        const char16_t* caption;
    } steps[] = {
        {KEYBOARD_ENGLISH_LOWER, KEYBOARD_SYMBOLS, u"!@#"},
        {KEYBOARD_SYMBOLS, KEYBOARD_PINYIN, u"CH"},
        {KEYBOARD_PINYIN, KEYBOARD_ENGLISH_CAPITALS, u"EN"},
        {KEYBOARD_TURKISH_CAPITALS, KEYBOARD_SYMBOLS, u"!@#"},
        {KEYBOARD_SYMBOLS, KEYBOARD_TURKISH_CAPITALS, u"ABC"},
        {KEYBOARD_TURKISH_LOWER, KEYBOARD_SYMBOLS, u"!@#"},
        {KEYBOARD_SYMBOLS, KEYBOARD_TURKISH_LOWER, u"ABC"},
    };
    keyboard.SetInputType(KEYBOARD_ENGLISH_LOWER);
    for (const Step& step : steps) {
        // Setting the page only when it differs leaves the keyboard on the symbols page as the
        // last tap reached it.
        if (keyboard.GetInputType() != step.from)
            keyboard.SetInputType(step.from);
        TapSlot(CKeyBoardGL::SLOT_TYPE);
        EXPECT_EQ(keyboard.GetInputType(), step.to) << step.from;
        EXPECT_EQ(Caption(CKeyBoardGL::SLOT_TYPE), step.caption) << step.from;
    }
    keyboard.SetInputType(KEYBOARD_PINYIN);
    TapSlot(CKeyBoardGL::SLOT_TYPE);
    // Leaving pinyin leads to capitals, though the test began on the lower-case page.
    EXPECT_TRUE(keyboard.IsCapitals());
    EXPECT_NE(keyboard.FindKey(u'Q'), nullptr);
}

TEST_F(KeyBoardGLTest, AnUnknownTypeHidesCapAndKeepsCaptionsAndCase) {
    keyboard.SetInputType(KEYBOARD_ENGLISH_LOWER);
    keyboard.SetInputType(3);
    // Type 3 is reported as capitals, but the captions below still show the lower case of the page
    // before.
    EXPECT_EQ(keyboard.GetInputType(), KEYBOARD_ENGLISH_CAPITALS);
    EXPECT_FALSE(keyboard.GetKey(CKeyBoardGL::SLOT_CAP)->IsVisible());
    EXPECT_EQ(Caption('Q'), u"q");
    EXPECT_EQ(Caption(CKeyBoardGL::SLOT_TYPE), u"EN");
}

std::u16string TurkishCaptions(const CKeyBoardGL& keyboard) {
    std::u16string out;
    for (int slot = CKeyBoardGL::SLOT_TURKISH_FIRST; slot < CKeyBoardGL::SLOT_TURKISH_FIRST + 6; ++slot)
        out += keyboard.GetKey(slot)->GetCaption();
    return out + keyboard.GetKey('I')->GetCaption();
}

TEST_F(KeyBoardGLTest, TurkishPagesSwitchCaseWithTheirOwnLetters) {
    keyboard.SetInputType(KEYBOARD_TURKISH_LOWER);
    EXPECT_EQ(TurkishCaptions(keyboard), u"ğüşiöçı");
    EXPECT_EQ(Caption(CKeyBoardGL::SLOT_OK), u"TAMAM");
    EXPECT_EQ(Caption(CKeyBoardGL::SLOT_BACK), u"GERİ");
    // Kept to show that a change of case does not move the keys.
    float pX = keyboard.GetKey('P')->GetPosX();
    keyboard.SetInputType(KEYBOARD_TURKISH_CAPITALS);
    EXPECT_EQ(TurkishCaptions(keyboard), u"ĞÜŞİÖÇI");
    EXPECT_FLOAT_EQ(keyboard.GetKey('P')->GetPosX(), pX);
    Type(u"İI");
    TapSlot(CKeyBoardGL::SLOT_CAP);
    Type(u"ıi");
    EXPECT_EQ(Text(), u"İIıi");
}

// The six Turkish keys used to change case by arithmetic on what they showed: back from an English
// page through the symbols they turned into other characters.
TEST_F(KeyBoardGLTest, TurkishKeysKeepTheirLettersAfterAnEnglishDetour) {
    keyboard.SetInputType(KEYBOARD_TURKISH_CAPITALS);
    keyboard.SetInputType(KEYBOARD_ENGLISH_LOWER);
    EXPECT_EQ(Caption('I'), u"i");
    keyboard.SetInputType(KEYBOARD_SYMBOLS);
    keyboard.SetInputType(KEYBOARD_TURKISH_CAPITALS);
    EXPECT_EQ(TurkishCaptions(keyboard), u"ĞÜŞİÖÇI");
    keyboard.SetInputType(KEYBOARD_ENGLISH_CAPITALS);
    keyboard.SetInputType(KEYBOARD_SYMBOLS);
    keyboard.SetInputType(KEYBOARD_TURKISH_LOWER);
    EXPECT_EQ(TurkishCaptions(keyboard), u"ğüşiöçı");
}

TEST_F(KeyBoardGLTest, PinyinPicksAreAppendedAndLeadToContinuations) {
    keyboard.SetInputType(KEYBOARD_PINYIN);
    Type(u"ba");
    CCandidateBarGL& bar = keyboard.GetCandidateBar();
    // Button 7 is the last of the eight on a page, and the next button shows that there are more.
    EXPECT_TRUE(bar.GetCandidateButton(7).IsVisible());
    EXPECT_TRUE(bar.GetNextButton().IsVisible());
    Tap(&bar.GetNextButton());
    // The second page of eight starts with the candidate at index 8.
    EXPECT_EQ(std::u16string(bar.GetCandidateButton(0).GetCaption()), pinyintest::kBa.substr(8, 1));
    Tap(&bar.GetPreviousButton());
    TapCandidate(0);
    EXPECT_EQ(Text(), u"八");
    // A pick uses up the pinyin, and the bar then offers characters that can follow the one
    // picked.
    EXPECT_EQ(bar.GetPinyin(), nullptr);
    TapCandidate(1);
    EXPECT_EQ(Text(), u"八十");
    // The continuations now belong to 十, the character picked last, and no longer to 八.
    EXPECT_EQ(std::u16string(bar.GetCandidateButton(0).GetCaption()), u"分");
    // Entering the pinyin page again starts with an empty bar.
    Type(u"sh");
    keyboard.SetInputType(KEYBOARD_ENGLISH_CAPITALS);
    keyboard.SetInputType(KEYBOARD_PINYIN);
    EXPECT_EQ(bar.GetPinyin(), nullptr);
}

TEST_F(KeyBoardGLTest, TheCursorBlinksEveryHalfSecondOfDrawnFrames) {
    keyboard.SetText(u"ab");
    struct Step {
        int advanceMs;
        const char16_t* line;
    } steps[] = {{0, u"ab"}, {490, u"ab"}, {1, u"ab_"}, {490, u"ab_"}, {1, u"ab"}};
    // The cursor holds for 490 ms of advanced time and flips one millisecond later: it appears at
    // 491 in all and goes again at 982.
    for (const Step& step : steps) {
        velmora::Clock::Advance(step.advanceMs);
        Frame();
        EXPECT_EQ(std::u16string(keyboard.GetEditLine().GetBuffer()), step.line) << step.advanceMs;
    }
}

TEST_F(KeyBoardGLTest, OkAndCloseAreFoundByTheirHitTests) {
    TouchPoint ok = Centre(keyboard.GetKey(CKeyBoardGL::SLOT_OK));
    TouchPoint close = Centre(keyboard.GetKey(CKeyBoardGL::SLOT_CLOSE));
    EXPECT_TRUE(keyboard.HitTestOK(&ok));
    EXPECT_FALSE(keyboard.HitTestOK(&close));
    EXPECT_TRUE(keyboard.HitTestClose(&close));
    keyboard.SetText(u"x");
    keyboard.OnTouchDown(&ok);
    // The release on OK is taken, but it types nothing.
    EXPECT_TRUE(keyboard.OnTouchUp(&ok));
    EXPECT_EQ(Text(), u"x");
}

} // namespace

// The keyboard dims what it covers while it shows, and opens by turning up from a fifth of its size.
TEST(KeyBoardGLShowTest, ShowingDimsTheParentAndOpensAnimated) {
    GlScreen screen{800, 480};
    ASSERT_TRUE(screen.IsReady());
    // Declared before the controls that use them, so the textures are destroyed after the
    // keyboard.
    CTexManagerGL textures{nullptr, nullptr};
    keyboardtest::AddKeyTextures(&textures);
    CQuadControl host;
    host.SetSizeWH(800, 480, FALSE);
    CKeyBoardGL keyboard;
    KeyboardStyle style = {800, 480, 79, 242, {1, 1, 1, 1}, {1, 1, 1, 1}};
    keyboard.Initialize(0, &host, &style, &textures, nullptr);

    keyboard.SetVisible(TRUE, TRUE);
    // The parent is dimmed at once, and the keyboard stands in its starting pose before any frame
    // is drawn.
    EXPECT_FLOAT_EQ(host.GetAlpha(), 0.4f);
    TransformGL tf;
    keyboard.GetTransform(tf);
    EXPECT_FLOAT_EQ(tf.fScaleX, 0.2f);
    EXPECT_FLOAT_EQ(tf.fRotateX, -180.0f);
    EXPECT_FLOAT_EQ(keyboard.GetAlpha(), 0.2f);
    // The limit of 40 frames makes an opening that never ends fail the checks below instead of
    // hanging the test.
    for (int frame = 0; frame < 40 && !keyboard.IsReady(); ++frame) {
        screen.BeginFrame();
        keyboard.Render();
    }
    keyboard.GetTransform(tf);
    EXPECT_FLOAT_EQ(tf.fScaleX, 1.0f);
    EXPECT_FLOAT_EQ(tf.fRotateX, 0.0f);
    EXPECT_FLOAT_EQ(keyboard.GetAlpha(), 1.0f);

    // Hiding without animation gives the parent its full alpha back at once.
    keyboard.SetVisible(FALSE, FALSE);
    EXPECT_FLOAT_EQ(host.GetAlpha(), 1.0f);
    // The key still has a place on the screen, but a hidden keyboard must refuse both the press
    // and the release.
    TouchPoint ok = keyboardtest::Centre(keyboard.GetKey(CKeyBoardGL::SLOT_OK));
    EXPECT_FALSE(keyboard.OnTouchDown(&ok));
    EXPECT_FALSE(keyboard.OnTouchUp(&ok));
}
