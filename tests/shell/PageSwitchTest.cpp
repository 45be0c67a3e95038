// Page switching: the order of a switch, the gates that refuse one, a repeated switch, the
// animations, the zoom origin and the return to the previous panel.
#include "ControllerFixture.h"
#include "home/PanelHome.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarPhone.h"
#include "home/SmartBarTopBanner.h"
#include "home/SmartBarVolume.h"
#include "shell/PageRequests.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/KeyManager.h"

using Strings = std::vector<std::string>;

namespace {

// Tests drive the controller's OnPanelChange, directly or through posted and sent messages, and
// read back what the panels recorded. Panels write lines such as "1ffff quit 5 24" into one list,
// Calls(), so the order of a switch can be compared as a list of strings. A panel id holds the
// class in its high 16 bits and the index in its low 16 bits: 0x20000 is class 2, index 0, and
// index 0xffff is the class's principal panel.
class PageSwitch : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // Classes are given in decimal while panel ids are written in hex: 14 stands for 0xeffff,
        // 23 for 0x17ffff, 38 for 0x260000. Classes 5 and 20 stay out of the list, since the gate
        // test needs classes that have no panel to switch to.
        UseRecordingPanels({1, 2, 3, 4, 7, 14, 16, 19, 23, 33, 34, 38});
    }

    CPanelGL* Panel(PanelId id) { return gui->FindPanel(id); }

    // The page request waiting in the queue, taken without acting on it.
    static std::optional<SwitchPageRequest> TakeRequest() {
        MSG msg;
        // The message range is a single number, so other messages stay queued for a later Pump.
        // One request is taken per call, and an empty queue gives nullopt.
        if (!PeekMessage(&msg, nullptr, WM_MSG_SWITCH_PAGE, WM_MSG_SWITCH_PAGE, PM_REMOVE))
            return std::nullopt;
        // The message carries a heap pointer, and whoever takes the message out of the queue owns
        // the request. It is copied before the delete so that the caller gets a plain value.
        auto* request = reinterpret_cast<SwitchPageRequest*>(msg.lParam);
        SwitchPageRequest copy = *request;
        delete request;
        return copy;
    }
};

// A home panel whose answers a test can steer and whose widget calls show up in Calls().
class WidgetHome : public Recording<CPanelHome> {
public:
    // Every id gets the same widget, so the number asked for is told apart by the recorded line
    // and not by the pointer returned.
    CObjectGL* GetWidget(int id) override {
        Record("widget %d", id);
        return &widget;
    }
    // lParam is read as the address of an int, so callers must pass a pointer to a live int; the
    // value it points to is recorded last.
    void OperateWidget(int idWidget, int idControl, int idOperation, LPARAM lParam) override {
        Record("operate %d %d %d %d", idWidget, idControl, idOperation, *reinterpret_cast<int*>(lParam));
    }
    BOOL IsReady() override { return ready; }
    CRecordingPanel widget;
    BOOL ready = TRUE;
};

} // namespace

TEST_F(PageSwitch, RunsLeaveEnterAndNotifyInOrder) {
    StartOn(0x1ffff);
    // Parameter 5 reaches both the quit of the old panel and the enter of the new one. Animation
    // kind 2 becomes 24 for the quit and 22 for the enter.
    ASSERT_TRUE(gui->OnPanelChange(0x20000, 5, 2, nullptr, 0));
    // The media page becomes the source: its class answer goes through the UI window.
    EXPECT_EQ(Calls(), (Strings{"1ffff may leave", "1ffff quit 5 24", "20000 enter 5 22",
                                "OnSwitchMediaClassSRC 20000 5", "1ffff told 20000", "20000 told 20000"}));
    // Looked up after the switch, because the switch itself builds the media panel.
    CPanelGL* media = Panel(0x20000);
    EXPECT_EQ(gui->GetCurPanel(), media);
    EXPECT_EQ(gui->Data().idCurPanel, 0x20000u);
    EXPECT_EQ(gui->Data().idPrePanel, 0x1ffffu);
    EXPECT_EQ(media->GetPrevPanel(), 0x1ffffu);
    EXPECT_EQ(media->GetTransitionPeer(), Panel(0x1ffff)) << "the old panel is drawn under the animation";
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::OnPanelChange]: [0x1ffff->0x20000],[0x5,2,0]\r\n")) << Log();
    EXPECT_TRUE(IsWindowVisible(g_hMainWnd)) << "a switch shows the top-level window";
}

