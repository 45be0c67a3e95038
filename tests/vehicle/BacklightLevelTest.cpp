#include <gtest/gtest.h>

#include <vector>

#include "DeviceTestRoot.h"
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
        WNDCLASS wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = u"BacklightTestWindow";
        ASSERT_NE(RegisterClass(&wc), 0);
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
    std::vector<DWORD> Levels() { return BacklightDriver().Levels(); }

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

TEST_F(BacklightLevelTest, AMissingDriverIsOpenedAtALaterCall) {
    velmora::DeviceManager::Unregister(u"bkl1:");
    SetBacklightLevel(20, FALSE, TRUE);
    EXPECT_TRUE(g_notified.empty());
    auto driver = std::make_shared<velmora::sim::BacklightDriver>();
    ASSERT_TRUE(velmora::DeviceManager::Register(u"bkl1:", driver));
    SetBacklightLevel(20, FALSE, TRUE);
    EXPECT_EQ(driver->Levels(), (std::vector<DWORD>{20}));
    SetBacklightLevel(0, FALSE, FALSE);
    EXPECT_EQ(driver->Levels(), (std::vector<DWORD>{20, 0}));
    EXPECT_EQ(driver->Opens(), 1);
}
