// The controller's touch routing: pointer messages to the status bar and the current panel, raw
// records from the touch driver to the smart bars, the beep and the screen wake.
#include <cstring>
#include <string>
#include <vector>

#include "base/ShellFlags.h"
#include "fixtures/TouchRecord.h"
#include "home/SmartBar.h"
#include "home/StatusBarEx.h"
#include "RenderControllerFixture.h"
#include "shell/EventWatch.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/TouchManager.h"

namespace {

// Drives the controller through its two touch inputs and checks what leaves it: the touches noted
// by the recording panel, the state behind GetRawTouch, the smart bars, and the messages queued
// for the UI window. Pointer cases call OnTouchDown, OnTouchMove and OnTouchUp, raw cases feed
// driver records through Raw, and the last case sends a record through shared memory and a pointer
// message through the window. Timing rules run on velmora::Clock, so a case has to advance it.
// Drain both reads and empties the queue, so a second call reports only what was posted after the
// first.
class ControllerTouch : public RenderControllerFixture {
protected:
    void SetUp() override {
        RenderControllerFixture::SetUp();
        gui->PostInitialize();
        panel.SetShowStatusBar(TRUE);
        // Raw touches with another program's window in front beep, so the shell's own window has
        // to be the foreground one for the cases that expect silence.
        SetForegroundWindow(g_hMainWnd);
        g_bKeyBeep = TRUE;
        // Drops what start-up posted, so the first Drain inside a case returns only the messages
        // that case caused.
        Drain();
    }
    // The queue is emptied while the fixture is still up, because a waiting page request is freed
    // only when its message is handled.
    void TearDown() override {
        Drain();
        RenderControllerFixture::TearDown();
    }