TEST_F(PageSwitch, FirstPanelComesFromTheCurrentSource) {
    // With no current panel the switch takes the previous panel from the current source, so the
    // source has to be set first.
    gui->Data().idCurSRC = 0x30000;
    ASSERT_TRUE(gui->OnPanelChange(0x1ffff, 0, 3, nullptr, 0));
    EXPECT_EQ(Calls(), (Strings{"1ffff enter 0 20", "1ffff told 1ffff"})) << "nobody to leave or ask";
    EXPECT_EQ(Panel(0x1ffff)->GetPrevPanel(), 0x30000u);
    EXPECT_EQ(Panel(0x1ffff)->GetTransitionPeer(), nullptr);
    // The source stands in as previous panel just for the new panel; the shared data still say
    // that there was none.
    EXPECT_EQ(gui->Data().idPrePanel, 0u);
}

TEST_F(PageSwitch, GatesRefuseOrLetThrough) {
    // One row is one attempt to leave the radio page: the state of the gates, the target, and
    // whether the switch goes through. A null log means that no log line is looked for.
    struct Case {
        const char* what;
        BOOL manualPowerOn, reverse, openSrc, currentMayLeave;
        PanelId target;
        BOOL result;
        const char* log;
    } cases[] = {
        {"not on: media refused", 0, 0, 0, 1, 0x20000, 0, nullptr},
        {"not on: home", 0, 0, 0, 1, 0x1ffff, 1, nullptr},
        {"not on: call panel", 0, 0, 0, 1, 0x40001, 1, nullptr},
        {"not on: other Bluetooth page", 0, 0, 0, 1, 0x40000, 0, nullptr},
        {"not on: CarPlay", 0, 0, 0, 1, 0xeffff, 1, nullptr},
        {"not on: Android Auto", 0, 0, 0, 1, 0x17ffff, 1, nullptr},
        {"not on: idle clock", 0, 0, 0, 1, 0x100000, 1, nullptr},
        {"not on: power state", 0, 0, 0, 1, 0x210000, 1, nullptr},
        {"not on: MCU update", 0, 0, 0, 1, 0x220000, 1, nullptr},
        {"not on: MAC entry", 0, 0, 0, 1, 0x260000, 1, nullptr},
        {"not on: class 20 has no panel", 0, 0, 0, 1, 0x140000, 0, nullptr},
        {"reverse before the source", 1, 1, 0, 1, 0x20000, 0,
         "####ReverseMode ON, cancel panel change: 0x20000 \r\n"},
        {"reverse after the source", 1, 1, 1, 1, 0x20000, 1, nullptr},
        {"current may not leave", 1, 0, 0, 0, 0x20000, 0, "current panel can't quit now: 0x30000\r\n"},
        {"kept panel against the call panel", 1, 0, 0, 0, 0x40001, 1, nullptr},
        {"kept panel against CarPlay", 1, 0, 0, 0, 0xeffff, 1, nullptr},
        {"kept panel against Android Auto", 1, 0, 0, 0, 0x17ffff, 1, nullptr},
        {"kept panel against the power state", 1, 0, 0, 0, 0x210000, 1, nullptr},
        {"a class without panels", 1, 0, 0, 1, 0x50000, 0, nullptr},
    };
    for (const Case& c : cases) {
        // The controller is shared by all rows, so the flags of the row before are still set here.
        // The power and reverse gates are opened first, or the way back to the radio could itself
        // be refused. If the radio never left, this switch counts as a repeat and still answers
        // TRUE.
        gui->m_bManualPowerOn = 1;
        gui->m_bOnReverseMode = 0;
        ASSERT_TRUE(gui->OnPanelChange(0x30000, 0, 0, nullptr, 0));
        // Set after the radio is the current panel, so that it bears on the switch under test and
        // not on the one that prepares it.
        Panel(0x30000)->SetAvailable(c.currentMayLeave);
        gui->m_bManualPowerOn = c.manualPowerOn;
        gui->m_bOnReverseMode = c.reverse;
        gui->m_bOpenSRC = c.openSrc;
        // The log keeps growing over the rows. Searching from its length at this point keeps a
        // line written by an earlier row from satisfying this one.
        std::string before = Log();
        EXPECT_EQ(gui->OnPanelChange(c.target, 0, 0, nullptr, 0), c.result) << c.what;
        // Result and effect must agree: a refused switch leaves the radio current, an accepted one
        // replaces it.
        EXPECT_EQ(gui->GetCurPanel() == Panel(0x30000), !c.result) << c.what;
        if (c.log) {
            EXPECT_NE(Log().find(c.log, before.size()), std::string::npos) << c.what << Log();
        }
        // The same radio panel serves the next row, so its refusal is taken back here.
        Panel(0x30000)->SetAvailable(TRUE);
    }
}

