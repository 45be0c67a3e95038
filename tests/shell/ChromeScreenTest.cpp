// The shell chrome on the headless screen: the status bar's clock in 12-hour mode, the idle clock it
// opens, and a smart bar that reaches the screen while the render thread is suspended.
#include <array>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "gui/SkinFileWriter.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarPhone.h"
#include "vehicle/KeyManager.h"
#include "vehicle/TouchManager.h"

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

// Draws the controller's chrome without a display and judges it by counting pixels in fixed
// rectangles of the composed screen. A frame has to be rendered with capture on before the screen
// is composed, except where a bar draws by itself. Touch tests go the other way: they feed raw
// records or pointer messages in and read the key or page requests from the UI window's queue. The
// page requests are heap objects owned by whoever takes the message, so each reader deletes them.
class ChromeScreen : public RenderControllerFixture {
protected:
    // The phone bar's skin: answer and hang-up keys of 100 x 80.
    void BeforeStart() override {
        // The directory must exist before the stream opens, because ofstream does not create one.
        // The hook runs ahead of the controller's start, so the skin is there when it is looked
        // for.
        std::filesystem::create_directories(m_root / "ResidentFlash" / "VelmoraUI" / "Skins");
        CSkinFileWriter writer;
        // 100 * 80 pixels of 4 bytes are 32000 bytes, all 0xFF: opaque white, shared by the four
        // records.
        std::vector<BYTE> pixels(100 * 80 * 4, 0xFF);
        for (int id : {61, 62, 63, 64})
            writer.AddRecord(id, 4, 100, 80, pixels.data(), pixels.size());
        std::vector<BYTE> bytes = writer.GetBytes();
        std::ofstream(m_root / "ResidentFlash" / "VelmoraUI" / "Skins" / "Skin_phone.skn", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Counts pixels whose red, green and blue are all above 150, which picks out light text. Right
    // and bottom are cut to the frame; left and top must not be negative.
    static int Lit(const velmora::CapturedFrame& f, RECT rc) {
        int n = 0;
        for (int y = rc.top; y < rc.bottom && y < f.height; ++y)
            for (int x = rc.left; x < rc.right && x < f.width; ++x) {
                const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
                n += p[0] > 150 && p[1] > 150 && p[2] > 150;
            }
        return n;
    }
    // One channel above 40 is enough here, so coloured and dim drawing counts too; the limit
    // ignores nearly black noise.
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
    // Capture is on for this single frame, so the composed screen reflects the state at the call.
    void Frame() {
        velmora::RequestFrameCapture(true);
        gui->RenderFrame();
        velmora::RequestFrameCapture(false);
    }
    // A page request is deleted instead of dispatched: the page must not change under the test,
    // and the request would otherwise leak.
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
    // The 24-hour clock sets the baseline, so the test asks for growth and does not rely on the
    // strip being black before.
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
    // Thirty frames of 50 ms move the clock on by 1.5 s, so the page is judged after it has had
    // time to settle and not on its first frame.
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
    // Counted after the suspension, so any frame presented from here on would break the equality
    // at the end.
    uint64_t frames = velmora::PresentedFrameCount();
    CSmartBarVolume* volume = nullptr;
    for (CSmartBar* bar : gui->GetSmartBars())
        if (bar->GetIndex() == SMARTBAR_VOLUME)
            volume = static_cast<CSmartBarVolume*>(bar);
    ASSERT_NE(volume, nullptr);
    volume->SetVolume(20, 0);
    ASSERT_TRUE(volume->Show(TRUE, 4000));
    // Lets the bar's short timers fall due; the pump then dispatches them, and the bar draws
    // without the render thread.
    velmora::Clock::Advance(60);
    Pump();
    EXPECT_GT(NonBlack(Screen(), RECT{272, 150, 528, 230}), 20) << "the number, drawn by the bar alone";
    EXPECT_EQ(velmora::PresentedFrameCount(), frames) << "no GL frame drew it";
    gui->ResumeUI();
}

namespace {

// The status byte is the driver's code: '/' for a press, '.' for a move and ' ' for a release, as
// the sequences below use it.
TouchMsg RawRecord(BYTE status, LONG x, LONG y) {
    TouchMsg msg = {};
    msg.status = status;
    msg.channel = 1;
    msg.x = x;
    msg.y = y;
    return msg;
}

} // namespace

// The touch driver's records reach the shown bars through the controller: the phone bar's answer key
// and the media bar's previous key, cancelled when the finger slides off.
TEST_F(ChromeScreen, RawTouchesPressTheBarsKeys) {
    // Static, so the table outlives the call that registers it; it is unregistered at the end of
    // the test. The second number is the key id that appears in the posted messages, such as 624
    // for the answer key.
    static const KeyDef table[] = {{75, 624, 0, 3, 0, 0, 0, nullptr, nullptr},
                                   {76, 626, 0, 3, 0, 0, 0, nullptr, nullptr},
                                   {83, 412, 0, 3, 0, 0, 0, nullptr, nullptr}};
    CKeyManager::GetInstance()->RegisterKeys(table, 3);
    gui->PostInitialize();
    SetForegroundWindow(g_hMainWnd);
    CSmartBarPhone* phone = nullptr;
    CSmartBarMedia* media = nullptr;
    for (CSmartBar* bar : gui->GetSmartBars()) {
        if (bar->GetIndex() == SMARTBAR_PHONE)
            phone = static_cast<CSmartBarPhone*>(bar);
        if (bar->GetIndex() == SMARTBAR_MEDIA)
            media = static_cast<CSmartBarMedia*>(bar);
    }
    ASSERT_TRUE(phone && media);
    // Takes the key messages off the queue, so each call returns those since the previous one.
    // Event 2 comes with the press and event 1 with a release on the key.
    auto keys = [] {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        MSG msg;
        while (PeekMessage(&msg, g_hUIWnd, WM_MSG_KEY, WM_MSG_KEY, PM_REMOVE))
            out.emplace_back(msg.wParam, msg.lParam);
        return out;
    };
    auto raw = [this](BYTE status, LONG x, LONG y) {
        // Spaces the records 200 ms apart, so that they are separate touches and not one burst.
        velmora::Clock::Advance(200);
        TouchMsg msg = RawRecord(status, x, y);
        gui->doTouchData(&msg);
    };
    using Keys = std::vector<std::pair<WPARAM, LPARAM>>;
    phone->SetCallStatus(PHONEBAR_INCOMING);
    ASSERT_TRUE(phone->Show(TRUE, CSmartBar::kNoTimeout));
    // A press and release at x 50 hit the answer key on the left. The press at x 750 starts on the
    // hang-up key on the right but ends at 400, between the two, so it gives a 2 without a 1.
    raw('/', 50, 430);
    raw(' ', 50, 430);
    raw('/', 750, 430);
    raw('.', 400, 430); // the release comes at the last move's point
    raw(' ', 400, 430);
    EXPECT_EQ(keys(), (Keys{{624, 2}, {624, 1}, {626, 2}})) << "answered; the hang-up slid off";
    phone->Show(FALSE, 5000);
    ASSERT_TRUE(media->Show(TRUE, CSmartBar::kNoTimeout));
    // The rectangle is asked of the bar itself, and one pixel inwards from its corner is sure to
    // be inside the key.
    RECT prev = media->TouchRect(0);
    raw('/', prev.left + 1, prev.top + 1);
    raw('.', 200, 100);
    raw(' ', 200, 100);
    EXPECT_EQ(keys(), (Keys{{412, 2}})) << "lifted outside: cancelled";
    media->KeepAlive();
    raw('/', prev.left + 1, prev.top + 1);
    raw(' ', prev.left + 1, prev.top + 1);
    EXPECT_EQ(keys(), (Keys{{412, 2}, {412, 1}}));
    // Removes the table again, because the key manager is a singleton and would carry it into
    // later tests.
    CKeyManager::GetInstance()->RegisterKeys(nullptr, 0);
    media->Show(FALSE, 5000);
}

// A tap on the status bar's equaliser icon, drawn in a headless frame, asks for the settings'
// equaliser page; during a call the icon is dimmed and the tap asks for nothing.
TEST_F(ChromeScreen, ATapOnTheEqualiserIconOpensTheEqualiserPageButNotDuringACall) {
    g_pGUI = gui; // the UI window hands its pointer messages to the controller
    gui->PostInitialize();
    gui->SetStateForTest(CGUI_Quillon::RenderTestState{}); // powered on
    panel.SetShowStatusBar(TRUE);
    Frame();
    const RECT icon = {620, 0, 690, 40};
    EXPECT_GT(NonBlack(Screen(), icon), 20) << "the icon is drawn";
    // SendMessage returns after the window has handled the message, so a request caused by the tap
    // is already queued when the loop looks. The point (655, 20) is the centre of the icon's
    // rectangle.
    auto tap = [] {
        SendMessage(g_hUIWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(655, 20));
        SendMessage(g_hUIWnd, WM_LBUTTONUP, 0, MAKELPARAM(655, 20));
        std::vector<std::pair<int, int>> asked; // class, page
        MSG msg;
        while (PeekMessage(&msg, g_hUIWnd, WM_MSG_SWITCH_PAGE, WM_MSG_SWITCH_PAGE, PM_REMOVE)) {
            auto* request = reinterpret_cast<SwitchPageRequest*>(msg.lParam);
            asked.emplace_back(request->idClass, request->para);
            delete request;
        }
        return asked;
    };
    // One request, for class 10 with page 27 as its parameter.
    EXPECT_EQ(tap(), (std::vector<std::pair<int, int>>{{10, 27}}));
    gui->GetStatusBar()->SetEQStatus(TRUE);
    // Redraws with the icon dimmed before the second tap, so the tap meets the state that is on
    // the screen.
    Frame();
    EXPECT_TRUE(tap().empty());
    // Cleared before the fixture takes the controller down, so the window procedure is not left
    // with a stale pointer.
    g_pGUI = nullptr;
}
