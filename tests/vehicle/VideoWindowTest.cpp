// The video window over the video-port stand-in: registry values, modes, input types, colour
// systems, the signal check, taps, and every failing start step releasing what it made.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/AppConfig.h"
#include "DeviceTestRoot.h"
#include "PointerRouter.h"
#include "vehicle/VideoWindow.h"
#include "velmora/Clock.h"
#include "velmora/Overlays.h"
#include "velmora/VideoInput.h"

namespace {

using velmora::DirectDrawStep;

const WCHAR kKey[] = u"Drivers\\Display\\VPORT";

// Moves the manual clock on while the window sleeps on the test's thread; paused, time stands.
class ClockTicker {
public:
    // The thread starts in the initialiser list and adds 10 ms of manual time about once per real
    // millisecond, so a sleep of the window ends in roughly a tenth of its nominal time.
    ClockTicker()
        : thread_([this] {
              while (!stop_) {
                  if (!paused_)
                      velmora::Clock::Advance(10);
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~ClockTicker() {
        // The flag must be set before the join, or the loop would never end and the join would
        // wait for ever.
        stop_ = true;
        thread_.join();
    }
    void Pause(bool paused) { paused_ = paused; }

private:
    // Both flags are declared before the thread, since members are initialised in this order and
    // the thread reads them as soon as it starts.
    std::atomic<bool> stop_{false};
    std::atomic<bool> paused_{false};
    std::thread thread_;
};

// Composes the whole screen afresh on each call and returns the pixel as 0xRRGGBB, without the
// alpha byte. The coordinates are not checked, so they must lie on the screen. On a frame 800
// wide, (140, 200) starts at byte (200 * 800 + 140) * 4 = 640560.
DWORD ScreenPixel(int x, int y) {
    velmora::CapturedFrame screen;
    velmora::ComposeScreen(&screen);
    const uint8_t* p = &screen.rgba[(static_cast<size_t>(y) * screen.width + x) * 4];
    return DWORD{p[0]} << 16 | DWORD{p[1]} << 8 | p[2];
}

// Gives 0 both for a missing value and for a stored 0; a caller that must tell them apart passes
// found.
DWORD ReadValue(const WCHAR* name, bool* found = nullptr) {
    HKEY key = nullptr;
    DWORD value = 0, type = 0, size = sizeof value;
    bool ok =
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, 0, &key) == ERROR_SUCCESS &&
        RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS;
    // The key is closed also when it opened but the value could not be read.
    if (key)
        RegCloseKey(key);
    if (found)
        *found = ok;
    return value;
}

void WriteValue(const WCHAR* name, DWORD value) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    // In a helper a failed ASSERT only leaves the helper: the failure is recorded, but the calling
    // test runs on without the value written.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, 0, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

class VideoWindowTest : public DeviceTestRoot {
protected:
    void SetUp() override {
        DeviceTestRoot::SetUp();
        velmora::Clock::UseManual(1000);
        // The ticker comes after the switch to the manual clock, as that is the clock it moves.
        ticker = std::make_unique<ClockTicker>();
        velmora::SetVideoSignal(true);
        velmora::SetVideoColorSystem(0);
        velmora::SelectVideoSource(velmora::VideoSource::Camera);
        // Counted before any window exists, so that every later comparison shows just what the
        // video window made and did not release.
        baseline = velmora::LiveDirectDrawObjects();
        configStore = std::make_unique<CAppConfig>();
        WNDCLASS wc = {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = u"VIDEO_TEST_PARENT";
        RegisterClass(&wc);
        // A popup of 800 by 480 at the origin makes the parent's coordinates and the screen's the
        // same, which the pixel checks rely on.
        parent = CreateWindowEx(0, u"VIDEO_TEST_PARENT", u"parent", WS_POPUP, 0, 0, 800, 480, nullptr,
                                nullptr, nullptr, nullptr);
        ShowWindow(parent, SW_SHOW);
    }
    void TearDown() override {
        // The window goes first, while the configuration and the parent it was given still exist
        // and the ticker can still end its sleeps. The object count is compared only after that,
        // and the ticker stops before the real clock returns.
        window.reset();
        configStore.reset();
        DestroyWindow(parent);
        velmora::ClearDirectDrawFaults();
        EXPECT_EQ(velmora::LiveDirectDrawObjects(), baseline);
        ticker.reset();
        velmora::Clock::UseReal();
        velmora::SetVideoSignal(true);
        velmora::SetVideoColorSystem(0);
        DeviceTestRoot::TearDown();
    }
    // Replaces the fixture's window, and the reference holds only until the next call or reset. It
    // uses EXPECT because ASSERT needs a function returning void. The new object is built before
    // an old one is deleted, so a test that needs the old one gone first resets it itself.
    CVideoWindow& Make() {
        window = std::make_unique<CVideoWindow>();
        EXPECT_TRUE(window->Create(nullptr, configStore.get(), parent));
        return *window;
    }
    // Sends the timer message directly, so the signal check has run when this returns, without
    // waiting for the timer's period.
    void Signal() { SendMessage(window->GetWindow(), WM_TIMER, CVideoWindow::kSignalTimer, 0); }
    // The pattern's bars inside the rectangle, read from the displayed screen.
    bool ShowsBars(int x, int y, int w, int h) {
        for (int bar = 0; bar < 8; ++bar) {
            // Samples the middle of each of the eight bars at half height. For the rectangle 144,
            // 80, 512, 288 the bars are 64 wide, so the samples lie at x = 176, 240 and so on up
            // to 624, at y = 224.
            if (ScreenPixel(x + w * bar / 8 + w / 16, y + h / 2) != velmora::kVideoBarColours[bar])
                return false;
        }
        return true;
    }

    std::unique_ptr<ClockTicker> ticker;
    std::unique_ptr<CAppConfig> configStore;
    AppConfigData& Data() { return configStore->GetData(); }
    HWND parent = nullptr;
    std::unique_ptr<CVideoWindow> window;
    int baseline = 0;
};

TEST_F(VideoWindowTest, CreateWritesTheDefaultsAndKeepsAStoredModeWhenTheColourSystemIsMissing) {
    Make();
    EXPECT_EQ(ReadValue(u"deinterlacing_mode"), 4u);
    EXPECT_EQ(ReadValue(u"color_system"), 0u);
    window.reset();
    // Only the colour system is missing: the stored mode stays and is written back with 0.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, 0, &key), ERROR_SUCCESS);
    RegDeleteValue(key, u"color_system");
    RegCloseKey(key);
    WriteValue(u"deinterlacing_mode", 1);
    CVideoWindow& w = Make();
    EXPECT_EQ(w.GetDeinterlacing(), 1);
    EXPECT_EQ(ReadValue(u"deinterlacing_mode"), 1u);
    bool found = false;
    // A missing value reads as 0 too, so it is found that proves the default was written back.
    EXPECT_EQ(ReadValue(u"color_system", &found), 0u);
    EXPECT_TRUE(found);
    EXPECT_NE(TakeLog().find("Fail to get registry color_system value, use default colorsystem NTSM_MJ"),
              std::string::npos);
}

TEST_F(VideoWindowTest, AStoredPalSystemGivesTheFieldTimingInMicroseconds) {
    WriteValue(u"deinterlacing_mode", 4);
    WriteValue(u"color_system", 4);
    CVideoWindow& w = Make();
    EXPECT_EQ(w.GetSourceHeight(), 576);
    EXPECT_EQ(w.GetFrameRate(), 25);
    w.StartVideo();
    ASSERT_TRUE(w.IsRunning());
    std::string status;
    for (const std::string& l : velmora::VideoStatusLines())
        status += l + "\n";
    // 25 frames a second are 50 fields a second, and 1000000 / 50 gives the 20000 microseconds
    // expected here.
    EXPECT_NE(status.find("source 720x577 field 20000 us"), std::string::npos) << status;
}

TEST_F(VideoWindowTest, StartShowsTheBarsInTheWindowRectangleAndStopHidesThem) {
    CVideoWindow& w = Make();
    w.SetInputType(4, FALSE);
    // Create stored 4 as the default; choosing input type 4 must replace it with 0.
    EXPECT_EQ(ReadValue(u"deinterlacing_mode"), 0u);
    w.StartVideo();
    ASSERT_TRUE(w.IsRunning());
    EXPECT_TRUE(IsWindowVisible(w.GetWindow()));
    EXPECT_TRUE(ShowsBars(144, 80, 512, 288));
    // Four pixels left of the window's edge at 144: black here shows that the picture does not
    // spill over its rectangle.
    EXPECT_EQ(ScreenPixel(140, 200), 0u);
    const DDVIDEOPORTINFO& info = w.GetPortInfo();
    EXPECT_EQ(info.dwVPFlags, 0x44u);
    EXPECT_EQ(info.rCrop.bottom, 480);
    EXPECT_EQ(info.dwVBIHeight, 5u);
    w.StopVideo();
    EXPECT_FALSE(w.IsRunning());
    EXPECT_FALSE(IsWindowVisible(w.GetWindow()));
    EXPECT_EQ(velmora::ShownOverlayCount(), 0u);
    // The window object still exists here, so the release must come from StopVideo and not from
    // the destructor.
    EXPECT_EQ(velmora::LiveDirectDrawObjects(), baseline);
}

TEST_F(VideoWindowTest, InputTypesCropOneFieldAndSetTheHighFlagByte) {
    struct Case {
        int type;
        BOOL narrow;
        int width, height;
        DWORD high;
    } cases[] = {
        {0, TRUE, 696, 480, 0}, {1, TRUE, 720, 480, 1}, {2, FALSE, 720, 576, 2}, {3, FALSE, 720, 480, 0}};
    CVideoWindow& w = Make();
    // The video starts before the loop, so each input type is set on a running video and must
    // leave it running.
    w.StartVideo();
    for (const Case& c : cases) {
        w.SetInputType(c.type, c.narrow);
        ASSERT_TRUE(w.IsRunning()) << c.type;
        EXPECT_EQ(w.GetSourceWidth(), c.width) << c.type;
        EXPECT_EQ(w.GetSourceHeight(), c.height) << c.type;
        const DDVIDEOPORTINFO& info = w.GetPortInfo();
        // The shift binds tighter than the OR, so type 2 expects 0x02000044.
        EXPECT_EQ(info.dwVPFlags, c.high << 24 | 0x44u) << c.type;
        EXPECT_EQ(info.rCrop.top, -5);
        // The crop ends after one field, half the source lines: 15 + 240 - 5 = 250 for 480 lines
        // and 15 + 288 - 5 = 298 for 576.
        EXPECT_EQ(info.rCrop.bottom, 15 + c.height / 2 - 5) << c.type;
        EXPECT_EQ(ReadValue(u"deinterlacing_mode"), 2u);
    }
}

TEST_F(VideoWindowTest, ADetectedColourSystemRestartsAt576LinesAndAnUndetectedOneChangesNothing) {
    // A known start value lets the checks below show that an undetected system leaves the setting
    // alone and a detected one overwrites it.
    Data().iDVDStandard = 0;
    CVideoWindow& w = Make();
    w.SetInputType(2, FALSE);
    w.StartVideo();
    velmora::SetVideoColorSystem(255);
    Signal();
    EXPECT_EQ(w.GetColorSystem(), 0);
    EXPECT_EQ(Data().iDVDStandard, 0);
    velmora::SetVideoColorSystem(4);
    Signal();
    ASSERT_TRUE(w.IsRunning());
    EXPECT_EQ(w.GetColorSystem(), 4);
    EXPECT_EQ(w.GetSourceHeight(), 576);
    EXPECT_EQ(w.GetFrameRate(), 25);
    EXPECT_EQ(Data().iDVDStandard, 4);
    EXPECT_EQ(ReadValue(u"color_system"), 4u);
    // Under colour system 4 the offset is 1, where the input type test has 15, so the crop ends at
    // 1 + 288 - 5 = 284. Input type 2 has 576 lines under system 0 as well, so this and the frame
    // rate are what show the change.
    EXPECT_EQ(w.GetPortInfo().rCrop.bottom, 1 + 576 / 2 - 5);
}

TEST_F(VideoWindowTest, ALostSignalHidesThePictureAndItsReturnShowsItAgain) {
    CVideoWindow& w = Make();
    w.SetInputType(3, FALSE);
    w.StartVideo();
    // A check with the signal present must leave the picture shown.
    Signal();
    ASSERT_TRUE(w.IsShown());
    velmora::SetVideoSignal(false);
    Signal();
    EXPECT_FALSE(w.IsShown());
    // This point lies well inside the picture's rectangle, so black means that the bars are gone.
    EXPECT_EQ(ScreenPixel(400, 200), 0u);
    velmora::SetVideoSignal(true);
    Signal();
    EXPECT_TRUE(w.IsShown());
    EXPECT_TRUE(ShowsBars(144, 80, 512, 288));
    // Input type 4 has no signal watch.
    w.SetInputType(4, FALSE);
    velmora::SetVideoSignal(false);
    Signal();
    EXPECT_TRUE(w.IsShown());
}

TEST_F(VideoWindowTest, TheSignalTimerRunsEveryTwoSecondsOnTheWindow) {
    CVideoWindow& w = Make();
    w.SetInputType(1, FALSE);
    w.StartVideo();
    velmora::SetVideoSignal(false);
    // From here the loop below moves the clock itself, so the time until the picture goes can be
    // measured.
    ticker->Pause(true);
    uint64_t lost = velmora::Clock::NowMs();
    ASSERT_TRUE(velmora::test::Eventually([&] {
        MSG msg;
        // The window's own timer has to deliver the message here, unlike in the tests that call
        // Signal.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        if (w.IsShown())
            velmora::Clock::Advance(10);
        return !w.IsShown();
    }));
    // One period of 2000 ms plus at most one step of 10 ms, because the loop stops moving the
    // clock once the picture is hidden.
    EXPECT_LE(velmora::Clock::NowMs() - lost, 2010u);
    ticker->Pause(false);
}

TEST_F(VideoWindowTest, ATapTogglesFullScreenAndAQuickTouchDoesNot) {
    CVideoWindow& w = Make();
    w.SetInputType(4, FALSE);
    w.StartVideo();
    HWND hWnd = w.GetWindow();
    // A tap that switches modes restarts the video, whose sleeps need the clock moving again.
    auto tap = [&](DWORD holdMs) {
        // The clock stands during the press, so the hold lasts the time given and not whatever the
        // ticker adds.
        ticker->Pause(true);
        SendMessage(hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
        velmora::Clock::Advance(holdMs);
        // A hold of up to 30 ms expects no mode switch, so the clock can stay paused through the
        // release; a longer one needs it running for the restart.
        ticker->Pause(holdMs <= 30);
        SendMessage(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        ticker->Pause(false);
    };
    tap(10);
    EXPECT_EQ(w.GetWindowMode(), 1);
    tap(40);
    EXPECT_EQ(w.GetWindowMode(), 0);
    EXPECT_TRUE(ShowsBars(0, 0, 800, 480));
    tap(40);
    EXPECT_EQ(w.GetWindowMode(), 1);
    EXPECT_TRUE(ShowsBars(144, 80, 512, 288));
    // The same mode again changes nothing, not even the mode tick.
    DWORD tick = w.GetModeTick();
    // Moves the clock on, so that a tick written again by mistake would differ from the saved one.
    velmora::Clock::Advance(100);
    w.SetWindowMode(1);
    EXPECT_EQ(w.GetModeTick(), tick);
}

TEST_F(VideoWindowTest, EveryFailingStartStepReleasesWhatItMade) {
    struct Case {
        DirectDrawStep step;
        const char* log;
    } cases[] = {
        {DirectDrawStep::Create, "DirectDrawCreate FAILED!"},
        {DirectDrawStep::QueryVideoPortContainer, "QueryInterface for IID_IDDVideoPortContainer FAILED!"},
        {DirectDrawStep::SetCooperativeLevel, "SetCooperativeLevel FAILED!"},
        {DirectDrawStep::CreatePrimary, "Create primary surface FAILED!"},
        {DirectDrawStep::EnumVideoPorts, "Enumerate video ports FAILED!"},
        {DirectDrawStep::GetConnectInfo, "Get connect information of video port FAILED.!"},
        {DirectDrawStep::CreateVideoPort, "Create video port FAILED DDERR_OUTOFCAPS!"},
        {DirectDrawStep::GetInputFormats, "Get input formats FAILED!"},
        {DirectDrawStep::GetOutputFormats, "Get input formats FAILED!"},
        {DirectDrawStep::GetCaps, "GetCaps FAILED!"},
        {DirectDrawStep::CreateOverlay, "CVideoWindow Create Overlay surface FAILED!"},
        {DirectDrawStep::ColorFill, "Initialize Overlay surface to 0x0 FAILED!"},
        {DirectDrawStep::SetTargetSurface, "Set target surface FAILED!"},
        {DirectDrawStep::GetColorControls, "Get color controls FAILED!"},
        {DirectDrawStep::StartVideo, "Start video FAILED DDERR_OUTOFCAPS!"},
    };
    CVideoWindow& w = Make();
    // All cases use the same window, one fault at a time: each start must end not running, with
    // the object count back at the baseline and the step's own error in the log.
    for (const Case& c : cases) {
        velmora::FailDirectDrawStep(c.step, DDERR_OUTOFCAPS);
        // Discards what was logged before, so that the search below sees this start only. The
        // input and output format steps expect the same text, so a line left from one would
        // satisfy the other.
        TakeLog();
        w.StartVideo();
        EXPECT_FALSE(w.IsRunning()) << c.log;
        EXPECT_EQ(velmora::LiveDirectDrawObjects(), baseline) << c.log;
        EXPECT_NE(TakeLog().find(std::string("APP:ERROR:VIP: ") + c.log), std::string::npos) << c.log;
        velmora::ClearDirectDrawFaults();
    }
    // No step fails here; the driver reports no overlay support, and the start must refuse by
    // itself.
    velmora::SetOverlayCaps(false, 0);
    w.StartVideo();
    velmora::SetOverlayCaps(true, 0);
    EXPECT_FALSE(w.IsRunning());
    EXPECT_NE(TakeLog().find("Overlays are not supported in hardware!!"), std::string::npos);
    // After all the failed starts the same window must still be able to start.
    w.StartVideo();
    EXPECT_TRUE(w.IsRunning());
    // A failing stop is logged but must still leave the window not running. TearDown clears this
    // fault.
    velmora::FailDirectDrawStep(DirectDrawStep::StopVideo, DDERR_GENERIC);
    w.StopVideo();
    EXPECT_FALSE(w.IsRunning());
    EXPECT_NE(TakeLog().find("Stop video FAILED DDERR_GENERIC!"), std::string::npos);
}

TEST_F(VideoWindowTest, TheOverlayWidthRisesToTheDriversAlignment) {
    velmora::SetOverlayCaps(true, 48);
    CVideoWindow& w = Make();
    w.SetWindowMode(2); // 384 wide: a multiple of 48 already
    w.StartVideo();
    int width = 0;
    w.GetVideoRect(nullptr, nullptr, &width, nullptr);
    EXPECT_EQ(width, 384);
    w.SetWindowMode(4); // 464 rises to 480
    w.GetVideoRect(nullptr, nullptr, &width, nullptr);
    // The fixture's own TearDown does not touch the overlay caps, so they are put back here, once
    // the width has been read.
    velmora::SetOverlayCaps(true, 0);
    EXPECT_EQ(width, 480);
    EXPECT_TRUE(w.IsRunning());
}

} // namespace

namespace {

struct Touches {
    std::vector<POINT> downs;
    // Static, so that it can serve as a plain callback; context must be the Touches object
    // registered with it.
    static void Down(POINT pt, void* context, DWORD) { static_cast<Touches*>(context)->downs.push_back(pt); }
};

} // namespace

// The pointer on the shown picture reaches the video window, in its own coordinates; hidden, it
// reaches what lies under it.
TEST_F(VideoWindowTest, PointerInputOnTheShownPictureReachesTheVideoWindow) {
    CVideoWindow& w = Make();
    w.SetInputType(4, FALSE);
    Touches touches;
    w.SetTouchCallbacks(Touches::Down, nullptr, nullptr, nullptr, &touches);
    w.StartVideo();
    ASSERT_EQ(velmora::PointerRouter::Route(velmora::PointerAction::Down, 200, 100), "");
    MSG msg;
    // The touch is handled only when the window's messages are dispatched, so the queue is emptied
    // before the record is read.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    ASSERT_EQ(touches.downs.size(), 1u);
    // The window's corner is at (144, 80), so the screen point (200, 100) becomes (56, 20).
    EXPECT_EQ(touches.downs[0].x, 200 - 144);
    EXPECT_EQ(touches.downs[0].y, 100 - 80);
    w.StopVideo();
    EXPECT_EQ(WindowFromPoint(POINT{200, 100}), parent);
}

// The shell deletes its controller, and the video window with it, off the window's thread: there
// DestroyWindow fails and the window stays, so its messages must no longer reach the freed object.
TEST_F(VideoWindowTest, AWindowLeftByADestructorOffItsThreadTakesMessagesWithoutTheObject) {
    HWND hwnd = Make().GetWindow();
    // The destructor runs on the other thread, and the join makes sure it has finished before the
    // window is examined.
    std::thread([this] { window.reset(); }).join();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(SendMessage(hwnd, WM_TIMER, CVideoWindow::kSignalTimer, 0), 0);
    // This thread created the window, so here it can be destroyed. The fixture's pointer is
    // already empty, so TearDown would not do it.
    DestroyWindow(hwnd);
}