TEST_F(PageSwitch, RepeatedSwitchEntersAgainOnlyForANewParameter) {
    StartOn(0x30000);
    // Cleared on purpose, to show that a repeated switch writes the current id back although the
    // panel is not entered again.
    gui->Data().idCurPanel = 0;
    EXPECT_TRUE(gui->OnPanelChange(0x30000, 0, 2, nullptr, 0));
    EXPECT_EQ(Calls(), Strings{}) << "same parameter: bookkeeping only";
    EXPECT_EQ(gui->Data().idCurPanel, 0x30000u);
    // Kind 2 would normally give enter animation 22; a repeat passes 0 instead, and the panel
    // neither quits nor is told of a change.
    EXPECT_TRUE(gui->OnPanelChange(0x30000, 7, 2, nullptr, 0));
    EXPECT_EQ(Calls(), Strings{"30000 enter 7 0"}) << "new parameter: entered again without animation";
    EXPECT_EQ(Panel(0x30000)->GetEnterParam(), 7);
}

// The steps before the repeat check still run: the bars go and the system update still stops the media.
TEST_F(PageSwitch, RepeatedSwitchStillHidesTheBarsAndStopsTheMedia) {
    // Stopping the media shows up as two events of key 119, so the key is registered and its
    // events are sent to the UI window.
    KeyDef pause = {81, 119, 0, KEY_EVENT_DOWN | KEY_EVENT_UP, 0, 0, 0, nullptr, nullptr};
    CKeyManager::GetInstance()->SetNotifyWindow(g_hUIWnd, WM_MSG_KEY);
    CKeyManager::GetInstance()->RegisterKeys(&pause, 1);
    // The source 0x20000 is paused through its class, so the principal media panel has to be
    // built; the iPod row of SystemUpdatePausesThePlayingSource shows that a source without one
    // gets no key.
    gui->CreatePanel(0x2ffff);
    gui->Data().idCurSRC = 0x20000;
    StartOn(0x130000);
    // Serves what the first entry into the page left in the queue and then clears the list, so
    // that the keys counted below come from the repeated switch alone.
    Pump();
    Calls().clear();
    // Made after the first entry, because a switch hides the popup bars and this one must still be
    // shown when the repeat begins.
    auto* media = new CSmartBarMedia();
    media->Create(nullptr, 2, g_hUIWnd, nullptr);
    media->Show(TRUE, -1);
    gui->m_listSmartBar.push_back(media);
    gui->m_pSmartBarMedia = media;
    std::string before = Log();
    EXPECT_TRUE(gui->OnPanelChange(0x130000, 0, 0, nullptr, 0));
    // The key events arrive as window messages and reach Calls() when the queue is served.
    Pump();
    EXPECT_EQ(Calls(), (Strings{"OnKey 119 2", "OnKey 119 1"})) << "no enter, no quit, no notification";
    EXPECT_FALSE(media->IsShown());
    EXPECT_NE(Log().find("MSG:[CGUI_Quillon::OnPanelChange]: Stop all media.\r\n", before.size()),
              std::string::npos);
}

