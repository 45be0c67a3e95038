#include <gtest/gtest.h>

#include "home/SmartBarMedia.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/PostTarget.h"
#include "velmora/Clock.h"

namespace {

class SmartBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::Clock::UseManual(1000);
        bar.Create(nullptr, SMARTBAR_MEDIA, m_window.Hwnd(), nullptr);
    }
    void TearDown() override { velmora::Clock::UseReal(); }
    PostedPairs TakeShown() { return m_window.Take(WM_MSG_SMARTBAR_SHOWN); }

    PostTarget m_window;
    CSmartBarMedia bar;
};

using Posted = PostedPairs;

} // namespace

TEST_F(SmartBarTest, TellsTheUIWindowWhenItAppearsOrDisappears) {
    bar.Show(FALSE, 5000);
    EXPECT_TRUE(TakeShown().empty()) << "hiding a hidden bar";
    bar.Show(TRUE, 5000);
    bar.Show(TRUE, -1);
    EXPECT_EQ(TakeShown(), (Posted{{SMARTBAR_MEDIA, 1}})) << "showing a shown bar is no new appearance";
    bar.Show(FALSE, 5000);
    bar.Show(FALSE, 5000);
    EXPECT_EQ(TakeShown(), (Posted{{SMARTBAR_MEDIA, 0}}));
}

TEST_F(SmartBarTest, ShowingAShownBarKeepsItAlive) {
    bar.Show(TRUE, 5000);
    DWORD first = bar.GetShowTick();
    velmora::Clock::Advance(3000);
    bar.Show(TRUE, 5000);
    EXPECT_EQ(bar.GetShowTick() - first, 3000u);
    velmora::Clock::Advance(500);
    bar.Show(FALSE, 5000);
    EXPECT_EQ(bar.GetShowTick() - first, 3000u) << "hiding leaves the tick";
}
