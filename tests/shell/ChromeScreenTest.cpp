// The shell chrome on the headless screen: the status bar's clock in 12-hour mode, the idle clock it
// opens, and a smart bar that reaches the screen while the render thread is suspended.
#include <array>

#include "home/PanelIdle.h"
#include "home/SmartBarVolume.h"
#include "home/StatusBarEx.h"
#include "RenderControllerFixture.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "velmora/FrameCapture.h"
#include "velmora/Overlays.h"

namespace {

class ChromeScreen : public RenderControllerFixture {
protected:
    static int Lit(const velmora::CapturedFrame& f, RECT rc) {
        int n = 0;
        for (int y = rc.top; y < rc.bottom && y < f.height; ++y)
            for (int x = rc.left; x < rc.right && x < f.width; ++x) {
                const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
                n += p[0] > 150 && p[1] > 150 && p[2] > 150;
            }
        return n;
    }
    static int NonBlack(const velmora::CapturedFrame& f, RECT rc) {
        int n = 0;
        for (int y = rc.top; y < rc.bottom && y < f.height; ++y)
            for (int x = rc.left; x < rc.right && x < f.width; ++x) {
                const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
                n += p[0] > 40 || p[1] > 40 || p[2] > 40;
            }
        return n;
    }
    static velmora::CapturedFrame Screen() {
        velmora::CapturedFrame screen;
        velmora::ComposeScreen(&screen);
        return screen;
    }
    void Frame() {
        velmora::RequestFrameCapture(true);
        gui->RenderFrame();
        velmora::RequestFrameCapture(false);
    }
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_MSG_SWITCH_PAGE) {
                delete reinterpret_cast<SwitchPageRequest*>(msg.lParam);
                continue;
            }
            DispatchMessage(&msg);
        }
    }
};

} // namespace

TEST_F(ChromeScreen, TwelveHourClockMovesLeftAndShowsAmPm) {
    panel.SetShowStatusBar(TRUE);
    gui->GetStatusBar()->SetTimeMode(0);
    Frame();
    const RECT leftOfTheClock = {690, 0, 718, 40}, amPm = {770, 0, 800, 40};
    int before = Lit(Screen(), leftOfTheClock);
    gui->GetAppConfig()->GetData().idTimeMode = 1;
    gui->GetStatusBar()->SetTimeMode(1);
    velmora::Clock::Advance(1500); // the caption is rebuilt at most once a second
    Frame();
    velmora::CapturedFrame screen = Screen();
    EXPECT_GT(Lit(screen, leftOfTheClock), before + 20) << "the clock moved left";
    EXPECT_GT(Lit(screen, amPm), 10) << "AM or PM beside it";
}

TEST_F(ChromeScreen, TheDigitalIdleClockShowsTimeDateAndWeekday) {
    ASSERT_TRUE(gui->OnPanelChange(0x100000, 2, 0, nullptr, 0));
    ASSERT_NE(dynamic_cast<CPanelIdle*>(gui->GetCurPanel()), nullptr);
    for (int i = 0; i < 30; ++i) {
        velmora::Clock::Advance(50);
        Frame();
    }
    velmora::CapturedFrame screen = Screen();
    EXPECT_GT(NonBlack(screen, RECT{250, 60, 550, 220}), 200) << "the big time";
    EXPECT_GT(NonBlack(screen, RECT{250, 280, 550, 400}), 50) << "the weekday and the date";
    EXPECT_EQ(NonBlack(screen, RECT{700, 0, 800, 40}), 0) << "no status bar";
}

TEST_F(ChromeScreen, ABarReachesTheScreenWhileTheRenderThreadIsSuspended) {
    Frame();
    gui->SuspendUI();
    uint64_t frames = velmora::PresentedFrameCount();
    CSmartBarVolume* volume = nullptr;
    for (CSmartBar* bar : gui->GetSmartBars())
        if (bar->GetIndex() == SMARTBAR_VOLUME)
            volume = static_cast<CSmartBarVolume*>(bar);
    ASSERT_NE(volume, nullptr);
    volume->SetVolume(20, 0);
    ASSERT_TRUE(volume->Show(TRUE, 4000));
    velmora::Clock::Advance(60);
    Pump();
    EXPECT_GT(NonBlack(Screen(), RECT{272, 150, 528, 230}), 20) << "the number, drawn by the bar alone";
    EXPECT_EQ(velmora::PresentedFrameCount(), frames) << "no GL frame drew it";
    gui->ResumeUI();
}