TEST_F(PageSwitch, AnimationKindsGiveQuitAndEnterAnimations) {
    // One row gives the animation kind, the pair set on the leaving panel, and the pair expected
    // for the quit and the enter. Kinds 2 to 7 have fixed pairs; 0, 99 and -1 give no animation.
    struct Case {
        int kind;
        AnimationId leaveQuit, leaveEnter;
        AnimationId quit, enter;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {2, 0, 0, 24, 22},
        {3, 0, 0, 26, 20},
        {4, 0, 0, 25, 23},
        {5, 0, 0, 27, 21},
        {6, 0, 0, 30, 32},
        {7, 0, 0, 31, 33},
        {99, 0, 0, 0, 0},
        {-1, 0, 0, 0, 0},
        // Kind 1: the leaving panel's own pair when it has one, else the new panel's.
        {1, 26, 20, 26, 20},
        {1, 0, 0, 25, 23},
    };
    for (const Case& c : cases) {
        StartOn(0x30000);
        CPanelGL* radio = Panel(0x30000);
        radio->SetLeaveQuitAnimation(c.leaveQuit);
        radio->SetLeaveEnterAnimation(c.leaveEnter);
        // Built ahead of the switch so that it can be given its own pair before OnPanelChange
        // reads it.
        gui->CreatePanel(0x20000);
        CPanelGL* media = Panel(0x20000);
        // The new panel has the pair 25 and 23 in every row, so the rows also show when it is
        // ignored: kind 2 still gives 24 and 22, and kind 1 prefers the leaving panel's 26 and 20.
        media->SetQuitAnimation(25);
        media->SetEnterAnimation(23);
        ASSERT_TRUE(gui->OnPanelChange(0x20000, 0, c.kind, nullptr, 0));
        char quit[40], enter[40];
        std::snprintf(quit, sizeof quit, "30000 quit 0 %d", c.quit);
        std::snprintf(enter, sizeof enter, "20000 enter 0 %d", c.enter);
        // Entry 0 is the question whether the radio may leave, so the quit is entry 1 and the
        // enter entry 2.
        EXPECT_EQ(Calls()[1], quit) << c.kind;
        EXPECT_EQ(Calls()[2], enter) << c.kind;
        // The old panel is kept as peer when at least one of the two animations runs; without any
        // there is nothing to draw it under.
        EXPECT_EQ(media->GetTransitionPeer(), (c.quit || c.enter) ? radio : nullptr) << c.kind;
    }
}

TEST_F(PageSwitch, ZoomStartsFromTheHomeWidgetOfThePage) {
    // Replaces the plain recording panel of class 1, and must come before the first StartOn that
    // builds home.
    UsePanels<WidgetHome>(1);
    // Leaving home, the widget follows the target; returning home, it follows the page left, so
    // the radio gives 61 both ways. Class 4 has two widgets: index 0 gives 62 and index 2 gives
    // 60.
    struct Case {
        PanelId from, to;
        const char* widget;
    } cases[] = {
        {0x30000, 0x1ffff, "widget 61"}, // back home from the radio
        {0x1ffff, 0x30000, "widget 61"}, {0x1ffff, 0x40002, "widget 60"},
        {0x1ffff, 0x40000, "widget 62"}, {0x1ffff, 0x70000, "widget 63"},
    };
    for (const Case& c : cases) {
        StartOn(c.from);
        // Kind 1 uses the leaving panel's pair when it has one, so setting 31 and 33 on the page
        // left is what makes this switch a zoom.
        Panel(c.from)->SetLeaveQuitAnimation(31);
        Panel(c.from)->SetLeaveEnterAnimation(33);
        ASSERT_TRUE(gui->OnPanelChange(c.to, 0, 1, nullptr, 0));
        // The widget is looked up between the question and the quit. That moves the quit to entry
        // 2 and the enter to entry 3, one later than in a switch without a widget.
        EXPECT_EQ(Calls()[1], c.widget) << std::hex << c.to;
        EXPECT_NE(Calls()[3].find("zoom"), std::string::npos) << Calls()[3];
    }
    // A class without a widget: no origin, and the switch goes on.
    StartOn(0x1ffff);
    Panel(0x1ffff)->SetLeaveQuitAnimation(31);
    Panel(0x1ffff)->SetLeaveEnterAnimation(33);
    EXPECT_TRUE(gui->OnPanelChange(0x100000, 0, 1, nullptr, 0));
    EXPECT_TRUE(Logged("WAR:[CGUI_Quillon::OnPanelChange]: GET_PANEL_CLASS_ID(idp) has not case\r\n"));
    // With no widget lookup recorded, the enter is entry 2 again. It keeps animation 33 but has no
    // zoom origin.
    EXPECT_EQ(Calls()[2], "100000 enter 0 33");
}

