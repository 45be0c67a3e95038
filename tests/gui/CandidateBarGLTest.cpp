// The candidate bar's buttons: they mirror what the list offers, and a pick needs press and release
// on the same candidate.
#include <gtest/gtest.h>

#include "gui/CandidateBarGL.h"
#include "KeyboardTestSupport.h"

namespace {

using keyboardtest::Centre;

class CandidateBarGLTest : public ::testing::Test {
protected:
    // The pinyin table belongs to the bar, so it is filled through GetTable() once the bar is
    // initialized and before a test types its first letter.
    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        keyboardtest::AddKeyTextures(&textures);
        ASSERT_TRUE(bar.Initialize(0, nullptr, &textures));
        pinyintest::Load(&bar.GetTable());
        bar.SetPos(0.0f, 90.0f, 0.0f, FALSE);
    }

    // Presses and releases at one point. The centre is read once, before the press, so a button
    // that moves or resizes in between does not shift the release.
    void Tap(CObjectGL* button) {
        TouchPoint pt = Centre(button);
        bar.OnTouchDown(&pt);
        bar.OnTouchUp(&pt);
    }

    // Declared first, so the screen is built before the textures and the bar and destroyed after
    // them.
    GlScreen screen{800, 480};
    CTexManagerGL textures{nullptr, nullptr};
    CCandidateBarGL bar;
};

TEST_F(CandidateBarGLTest, ButtonsShowTheOfferedCharactersAndWords) {
    for (char16_t ch : std::u16string(u"bai"))
        bar.AddLetter(ch);
    EXPECT_EQ(std::u16string(bar.GetPinyin()), u"bai");
    ASSERT_TRUE(bar.GetCandidateButton(1).IsVisible());
    EXPECT_FALSE(bar.GetCandidateButton(2).IsVisible());
    EXPECT_EQ(std::u16string(bar.GetCandidateButton(1).GetCaption()), u"百");
    EXPECT_EQ(bar.GetCandidateButton(1).GetID(), u'百');
    RECT rc;
    bar.GetCandidateButton(1).GetScreenRect(rc);
    // x = -165 and y = 90 from the screen's centre, 64 pixels square.
    EXPECT_EQ(rc.left, 400 - 165 - 32);
    // Positions count upwards from the centre while screen rows count downwards, so y = 90 is
    // subtracted: 240 - 90 - 32 = 118.
    EXPECT_EQ(rc.top, 240 - 90 - 32);
    EXPECT_EQ(rc.right - rc.left, 64);

    bar.ShowContinuations(u'亮');
    bar.GetCandidateButton(0).GetScreenRect(rc);
    // Buttons take their width from the candidate: the long word stretches the button to 512
    // pixels, where a single character had 64.
    EXPECT_EQ(rc.right - rc.left, 512);
    EXPECT_EQ(bar.GetCandidateButton(0).GetID(), u'五');
    EXPECT_TRUE(bar.GetNextButton().IsVisible());
    EXPECT_FALSE(bar.GetPreviousButton().IsVisible());
}

TEST_F(CandidateBarGLTest, APickNeedsPressAndReleaseOnTheSameCandidate) {
    bar.AddLetter(u'b');
    bar.AddLetter(u'a');
    // Both centres are taken while "ba" is offered, so each point lies on a shown candidate.
    TouchPoint first = Centre(&bar.GetCandidateButton(0)), second = Centre(&bar.GetCandidateButton(1));
    bar.OnTouchDown(&first);
    bar.OnTouchUp(&second);
    EXPECT_EQ(bar.GetSelectedText(), nullptr);
    EXPECT_EQ(std::u16string(bar.GetPinyin()), u"ba");

    Tap(&bar.GetCandidateButton(1));
    EXPECT_EQ(std::u16string(bar.GetSelectedText()), pinyintest::kBa.substr(1, 1));
    // A pick uses up the typed letters, and GetPinyin() then returns null rather than an empty
    // string.
    EXPECT_EQ(bar.GetPinyin(), nullptr);
    // The selection lives until the next release.
    TouchPoint nowhere = {5, 470};
    // The point is in the screen's lower left corner, away from the candidates, so this release
    // picks nothing and only ends the old selection.
    bar.OnTouchDown(&nowhere);
    bar.OnTouchUp(&nowhere);
    EXPECT_EQ(bar.GetSelectedText(), nullptr);
}

// The letter typed before hiding must survive the tap: a hidden bar neither selects nor clears its
// input.
TEST_F(CandidateBarGLTest, AHiddenBarTakesNoTouch) {
    bar.AddLetter(u'a');
    bar.SetVisible(FALSE, FALSE);
    Tap(&bar.GetCandidateButton(0));
    EXPECT_EQ(bar.GetSelectedText(), nullptr);
    EXPECT_EQ(std::u16string(bar.GetPinyin()), u"a");
}

} // namespace
