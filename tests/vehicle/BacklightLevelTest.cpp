#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DeviceTestRoot.h"
#include "fixtures/TestWindowClass.h"
#include "vehicle/BacklightLevel.h"

namespace {

std::vector<WPARAM> g_notified;

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kBacklightChangedMessage)
        g_notified.push_back(wParam);
    return DefWindowProc(hWnd, message, wParam, lParam);
}

class BacklightLevelTest : public DeviceTestRoot {
protected:
    void SetUp() override {
        DeviceTestRoot::SetUp();
        g_notified.clear();
        // The level module is the process's: a level no test sets, applied without notice, leaves no
        // earlier test's level standing as the last applied one.
        SetBacklightLevel(kUnusedLevel, TRUE, FALSE);
        m_levelsBefore = BacklightDriver().Levels().size();
        ASSERT_NE(m_class.Register(RecordingProc, u"BacklightTestWindow"), 0);
        m_window =
            CreateWindow(u"BacklightTestWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        SetBacklightNotifyWindow(m_window);
    }
    void TearDown() override {
        SetBacklightNotifyWindow(nullptr);
        DestroyWindow(m_window);
        DeviceTestRoot::TearDown();
    }
    // The levels the driver was told since SetUp.
    std::vector<DWORD> Levels() {
        std::vector<DWORD> all = BacklightDriver().Levels();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(m_levelsBefore, all.size())), all.end()};
    }

    static constexpr int kUnusedLevel = 99;
    size_t m_levelsBefore = 0;

    velmora::test::TestWindowClass m_class;
    HWND m_window = nullptr;
};

} // namespace

TEST_F(BacklightLevelTest, TheNotifiedLevelIsSetOnceUnlessForced) {
    SetBacklightLevel(5, FALSE, TRUE);
    SetBacklightLevel(5, FALSE, TRUE);
    EXPECT_EQ(Levels(), (std::vector<DWORD>{5}));
    SetBacklightLevel(5, TRUE, TRUE);
    EXPECT_EQ(Levels(), (std::vector<DWORD>{5, 5}));
    EXPECT_EQ(g_notified, (std::vector<WPARAM>{5, 5}));
}

TEST_F(BacklightLevelTest, AnUnnotifiedLevelKeepsTheLastNotifiedOne) {
    SetBacklightLevel(7, FALSE, TRUE);
    SetBacklightLevel(5, FALSE, FALSE);
    EXPECT_EQ(Levels(), (std::vector<DWORD>{7, 5}));
    EXPECT_EQ(g_notified, (std::vector<WPARAM>{7}));
    // 7 was the last notified, but the screen is at 5 now: going back to 7 must reach the driver.
    SetBacklightLevel(7, FALSE, TRUE);
    EXPECT_EQ(Levels(), (std::vector<DWORD>{7, 5, 7}));
    EXPECT_EQ(g_notified, (std::vector<WPARAM>{7, 7}));
    // 5 again with notice: 7 was the last notified, so it applies.
    SetBacklightLevel(5, FALSE, TRUE);
    EXPECT_EQ(Levels(), (std::vector<DWORD>{7, 5, 7, 5}));
}

TEST_F(BacklightLevelTest, ARefusedLevelIsLoggedAndAppliesNextTime) {
    BacklightDriver().FailSets(true);
    TakeLog();
    SetBacklightLevel(30, FALSE, TRUE);
    EXPECT_NE(TakeLog().find("Failed DeviceIoControl IOCTL_BACKLIGHT_SET -- error = 0x15\r\n"),
              std::string::npos);
    EXPECT_TRUE(g_notified.empty());
    BacklightDriver().FailSets(false);
    SetBacklightLevel(30, FALSE, TRUE);
    EXPECT_EQ(Levels(), (std::vector<DWORD>{30}));
    EXPECT_EQ(g_notified, (std::vector<WPARAM>{30}));
}

// The device, once open, is held for the rest of the process: only a process's first opening can miss.
class BacklightFirstOpenTest : public DeviceTestRoot {};

TEST_F(BacklightFirstOpenTest, AMissingDriverIsOpenedAtALaterCall) {
    int opens = BacklightDriver().Opens();
    if (opens > 0)
        GTEST_SKIP() << "an earlier test of this process opened the backlight device";
    velmora::DeviceManager::Unregister(u"bkl1:");
    SetBacklightLevel(20, FALSE, TRUE);
    // The process's own driver comes back, for the tests after this one.
    ASSERT_TRUE(velmora::DeviceManager::Register(u"bkl1:", m_drivers->backlight));
    EXPECT_EQ(BacklightDriver().Opens(), 0);
    size_t before = BacklightDriver().Levels().size();
    SetBacklightLevel(20, FALSE, TRUE);
    SetBacklightLevel(0, FALSE, FALSE);
    std::vector<DWORD> levels = BacklightDriver().Levels();
    EXPECT_EQ(std::vector<DWORD>(levels.begin() + static_cast<std::ptrdiff_t>(before), levels.end()),
              (std::vector<DWORD>{20, 0}));
    EXPECT_EQ(BacklightDriver().Opens(), 1);
}