TEST_F(PageSwitch, PostedRequestSwitchesAndIsFreedOnce) {
    StartOn(0x1ffff);
    // SwitchPage only queues a request. Both are posted before the queue is served, so the final
    // panel 0x20000 and the parameter 4 left on 0x3ffff together show that both ran, in this
    // order.
    ASSERT_TRUE(SwitchPage(3, -1, 0, 4, nullptr, 0));
    ASSERT_TRUE(SwitchPage(2, 0, 0, 0, nullptr, 0));
    Pump();
    EXPECT_EQ(gui->GetCurPanel(), Panel(0x20000)) << "requests are served in order";
    EXPECT_EQ(Panel(0x3ffff)->GetEnterParam(), 4) << "index -1 names the principal panel";
    EXPECT_EQ(gui->OnSwitchPageMsg(nullptr), 0);
    // Without a controller the UI window still frees the request.
    g_pGUI = nullptr;
    // The global pointer is what the window goes by; the fixture's own gui still works and shows
    // that the page has not changed.
    ASSERT_TRUE(SwitchPage(1, -1, 0, 0, nullptr, 0));
    Pump();
    EXPECT_EQ(gui->GetCurPanel(), Panel(0x20000));
}

TEST_F(PageSwitch, SystemUpdatePausesThePlayingSource) {
    KeyDef pause = {81, 119, 0, KEY_EVENT_DOWN | KEY_EVENT_UP, 0, 0, 0, nullptr, nullptr};
    CKeyManager::GetInstance()->SetNotifyWindow(g_hUIWnd, WM_MSG_KEY);
    CKeyManager::GetInstance()->RegisterKeys(&pause, 1);
    gui->CreatePanel(0x2ffff);
    // Built so that the empty result of the radio row comes from the radio having nothing to stop,
    // and not from a missing panel.
    gui->CreatePanel(0x3ffff);
    struct Case {
        DWORD idCurSRC;
        Strings keys;
    } cases[] = {
        {0x20000, {"OnKey 119 2", "OnKey 119 1"}},
        {0x30000, {}}, // the radio has nothing to stop
        {0xd0000, {}}, // no iPod panel built
    };
    for (const Case& c : cases) {
        StartOn(0x1ffff);
        gui->Data().idCurSRC = c.idCurSRC;
        ASSERT_TRUE(gui->OnPanelChange(0x130000, 0, 0, nullptr, 0));
        // Cleared between the switch and the Pump: the enter and quit lines are dropped, while the
        // key events still wait in the queue and are recorded afterwards.
        Calls().clear();
        Pump();
        EXPECT_EQ(Calls(), c.keys) << std::hex << c.idCurSRC;
    }
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::OnPanelChange]: Stop all media.\r\n"));
}

TEST_F(PageSwitch, PopupBarsHideUnlessTheVolumeBarShowsAManualMute) {
    // Creates a bar, shows it and puts it in the controller's list. The generic parameter keeps
    // the concrete type, so the result can go straight into the typed pointer.
    auto add = [&](auto* bar, DWORD index) {
        bar->Create(nullptr, index, g_hUIWnd, nullptr);
        bar->Show(TRUE, -1);
        gui->m_listSmartBar.push_back(bar);
        return bar;
    };
    gui->m_pSmartBarVolume = add(new CSmartBarVolume(), 0);
    gui->m_pSmartBarPhone = add(new CSmartBarPhone(), 1);
    gui->m_pSmartBarMedia = add(new CSmartBarMedia(), 2);
    gui->m_pSmartBarTopBanner = add(new CSmartBarTopBanner(), 5);
    gui->m_bManualMute = 1;
    ASSERT_TRUE(gui->OnPanelChange(0x1ffff, 0, 0, nullptr, 0));
    EXPECT_TRUE(gui->m_pSmartBarVolume->IsShown());
    EXPECT_TRUE(gui->m_pSmartBarPhone->IsShown()) << "the phone bar stays but for Android Auto";
    EXPECT_FALSE(gui->m_pSmartBarMedia->IsShown());
    EXPECT_FALSE(gui->m_pSmartBarTopBanner->IsShown());
    // The second switch changes two conditions at once: without the manual mute the volume bar
    // goes, and with Android Auto as target the phone bar goes too.
    gui->m_bManualMute = 0;
    ASSERT_TRUE(gui->OnPanelChange(0x17ffff, 0, 0, nullptr, 0));
    EXPECT_FALSE(gui->m_pSmartBarVolume->IsShown());
    EXPECT_FALSE(gui->m_pSmartBarPhone->IsShown());
}

