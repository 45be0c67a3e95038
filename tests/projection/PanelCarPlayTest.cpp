// The CarPlay panel on the manual clock against a recording library and a UI window that keeps what it
// is sent and posted: the modes' calls, speech and audio, the three timers, keys, reverse, power,
// traffic announcements, removal and the UI request on entering.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "base/AppConfig.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/GlScreen.h"
#include "gui/TexManagerGL.h"
#include "projection/CarplayAdapter.h"
#include "projection/PanelCarPlay.h"
#include "RecordingCarplayLibrary.h"
#include "shell/StringTable.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UITimers.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "velmora/Clock.h"

namespace {

// (message, wParam, lParam); a page switch as (WM_MSG_SWITCH_PAGE, class, panel, animation, para).
using Record = std::vector<long long>;
// UIProc appends sent messages as they arrive, while posted ones join only when Received() drains
// the queue. Position in the list therefore does not give the order of sending, which is why the
// tests search or count instead of indexing.
std::vector<Record> g_received;

LRESULT CALLBACK UIProc(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
    // Application messages start at 0x8000; the filter keeps out the system messages that creating
    // and destroying the window send here.
    if (msg >= 0x8000)
        g_received.push_back({msg, static_cast<long long>(w), static_cast<long long>(l)});
    return DefWindowProc(hWnd, msg, w, l);
}

constexpr long long kSR = WM_MSG_SR, kCall = WM_MSG_PHONE_CALL_STATE, kPage = WM_MSG_SWITCH_PAGE;

class PanelCarPlayTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        ASSERT_TRUE(screen.IsReady());
        RegisterStringTable();
        // Set before the panel is made, so times it takes come from this clock; from here time
        // moves when a test calls Advance.
        velmora::Clock::UseManual(100000);
        WNDCLASS wc = {};
        wc.lpfnWndProc = UIProc;
        wc.lpszClassName = u"PanelCarPlayTestWindow";
        // Static because SetUp runs for each test in one process, and registering the same class
        // name again would return 0 and fail the assertion.
        static const ATOM atom = RegisterClass(&wc);
        ASSERT_NE(atom, 0);
        g_hUIWnd =
            CreateWindow(u"PanelCarPlayTestWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        g_received.clear();
        // As the tests use them, the first value is the owner of the screen and the second that of
        // the main audio, 1 for the phone and 2 for the unit. The third is 1 during a phone call,
        // the fourth during speech.
        Modes({2, 2, 0, 0, 0, 0});
        panel = std::make_unique<CPanelCarPlay>();
        // Panel ids hold the class in the upper word and the panel in the lower: 0xeffff is class
        // 14 with 0xffff, which reads as -1 in a page request.
        panel->Initialize(0xeffff, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        config.GetData().idCurPanel = 0x10000;
    }
    void TearDown() override {
        // The panel goes first, while the window and the recording library it works with still
        // exist.
        panel.reset();
        // The adapter is a singleton that outlives the fixture, so the modes of this test must not
        // leak into the next.
        Modes({0, 0, 0, 0, 0, 0});
        DestroyWindow(g_hUIWnd);
        g_hUIWnd = nullptr;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    void Modes(std::array<DWORD, 6> modes) { CCarplayAdapter::GetInstance()->SetCurrentModesForTest(modes); }
    // The message carries no modes, so they have to be in the adapter before the panel is told of
    // the change.
    void ModesChanged(std::array<DWORD, 6> modes) {
        Modes(modes);
        panel->OnCarPlayMsg(CCarplayAdapter::CARPLAY_MODES_CHANGED, 0);
    }
    // What the window got, posts taken off the queue; page requests read and freed. Timers leave the
    // ids they fired as (WM_TIMER, id).
    std::vector<Record> Received() {
        MSG msg;
        // Messages are removed but not dispatched, so a posted one does not also pass through
        // UIProc and get recorded twice.
        while (PeekMessage(&msg, g_hUIWnd, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_MSG_SWITCH_PAGE) {
                // The poster hands over a heap block with the message; taking it into a unique_ptr
                // frees it once its fields are copied.
                std::unique_ptr<SwitchPageRequest> r(reinterpret_cast<SwitchPageRequest*>(msg.lParam));
                g_received.push_back({kPage, r->idClass, r->idPanel, r->animationType, r->para});
            } else if (msg.message == WM_TIMER) {
                g_received.push_back({WM_TIMER, static_cast<long long>(msg.wParam)});
            } else if (msg.message >= 0x8000) {
                g_received.push_back({msg.message, static_cast<long long>(msg.wParam), msg.lParam});
            }
        }
        // Emptying the list makes each call return just what came since the last one.
        return std::exchange(g_received, {});
    }
    // Searching consumes the whole batch, matched or not. A test that checks several messages of
    // one step must call Received() once and search the result.
    bool Got(const Record& r) {
        auto all = Received();
        return std::find(all.begin(), all.end(), r) != all.end();
    }
    // Brings up the device and then the control session, and throws away the library calls and
    // messages this causes, so that a test sees its own steps alone.
    void Connect() {
        panel->OnCarPlayMsg(CCarplayAdapter::CARPLAY_DEVICE_STATUS, 1);
        panel->OnCarPlayMsg(CCarplayAdapter::CARPLAY_CONTROL_STATUS, 1);
        library.Take();
        Received();
    }
    // Sets the page to return to and the current page before entering; the default 0x20000 is
    // class 2, panel 0.
    void ShowCarPlayPage(int param = 0, DWORD previous = 0x20000) {
        panel->SetPrevPanel(previous, 0);
        config.GetData().idCurPanel = 0xeffff;
        panel->OnEnterPanel(param, 0, nullptr);
    }

    GlScreen screen{800, 480};
    RecordingCarplayLibrary library;
    CAppConfig config;
    CTexManagerGL textures{nullptr, &config};
    // Declared last because it is given a pointer to the textures, which in turn point to the
    // config; members are destroyed in reverse order.
    std::unique_ptr<CPanelCarPlay> panel;
};

} // namespace

TEST_F(PanelCarPlayTest, APhoneCallAndItsEndAreNoticedAndMainAudioDuringACallStartsNoSource) {
    Connect();
    ModesChanged({2, 2, 1, 0, 0, 0});
    EXPECT_TRUE(panel->IsPhoneCallActive());
    // The phone has the main audio while the call is still on, and that must not count as owning
    // it for a media source.
    ModesChanged({2, 1, 1, 0, 0, 0});
    EXPECT_FALSE(panel->IsPhoneOwningMainAudio());
    // Time enough to show an auto source timer if one had been started; the count of 0 below would
    // mean little without it.
    velmora::Clock::Advance(150);
    auto got = Received();
    EXPECT_NE(std::find(got.begin(), got.end(), Record{kCall, 1, 0x10001}), got.end());
    EXPECT_EQ(std::count(got.begin(), got.end(), Record{WM_TIMER, TIMER_CARPLAY_AUTO_SOURCE}), 0);
    ModesChanged({2, 2, 0, 0, 0, 0});
    EXPECT_TRUE(Got({kCall, 0, 0x10000}));
}

TEST_F(PanelCarPlayTest, SpeechIsHeldUntilItsModeStayedOffAndThenReleased) {
    Connect();
    ModesChanged({2, 2, 0, 1, 1, 0});
    EXPECT_TRUE(Got({kSR, 1, 0}));
    // The mode going off reports (0, 1) and leaves speech active; the final release is (0, 0).
    ModesChanged({2, 2, 0, 0, 0, 0});
    EXPECT_TRUE(Got({kSR, 0, 1}));
    velmora::Clock::Advance(100);
    panel->AutoQuitSiri();
    EXPECT_TRUE(Logged("#### AutoQuitSiri failed, time not arrive\r\n"));
    EXPECT_TRUE(panel->IsSpeechActive());
    // The first attempt came 100 ms after the mode went off and was refused; this one comes at 400
    // ms and succeeds.
    velmora::Clock::Advance(300);
    panel->AutoQuitSiri();
    EXPECT_FALSE(panel->IsSpeechActive());
    EXPECT_TRUE(Got({kSR, 0, 0}));
}

TEST_F(PanelCarPlayTest, ThePhoneTakingMainAudioOpensTheCarPlaySourceAndGivingItBackRestoresTheSaved) {
    Connect();
    // The source playing when the phone takes over is the one to be saved and later restored.
    config.GetData().idCurSRC = 0x20000;
    ModesChanged({2, 1, 0, 0, 0, 0});
    EXPECT_TRUE(panel->IsPhoneOwningMainAudio());
    EXPECT_EQ(panel->GetSavedSource(), 0x20000u);
    // Called directly in place of the timer, so the test picks the moment of the tick.
    panel->OnAutoSourceTimer();
    auto got = Received();
    EXPECT_NE(std::find(got.begin(), got.end(), Record{WM_MSG_SWITCH_MEDIA_CLASS_SRC, 0xeffff, 1}),
              got.end());
    EXPECT_NE(
        std::find_if(got.begin(), got.end(), [](const Record& r) { return r[0] == WM_MSG_SWITCH_AUDIO_SRC; }),
        got.end());
    ModesChanged({2, 2, 0, 0, 0, 0});
    EXPECT_TRUE(Got({WM_MSG_SWITCH_MEDIA_CLASS_SRC, 0x20000, 0}));
    EXPECT_EQ(panel->GetSavedSource(), 0u);
}

TEST_F(PanelCarPlayTest, TheAutoSourceTimerWithThePowerOffStopsAtItsFirstTick) {
    Connect();
    ModesChanged({2, 1, 0, 0, 0, 0});
    Received();
    // Power goes off between the start of the timer and its first tick, which must then request no
    // source.
    panel->OnSystemPowerStatePrepare(0);
    panel->OnAutoSourceTimer();
    auto got = Received();
    EXPECT_EQ(std::count_if(got.begin(), got.end(),
                            [](const Record& r) { return r[0] == WM_MSG_SWITCH_MEDIA_CLASS_SRC; }),
              0);
}

TEST_F(PanelCarPlayTest, ScreenBackToTheUnitLeavesThePageOnlyAfterAQuietSpell) {
    Connect();
    config.GetData().idCurSRC = 0x20000;
    ShowCarPlayPage(0, 0x20000);
    ModesChanged({1, 2, 0, 0, 0, 0});
    Received();
    ModesChanged({2, 2, 0, 0, 0, 0});
    velmora::Clock::Advance(1200);
    ASSERT_TRUE(Got({WM_TIMER, TIMER_CARPLAY_NATIVE_UI}));
    ModesChanged({2, 2, 0, 0, 0, 0}); // another screen change just now
    // The timer has fired, but the repeated modes restarted the quiet spell, so 0 ms have passed
    // and the switch is refused. After another 900 ms it goes through, to 0x20000 as class 2,
    // panel 0.
    panel->AutoSwitchNativeUI();
    EXPECT_TRUE(Logged("#### AutoSwitchNativeUI failed, time not arrive\r\n"));
    velmora::Clock::Advance(900);
    panel->AutoSwitchNativeUI();
    EXPECT_TRUE(Got({kPage, 2, 0, 0, 0})) << "the page before CarPlay";
}

TEST_F(PanelCarPlayTest, ReverseBorrowsTheScreenAndOnReturnDuringACallShowsCarPlayThenTheSavedPage) {
    Connect();
    // Class 3, panel 0: the page to come back to once the call is over, as the last check shows.
    config.GetData().idCurPanel = 0x30000;
    ModesChanged({1, 2, 1, 0, 0, 0});
    library.Take();
    panel->OnReverseModeChange(TRUE);
    panel->OnReverseModeChange(FALSE);
    EXPECT_EQ(library.Take(), (std::vector<std::string>{"ChangeResourceMode 1 3 500 0 1000 0",
                                                        "ChangeResourceMode 1 4 0 0 0 0"}));
    // The call is still on when reverse ends, so CarPlay's own page is requested: 0xeffff split
    // into 14 and -1.
    EXPECT_TRUE(Got({kPage, 14, -1, 0, 0}));
    ModesChanged({1, 2, 0, 0, 0, 0});
    EXPECT_TRUE(Got({kPage, 3, 0, 0, 0}));
}

TEST_F(PanelCarPlayTest, KeysSetAndClearTheirBitsAndTheSpeechKeyAsksForSiri) {
    struct Row {
        int key, event;
        const char* call;
    };
    const Row rows[] = {
        {250, 2, "RequestSiri 1"}, {250, 1, "RequestSiri 3"}, {250, 16, "RequestSiri 2"},
        {407, 2, "ButtonKey 2"},   {164, 2, "ButtonKey 3"},   {407, 1, "ButtonKey 1"},
        {624, 2, "PhoneKey 1"},    {113, 2, "PhoneKey 9"},    {624, 1, "PhoneKey 8"},
        {128, 2, "ButtonKey 17"},
    };
    // The order of the rows matters, as the key bits add up across them. Button keys go 2, then 2
    // + 1 = 3, then 1 when 407 is cleared, and 1 + 16 = 17 at the end because 164 is still set.
    // Phone keys keep a separate mask: 1, 1 + 8 = 9, then 8.
    for (const Row& row : rows) {
        EXPECT_TRUE(panel->OnKey(row.key, row.event));
        EXPECT_EQ(library.Take(), std::vector<std::string>{row.call}) << row.key << " " << row.event;
    }
    // The key counts as handled, yet event 16 changes no bit and so reaches no library call.
    EXPECT_TRUE(panel->OnKey(407, 16));
    EXPECT_TRUE(library.Take().empty());
}

TEST_F(PanelCarPlayTest, PowerAndAnnouncementsBorrowAndReturnScreenAndAudio) {
    panel->OnSystemPowerStateDone(3);
    EXPECT_TRUE(library.Take().empty()) << "no session";
    Connect();
    panel->OnSystemPowerStateDone(3);
    panel->OnSystemPowerStateDone(0);
    // The repeated 0 adds nothing: the expected list gives the screen back a single time.
    panel->OnSystemPowerStateDone(0);
    panel->OnNotifyRdsTAStatus(TRUE, 0);
    // The source changes during the announcement and again after it, but the list has one lasting
    // audio take, the final "2 1" call, after the announcement's return.
    panel->OnSRCChanged(0x30000);
    panel->OnNotifyRdsTAStatus(FALSE, 0);
    panel->OnSRCChanged(0x20000);
    EXPECT_EQ(library.Take(), (std::vector<std::string>{
                                  "ChangeResourceMode 1 3 500 0 500 0", "ChangeResourceMode 2 3 500 0 500 0",
                                  "ChangeResourceMode 1 4 0 0 0 0", "ChangeResourceMode 2 4 0 0 0 0",
                                  "ChangeResourceMode 2 3 100 0 100 0", "ChangeResourceMode 2 4 0 0 0 0",
                                  "ChangeResourceMode 2 1 500 500 100 0"}));
}

TEST_F(PanelCarPlayTest, RemovalOnTheCarPlayPageWithCarPlayPlayingGoesHome) {
    Connect();
    ShowCarPlayPage(0, 0x20000);
    // CarPlay's own id as the source, so both the page and the sound are lost with the phone.
    config.GetData().idCurSRC = 0xeffff;
    ModesChanged({1, 1, 1, 1, 0, 0});
    Received();
    library.Take();
    panel->OnCarPlayMsg(CCarplayAdapter::CARPLAY_DEVICE_STATUS, 0);
    auto got = Received();
    EXPECT_NE(std::find(got.begin(), got.end(), Record{kPage, 1, -1, 1, 0}), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), Record{kCall, 0, 0x10000}), got.end());
    EXPECT_TRUE(library.Take().empty()) << "the session is gone with the phone";
    EXPECT_FALSE(panel->IsControlConnected());
}

TEST_F(PanelCarPlayTest, EnteringBelowTheUpperWordRequestsThePhonesUIOnceAndAboveItOnlyWaits) {
    Connect();
    // With a value in the upper word the panel starts without asking the phone for its UI, even
    // after 500 ms.
    ShowCarPlayPage(0x10000);
    velmora::Clock::Advance(500);
    panel->Render();
    EXPECT_TRUE(panel->IsStarted());
    EXPECT_TRUE(library.Take().empty());
    config.GetData().idCurPanel = 0x10000;
    panel->OnQuitPanel(0, 0, nullptr);
    EXPECT_EQ(library.Take(), (std::vector<std::string>{"ShowWindow 0"}));
    ShowCarPlayPage(0);
    EXPECT_FALSE(panel->IsAvailable());
    panel->Render();
    EXPECT_TRUE(library.Take().empty()) << "not before 400 ms";
    velmora::Clock::Advance(401);
    panel->Render();
    // The second frame after the delay must not repeat the request; the list below holds one.
    panel->Render();
    EXPECT_EQ(library.Take(), (std::vector<std::string>{"RequestUI \"\""}));
    velmora::Clock::Advance(100);
    EXPECT_TRUE(panel->IsAvailable());
}