    // The UI window's queue as posted since the last look: its messages of interest, handled as the
    // window would (page requests are freed there).
    std::vector<UINT> Drain() {
        std::vector<UINT> posted;
        MSG msg;
        // The null window takes messages for any window of this thread, and messages posted by a
        // handler during the loop are picked up by the same call.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_MSG_PLAY_SOUND_EFFECT || msg.message == WM_MSG_SWITCH_PAGE)
                posted.push_back(msg.message);
            // The request is copied before the dispatch below, which frees it. lastPage holds the
            // latest request and keeps its old value if none was posted, so cases compare the
            // returned list first.
            if (msg.message == WM_MSG_SWITCH_PAGE && msg.lParam)
                lastPage = *reinterpret_cast<SwitchPageRequest*>(msg.lParam);
            DispatchMessage(&msg);
        }
        return posted;
    }
    // Beeps are at most one per 100 ms: each step of a case starts past that.
    void Raw(BYTE status, LONG x, LONG y, BYTE channel = 1) {
        velmora::Clock::Advance(200);
        TouchMsg msg = TouchRecord(status, x, y, channel);
        gui->doTouchData(&msg);
    }
    // Looks a bar up by its own index, not by its place in the list. An unknown index gives
    // nullptr, and the cases use the result unchecked.
    CSmartBar* Bar(DWORD index) {
        for (CSmartBar* bar : gui->GetSmartBars())
            if (bar->GetIndex() == index)
                return bar;
        return nullptr;
    }
    // A reference to the controller's live settings: what a case writes here is what the
    // controller reads at the next touch.
    AppConfigData& Data() { return gui->GetAppConfig()->GetData(); }
    // Handles the UI window's messages until pred holds (bounded in real time).
    template <typename Pred> bool PumpUntil(Pred pred) {
        // At most 20000 rounds of at least 1 ms real sleep, so about 20 seconds or more before
        // giving up. The sleep leaves velmora::Clock alone. The predicate runs many times and must
        // not have side effects.
        for (int i = 0; i < 20000 && !pred(); ++i) {
            Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }

    SwitchPageRequest lastPage = {};
};

const UINT kBeep = WM_MSG_PLAY_SOUND_EFFECT;
const UINT kPage = WM_MSG_SWITCH_PAGE;

TEST_F(ControllerTouch, StatusBarTakesThePointBeforeThePanel) {
    const TouchPoint clock{750, 20};
    gui->OnTouchDown(clock);
    gui->OnTouchMove(TouchPoint{752, 22});
    gui->OnTouchUp(clock);
    ASSERT_EQ(panel.touches.size(), 3u);
    EXPECT_EQ(panel.touches[0].kind, 'd');
    EXPECT_TRUE(panel.touches[0].bStatusBarSawIt) << "the bar had the down first";
    EXPECT_EQ(panel.touches[1].kind, 'm');
    EXPECT_EQ(panel.touches[1].pt.x, 752);
    EXPECT_EQ(panel.touches[2].kind, 'u');
    EXPECT_TRUE(panel.touches[2].bStatusBarSawIt) << "the bar's release (the idle clock) came first";
    // The list is compared in posting order: the release asks for the page first and beeps after
    // it.
    EXPECT_EQ(Drain(), (std::vector<UINT>{kPage, kBeep}));
    EXPECT_EQ(lastPage.idClass, 16);
    EXPECT_EQ(lastPage.para, 2);
}

TEST_F(ControllerTouch, PanelThatHidesTheStatusBarKeepsItOutOfTheTouch) {
    // Same point as in the case above. With the bar hidden by the panel, the down and the up go to
    // the panel alone, and neither a page request nor a beep follows.
    panel.SetShowStatusBar(FALSE);
    gui->OnTouchDown(TouchPoint{750, 20});
    gui->OnTouchUp(TouchPoint{750, 20});
    ASSERT_EQ(panel.touches.size(), 2u);
    EXPECT_FALSE(panel.touches[0].bStatusBarSawIt);
    EXPECT_FALSE(gui->GetStatusBar()->IsClockTouched());
    EXPECT_EQ(Drain(), std::vector<UINT>{});
}

// Which states keep a tap away from the panel.
TEST_F(ControllerTouch, PanelGetsTheTapOnlyWhenTheUnitTakesTouches) {
    // touches counts how many of the down, move and up reached the panel, so it is 3 or 0. Mute
    // and idle also block the tap but leave IsTouchValid TRUE, unlike the dark screen and the
    // media bar.
    struct Case {
        const char* what;
        CGUI_Quillon::RenderTestState state;
        BOOL bMediaBarShown;
        size_t touches;
        BOOL bTouchValid;
    } cases[] = {
        {"on", {}, FALSE, 3, TRUE},
        {"backlight off", {.bBacklightOff = 1}, FALSE, 0, FALSE},
        {"hardware mute", {.bOnHWMute = 1}, FALSE, 0, TRUE},
        {"idle", {.idPowerState = 3}, FALSE, 0, TRUE},
        {"media bar shown", {}, TRUE, 0, FALSE},
    };
    for (const Case& c : cases) {
        // The default state comes back first, otherwise the blocking state of the previous row
        // would also stop the preparing tap and the touch flag would not start out TRUE.
        gui->SetStateForTest({});
        gui->OnTouchDown(TouchPoint{400, 400}); // a valid touch before each case
        gui->OnTouchUp(TouchPoint{400, 400});
        panel.touches.clear();
        gui->SetStateForTest(c.state);
        Bar(SMARTBAR_MEDIA)->Show(c.bMediaBarShown, -1);
        gui->OnTouchDown(TouchPoint{100, 300});
        gui->OnTouchMove(TouchPoint{110, 300});
        gui->OnTouchUp(TouchPoint{120, 300});
        EXPECT_EQ(panel.touches.size(), c.touches) << c.what;
        EXPECT_EQ(gui->IsTouchValid(), c.bTouchValid) << c.what;
        // Hidden again before the next row, whose preparing tap a bar left open would block.
        Bar(SMARTBAR_MEDIA)->Show(FALSE, 0);
    }
}

TEST_F(ControllerTouch, GestureWithoutARecordReachesNoPanel) {
    gui->OnGesture(0, 0x1234);
    EXPECT_EQ(panel.nMessages, 0);
}

TEST_F(ControllerTouch, ManualMuteShowsTheVolumeBarOnTouch) {
    CGUI_Quillon::RenderTestState state;
    state.bManualMute = 1;
    gui->SetStateForTest(state);
    gui->OnTouchDown(TouchPoint{100, 300});
    EXPECT_TRUE(Bar(SMARTBAR_VOLUME)->IsShown());
}

// A panel id carries the class in its upper 16 bits and the panel in the lower 16: 0x50000 is
// asked for as class 5, panel 0, and 0x1ffff as class 1, panel 0xffff. The current source wins
// over a previous panel that is itself a source, so 0x20000 before the clock with source 0x50000
// gives class 5.
TEST_F(ControllerTouch, TapOnTheIdleClockLeavesIt) {
    // Either way the tap asks for a page: the current source's, or the one before the clock.
    struct Case {
        const char* what;
        PanelId idPrePanel;
        PanelId idCurSRC;
        int idClass;
        int idPanel;
    } cases[] = {
        {"previous panel a source of another class", 0x20000, 0x50000, 5, 0},
        {"previous panel the current source's class", 0x20000, 0x20000, 2, 0},
        {"previous panel no source", 0x1ffff, 0x50000, 1, 0xffff},
    };
    for (const Case& c : cases) {
        panel.touches.clear();
        Data().idCurPanel = 0x100000;
        Data().idPrePanel = c.idPrePanel;
        Data().idCurSRC = c.idCurSRC;
        gui->OnTouchDown(TouchPoint{100, 300});
        // Moves past the 100 ms beep limit, so the beep of one row cannot swallow that of the
        // next.
        velmora::Clock::Advance(200);
        gui->OnTouchUp(TouchPoint{100, 300});
        std::vector<UINT> posted = Drain();
        EXPECT_EQ(posted, (std::vector<UINT>{kPage, kBeep})) << c.what;
        EXPECT_EQ(lastPage.idClass, c.idClass) << c.what;
        EXPECT_EQ(lastPage.idPanel, c.idPanel) << c.what;
        ASSERT_EQ(panel.touches.size(), 1u) << c.what << ": the panel gets the down only";
    }
}

TEST_F(ControllerTouch, RawTouchKeepsItsDownAndMovePoints) {
    Data().dwVolMedia = 11;
    Raw('.', 10, 20); // a first record of any kind starts the touch
    // Bound by reference, so the checks below see the state change with each further record
    // without fetching it again.
    const auto& raw = CGUI_Quillon::GetRawTouch();
    EXPECT_TRUE(raw.bDown);
    EXPECT_EQ(raw.down.x, 10);
    EXPECT_EQ(raw.down.y, 20);
    EXPECT_EQ(raw.idVolumeChannel, 1);
    EXPECT_EQ(raw.dwVolumeAtDown, 11u);
    Raw('.', 30, 40);
    EXPECT_EQ(raw.down.x, 10) << "a '.' while down is a move";
    EXPECT_EQ(raw.move.x, 30);
    Raw('.', 0, 0);
    EXPECT_EQ(raw.move.x, 30) << "a point of (0, 0) does not move";
    Raw(' ', 0, 0);
    EXPECT_FALSE(raw.bDown);
    EXPECT_FALSE(raw.bStarted);
    EXPECT_EQ(raw.move.x, -1);
    EXPECT_EQ(raw.move.y, -1);
    EXPECT_EQ(raw.idVolumeChannel, 0);
    Raw('"', 0, 0);
    EXPECT_FALSE(raw.bDown) << "a release at (0, 0) starts nothing";
    EXPECT_EQ(Drain(), std::vector<UINT>{}) << "touches on the shell do not beep";
}

// The phone row sets the speech flags too and still yields channel 2, which shows that a call
// outranks recognition. Speech alone, without recognition, falls back to the media channel.
TEST_F(ControllerTouch, VolumeChannelAtTheDownFollowsWhatIsAudible) {
    struct Case {
        const char* what;
        CGUI_Quillon::RenderTestState state;
        int channel;
        DWORD volume;
    } cases[] = {
        {"media", {}, 1, 7},
        {"phone call", {.bPhoneCallActive = 1, .bSpeechOn = 1, .bSRActive = 1}, 2, 9},
        {"speech recognition", {.bSpeechOn = 1, .bSRActive = 1}, 3, 5},
        {"speech without recognition or navigation", {.bSpeechOn = 1}, 1, 7},
    };
    // Three different volumes, so the value kept at the down also tells which setting it was read
    // from.
    Data().dwVolMedia = 7;
    Data().dwVolBluetooth = 9;
    Data().dwVolGPS = 5;
    for (const Case& c : cases) {
        gui->SetStateForTest(c.state);
        Raw('/', 100, 100);
        EXPECT_EQ(CGUI_Quillon::GetRawTouch().idVolumeChannel, c.channel) << c.what;
        EXPECT_EQ(CGUI_Quillon::GetRawTouch().dwVolumeAtDown, c.volume) << c.what;
        // Ends the touch. Without the release the next row's '/' would arrive while down, and
        // channel and volume are taken at the down only.
        Raw(' ', 100, 100);
    }
}

// Raw itself adds 200 ms before the down and again before the release, so the bar's age at the
// release is dwShownForMs plus 400: 1200 becomes 1600 ms, past the second, and 500 becomes 900 ms,
// still short of it. Raising 500 to 600 would reach the limit.
TEST_F(ControllerTouch, RawReleaseHidesTheBarsAndBeeps) {
    struct Case {
        const char* what;
        CGUI_Quillon::RenderTestState state;
        DWORD bar;          // the bar shown at the down
        DWORD dwShownForMs; // before the release
        BOOL bStillShown;
        std::vector<UINT> posted;
        BOOL bHideLogged;
    } cases[] = {
        {"media bar shown over a second", {}, SMARTBAR_MEDIA, 1200, FALSE, {kBeep}, TRUE},
        {"media bar just shown", {}, SMARTBAR_MEDIA, 500, TRUE, {}, FALSE},
        {"volume bar while no ramp runs", {}, SMARTBAR_VOLUME, 0, FALSE, {kBeep}, FALSE},
        {"volume bar during a ramp", {.bFadeIdle = 0}, SMARTBAR_VOLUME, 0, TRUE, {}, FALSE},
        {"volume bar while manually muted", {.bManualMute = 1}, SMARTBAR_VOLUME, 0, TRUE, {}, FALSE},
        {"media bar while the unit is idle", {.idPowerState = 3}, SMARTBAR_MEDIA, 1200, TRUE, {}, FALSE},
    };
    for (const Case& c : cases) {
        gui->SetStateForTest(c.state);
        // The log keeps growing over the rows. Its length here is the start of the search below,
        // so the hide line of the first row cannot count for a later one.
        std::string before = Log();
        Bar(c.bar)->Show(TRUE, -1);
        Raw('/', 100, 100);
        velmora::Clock::Advance(c.dwShownForMs);
        Raw(' ', 100, 100);
        EXPECT_EQ(Bar(c.bar)->IsShown(), c.bStillShown) << c.what;
        EXPECT_EQ(Drain(), c.posted) << c.what;
        EXPECT_EQ(Log().find("##### HIDE SMART BAR MEDIA ######\r\n", before.size()) != std::string::npos,
                  c.bHideLogged)
            << c.what;
        Bar(c.bar)->Show(FALSE, 0);
    }
}

// Both paths of one tap while the media bar has been up for more than a second.
TEST_F(ControllerTouch, TapOverAnOldMediaBarOnlyHidesItAndBeeps) {
    CSmartBar* media = Bar(SMARTBAR_MEDIA);
    media->Show(TRUE, -1);
    velmora::Clock::Advance(1200);
    // Raw and pointer events alternate, so the raw release has already hidden the bar when the
    // pointer's up arrives. That up must still stay away from the panel, because its down fell on
    // the bar.
    Raw('/', 100, 300);
    gui->OnTouchDown(TouchPoint{100, 300});
    Raw(' ', 100, 300);
    gui->OnTouchUp(TouchPoint{100, 300});
    EXPECT_FALSE(media->IsShown());
    // One beep for the whole tap, although both paths handled its release.
    EXPECT_EQ(Drain(), std::vector<UINT>{kBeep});
    EXPECT_TRUE(panel.touches.empty()) << "the panel below gets nothing";
    EXPECT_FALSE(gui->GetStatusBar()->IsClockTouched());
}

// The restore flag, a foreign foreground window and a dark screen each cause a beep by themselves.
// The last row sets all three on channel 2 and stays silent. Down and up lie 200 ms apart, so a
// single beep is not the work of the 100 ms limit.
TEST_F(ControllerTouch, RawTouchBeeps) {
    struct Case {
        const char* what;
        CGUI_Quillon::RenderTestState state;
        BOOL bRestoreFlag;
        BOOL bOtherForeground;
        BYTE channel;
        std::vector<UINT> posted;
    } cases[] = {
        {"after a projection screen", {}, TRUE, FALSE, 1, {kBeep}},
        {"on another program's window", {}, FALSE, TRUE, 1, {kBeep}},
        {"on another program's window, manually muted", {.bManualMute = 1}, FALSE, TRUE, 1, {}},
        {"waking the screen", {.bBacklightOff = 1}, FALSE, FALSE, 1, {kBeep}},
        {"not the screen's channel", {.bBacklightOff = 1}, TRUE, TRUE, 2, {}},
    };
    HWND other =
        CreateWindowEx(0, u"MAIN_UI_WINDOW", u"other", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    for (const Case& c : cases) {
        gui->SetStateForTest(c.state);
        SetTouchRestoreFlag(c.bRestoreFlag);
        SetForegroundWindow(c.bOtherForeground ? other : g_hMainWnd);
        Raw('/', 100, 100, c.channel);
        Raw(' ', 100, 100, c.channel);
        EXPECT_EQ(Drain(), c.posted) << c.what;
        // Only a touch on channel 1 is held to clear the flag; for the channel 2 row its value is
        // left open.
        if (c.channel == 1) {
            EXPECT_FALSE(GetTouchRestoreFlag()) << c.what;
        }
    }
    DestroyWindow(other);
}

TEST_F(ControllerTouch, RawRecordsBeforeStartUpOrWithoutARecordAreRefused) {
    TouchMsg msg = TouchRecord('/', 5, 5);
    // Called while the controller is still ready, so the log line comes from the null check and
    // not from the start-up check tried below.
    gui->doTouchData(nullptr);
    EXPECT_TRUE(Logged("ERR:[CGUI_Quillon::doTouchData]: pTouchEnsemble is NULL\r\n")) << Log();
    RunAdvancing([this] { gui->PrepareForPowerDown(); }); // clears the init flag
    gui->doTouchData(&msg);
    EXPECT_TRUE(Logged("System is not ready.\r\n")) << Log();
    EXPECT_FALSE(CGUI_Quillon::GetRawTouch().bDown);
}

// The driver's record through the shared memory and its event, the event watch and the UI window's
// procedure to the touch manager's sinks; the pointer message for the same touch to the panel.
TEST_F(ControllerTouch, DriverTouchReachesTheSinksAndThePanelUnderIt) {
    // The UI window hands its messages to the controller through this global. It is reset at the
    // end because the fixture's controller does not outlive the test.
    g_pGUI = gui;
    CreateDriverEvents();
    ASSERT_TRUE(StartEventWatch());
    // OpenFileMapping only opens an existing mapping and creates none, so this must come after the
    // watch has started.
    HANDLE mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, u"TOUCH_SHARE_MEM_NAME");
    ASSERT_NE(mapping, nullptr);
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(TouchMsg));
    ASSERT_NE(view, nullptr);
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"TOUCH_EVENT_NAME");
    TouchMsg down = TouchRecord('/', 120, 200);
    // The record is written before the event is set; the other way round the watch could wake and
    // read the old contents.
    std::memcpy(view, &down, sizeof down);
    SetEvent(event);
    // The watch works asynchronously, so the test pumps the window's queue until the record has
    // arrived instead of checking at once.
    EXPECT_TRUE(PumpUntil([] { return CGUI_Quillon::GetRawTouch().bDown == TRUE; }));
    EXPECT_EQ(CGUI_Quillon::GetRawTouch().down.x, 120);
    EXPECT_EQ(CGUI_Quillon::GetRawTouch().down.y, 200);
    EXPECT_EQ(CTouchManager::GetInstance()->GetLastPhase(), TOUCH_PHASE_DOWN);
    PostMessage(g_hUIWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(120, 200));
    EXPECT_TRUE(PumpUntil([this] { return !panel.touches.empty(); }));
    ASSERT_EQ(panel.touches.size(), 1u);
    EXPECT_EQ(panel.touches[0].pt.x, 120);
    EXPECT_EQ(panel.touches[0].pt.y, 200);
    TouchMsg up = TouchRecord(' ', 120, 200);
    std::memcpy(view, &up, sizeof up);
    SetEvent(event);
    EXPECT_TRUE(PumpUntil([] { return CGUI_Quillon::GetRawTouch().bDown == FALSE; }));
    EXPECT_EQ(CTouchManager::GetInstance()->GetLastPhase(), TOUCH_PHASE_UP);
    CloseHandle(event);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    // The watch is stopped before the events it waits on are closed.
    StopEventWatch();
    CloseWatchedEvents();
    g_pGUI = nullptr;
}

} // namespace