TEST_F(PageSwitch, UserChoiceIsReportedToCarPlay) {
    StartOn(0x1ffff);
    // The last argument marks the switch as the user's own choice, and here both adapter lines
    // follow from it.
    ASSERT_TRUE(gui->OnPanelChange(0x30000, 0, 0, nullptr, 1));
    EXPECT_TRUE(Logged("#### CCarplayAdapter::SetUserSelectNativeUI=1###\r\n"));
    EXPECT_TRUE(Logged("#### CCarplayAdapter::SetUserSelectAudioSRC=1###\r\n"))
        << "the radio is a media source";
}

TEST_F(PageSwitch, ReturnToPreviousPanel) {
    // The columns are the state to return from and the request expected. A previous page that
    // cannot be used gives way to the current source, and without a usable source to home with
    // animation kind 1.
    struct Case {
        const char* what;
        PanelId idPrePanel, idCurSRC;
        BOOL callActive, carPlaySession;
        int idClass, idPanel, animationType;
    } cases[] = {
        {"to the previous page", 0x30000, 0x20000, 0, 0, 3, 0, 6},
        {"to a previous principal panel", 0xaffff, 0, 0, 0, 10, 0xffff, 6},
        {"the ended call goes to the source", 0x40001, 0x20000, 0, 0, 2, 0, 6},
        {"the call still on", 0x40001, 0x20000, 1, 0, 4, 1, 6},
        {"ended call, no source: home with zoom", 0x40001, 0, 0, 0, 1, 0xffff, 1},
        {"class 15 is no page", 0xf0000, 0x30000, 0, 0, 3, 0, 6},
        {"beyond class 26", 0x220000, 0x30000, 0, 0, 3, 0, 6},
        {"CarPlay source without a session", 0x220000, 0xeffff, 0, 0, 1, 0xffff, 1},
        {"CarPlay source in a session", 0x220000, 0xeffff, 0, 1, 14, 0xffff, 6},
    };
    for (const Case& c : cases) {
        gui->Data().idPrePanel = c.idPrePanel;
        // All four inputs are written in every row, so no row depends on the one before.
        gui->Data().idCurSRC = c.idCurSRC;
        gui->m_bPhoneCallActive = c.callActive;
        gui->m_bCarPlaySession = c.carPlaySession;
        // ReturnToPrevPanel posts a request and switches nothing itself. For the ended call,
        // previous 0x40001 with source 0x20000 gives class 2, index 0, with the kind 6 passed in.
        EXPECT_TRUE(gui->ReturnToPrevPanel(6)) << c.what;
        auto request = TakeRequest();
        ASSERT_TRUE(request) << c.what;
        EXPECT_EQ(request->idClass, c.idClass) << c.what;
        // Masked to 16 bits so that an index of -1 and the low half of a full panel id both
        // compare as 0xffff.
        EXPECT_EQ(request->idPanel & 0xffff, c.idPanel) << c.what;
        EXPECT_EQ(request->animationType, c.animationType) << c.what;
    }
}

TEST_F(PageSwitch, ReturnMessageSkipsTheIdleClock) {
    gui->Data().idPrePanel = 0x100000;
    Send(WM_MSG_RETURN_TO_PREV_PANEL, 0, 0);
    // With the idle clock as previous panel the message asks for no page at all, not even for the
    // source or home.
    EXPECT_FALSE(TakeRequest());
    gui->Data().idPrePanel = 0x30000;
    Send(WM_MSG_RETURN_TO_PREV_PANEL, 0, 0);
    auto request = TakeRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->idClass, 3);
    EXPECT_EQ(request->animationType, 0);
}

