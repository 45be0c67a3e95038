// The MHL panel over the "MHL1:" driver and the video window: the driver opened by the first frame,
// the input started on entry and stopped on leaving, and the notifications that start the video
// full screen, stop it, or change nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/AppConfig.h"
#include "gui/GlScreen.h"
#include "gui/TexManagerGL.h"
#include "projection/PanelMHL.h"
#include "vehicle/DeviceTestRoot.h"
#include "vehicle/VideoWindow.h"
#include "velmora/Clock.h"
#include "velmora/Overlays.h"
#include "velmora/VideoInput.h"

namespace {

using velmora::sim::MhlDriver;

// Composes the whole screen and returns one pixel as 0xRRGGBB from its RGBA bytes. The point must
// lie on the screen, since the index is not checked.
DWORD ScreenPixel(int x, int y) {
    velmora::CapturedFrame screen;
    velmora::ComposeScreen(&screen);
    const uint8_t* p = &screen.rgba[(static_cast<size_t>(y) * screen.width + x) * 4];
    return DWORD{p[0]} << 16 | DWORD{p[1]} << 8 | p[2];
}

class PanelMHLTest : public DeviceTestRoot {
protected:
    void SetUp() override {
        DeviceTestRoot::SetUp();
        ASSERT_TRUE(screen.IsReady());
        // The window's sleeps pass at once: the clock moves on while the test's thread sleeps.
        velmora::Clock::UseManual(1000);
        // About 10 ms of manual time pass for each real millisecond, so a sleep on the manual
        // clock ends without the test's thread having to advance it.
        ticker = std::thread([this] {
            while (!stop) {
                velmora::Clock::Advance(10);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        velmora::SetVideoSignal(true);
        Mhl().ClearControls();
        config = std::make_unique<CAppConfig>();
        video = std::make_unique<CVideoWindow>();
        WNDCLASS wc = {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = u"MHL_TEST_PARENT";
        // The result is not checked: for a later test in the same process the class already exists
        // and the call fails, but the window can still be created.
        RegisterClass(&wc);
        parent = CreateWindowEx(0, u"MHL_TEST_PARENT", u"parent", WS_POPUP, 0, 0, 800, 480, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_TRUE(video->Create(nullptr, config.get(), parent));
        panel.Initialize(0x80000, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        panel.SetOwnerPanel(video.get());
    }
    void TearDown() override {
        // The window was given pointers to the config and the parent, so it goes before both. The
        // ticker still runs here, which lets sleeps during closing end.
        video.reset();
        config.reset();
        DestroyWindow(parent);
        stop = true;
        // The flag must be set first or the join would wait for ever, and the thread must be
        // joined before the fixture destroys it.
        ticker.join();
        velmora::Clock::UseReal();
        // The selected source outlives the fixture, so the next test gets the camera back.
        velmora::SelectVideoSource(velmora::VideoSource::Camera);
        DeviceTestRoot::TearDown();
    }
    MhlDriver& Mhl() { return *m_drivers->mhl; }
    void Draw() {
        screen.BeginFrame();
        panel.Render();
    }

    GlScreen screen{800, 480};
    CTexManagerGL textures{nullptr, nullptr};
    std::atomic<bool> stop{false};
    std::thread ticker;
    std::unique_ptr<CAppConfig> config;
    HWND parent = nullptr;
    std::unique_ptr<CVideoWindow> video;
    CPanelMHL panel;
};

TEST_F(PanelMHLTest, AConnectedReceiverStartsTheVideoFullScreenAndOtherStatusesStopIt) {
    Draw();
    // A single frame both opens the driver and starts the input, before the panel is entered.
    EXPECT_EQ(Mhl().Controls(), (std::vector<DWORD>{MhlDriver::kOpened, MhlDriver::kStartInput}));
    panel.OnEnterPanel(0, 0, nullptr);
    EXPECT_EQ(video->GetWindowMode(), 0);
    // The upper word 1 marks the driver's notification and the lower word is the status, 10 for
    // connected. The same layout with 2 above is ignored below.
    panel.OnMHLNotify(1u << 16 | 10);
    Draw();
    ASSERT_TRUE(video->IsRunning());
    EXPECT_EQ(video->GetInputType(), 4);
    // Full screen, the MHL receiver's mark in the top right corner.
    EXPECT_EQ(ScreenPixel(800 - 3, 2), 0x808080u);
    // Eight bars across 800 pixels are 100 wide, so x = 500 + 20 = 520 falls inside bar 5, well
    // clear of its edges.
    EXPECT_EQ(ScreenPixel(800 * 5 / 8 + 20, 240), velmora::kVideoBarColours[5]);

    panel.OnMHLNotify(2u << 16 | 4); // not the driver's: nothing changes
    EXPECT_EQ(panel.GetConnectStatus(), 10);
    EXPECT_TRUE(video->IsRunning());
    panel.OnMHLNotify(1u << 16 | 4);
    EXPECT_EQ(panel.GetConnectStatus(), 4);
    EXPECT_FALSE(video->IsRunning());
    EXPECT_EQ(velmora::ShownOverlayCount(), 0u);
}

TEST_F(PanelMHLTest, LeavingStopsTheInputAndTheVideoAndEnteringStartsTheInputAgain) {
    Draw();
    panel.OnEnterPanel(0, 0, nullptr);
    panel.OnMHLNotify(1u << 16 | 10);
    Draw();
    ASSERT_TRUE(video->IsRunning());
    EXPECT_EQ(velmora::SelectedVideoSource(), velmora::VideoSource::Mhl);
    Mhl().ClearControls();
    panel.OnQuitPanel(0, 0, nullptr);
    EXPECT_FALSE(video->IsRunning());
    EXPECT_EQ(Mhl().Controls(), std::vector<DWORD>{MhlDriver::kStopInput});
    EXPECT_EQ(velmora::SelectedVideoSource(), velmora::VideoSource::Camera);
    Mhl().ClearControls();
    panel.OnEnterPanel(0, 0, nullptr);
    // Entering again sends the start alone; no second open appears, so the driver stayed open
    // while the panel was left.
    EXPECT_EQ(Mhl().Controls(), std::vector<DWORD>{MhlDriver::kStartInput});
}

} // namespace