TEST_F(PageSwitch, ChangePanelMessages) {
    StartOn(0x1ffff);
    // wParam is the panel id and lParam the enter parameter; the switch is done by the time Send
    // returns.
    Send(WM_MSG_CHANGE_PANEL, 0x30000, 9);
    EXPECT_EQ(gui->GetCurPanel(), Panel(0x30000));
    EXPECT_EQ(Panel(0x30000)->GetEnterParam(), 9);
    gui->m_bManualPowerOn = 0;
    Calls().clear();
    Send(WM_MSG_CHANGE_PANEL_BROADCAST, 0x20000, 0);
    EXPECT_EQ(gui->GetCurPanel(), Panel(0x30000)) << "refused";
    // The home panel is told although it is no longer current. The media panel is missing from the
    // list because the refusal came before it was built.
    EXPECT_EQ(Calls(), (Strings{"1ffff device", "30000 device"})) << "every panel hears of the device anyway";
}

TEST_F(PageSwitch, SourceCycleOpensTheNextAvailableSource) {
    // The numbers are indexes into m_dwAvailableSRC. The search wraps round: from 8, with 1 and 8
    // available, it comes back to 1.
    struct Case {
        DWORD current;
        std::vector<int> available;
        DWORD next;
        int idClass, idPanel, para;
    } cases[] = {
        {1, {1, 8}, 8, 2, 0, 8}, {8, {1, 8}, 1, 3, 0, 0},         {20, {2, 20}, 2, 6, 0xffff, 2},
        {0, {6}, 6, 13, 0, 0},   {6, {6, 22}, 22, 18, 0xffff, 0}, {3, {3, 16}, 16, 14, 0xffff, 0},
    };
    for (const Case& c : cases) {
        std::fill(std::begin(gui->m_dwAvailableSRC), std::end(gui->m_dwAvailableSRC), 0);
        for (int index : c.available)
            gui->m_dwAvailableSRC[index] = 1;
        gui->m_idCurAvailableSRC = c.current;
        gui->SwitchToNextSource();
        // The current index has moved on already, while the page request still waits in the queue.
        EXPECT_EQ(gui->m_idCurAvailableSRC, c.next) << c.current;
        auto request = TakeRequest();
        ASSERT_TRUE(request) << c.current;
        EXPECT_EQ(request->idClass, c.idClass) << c.current;
        EXPECT_EQ(request->idPanel & 0xffff, c.idPanel) << c.current;
        EXPECT_EQ(request->animationType, 1);
        EXPECT_EQ(request->para, c.para) << c.current;
    }
    // Nothing else available: nothing happens.
    std::fill(std::begin(gui->m_dwAvailableSRC), std::end(gui->m_dwAvailableSRC), 0);
    // The only available source is the current one, so the search finds no other and posts
    // nothing.
    gui->m_dwAvailableSRC[5] = 1;
    gui->m_idCurAvailableSRC = 5;
    gui->SwitchToNextSource();
    EXPECT_FALSE(TakeRequest());
}

TEST_F(PageSwitch, HomeWidgetsAndReadinessGoThroughTheCurrentAndHomePanels) {
    int value = 1;
    gui->OperateHomeWidget(69, 0, 12, &value); // no home panel yet: nothing happens
    EXPECT_TRUE(gui->IsCurPanelReady()) << "no current panel";
    UsePanels<WidgetHome>(1);
    StartOn(0x1ffff);
    gui->OperateHomeWidget(69, 0, 12, &value);
    EXPECT_EQ(Calls(), (Strings{"operate 69 0 12 1"}));
    // The cast holds because class 1 was set to build WidgetHome before StartOn made the panel.
    auto* home = static_cast<WidgetHome*>(Panel(0x1ffff));
    home->ready = FALSE;
    EXPECT_FALSE(gui->IsCurPanelReady());
    home->ready = TRUE;
    EXPECT_TRUE(gui->IsCurPanelReady());
}
