// The UI window's application messages: each reaches its handler with its parameters, answers as
// the queries do, is dropped when its panel is not built, and frees the records it owns once.
#include <cstring>
#include <optional>

#include "home/PanelApp.h"
#include "home/PanelHome.h"
#include "home/PanelNaviUpdate.h"
#include "home/SmartBar.h"
#include "RecordingPanels.h"
#include "shell/EventWatch.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/KeyManager.h"
#include "vehicle/TouchManager.h"

using Strings = std::vector<std::string>;

namespace {

// The panels the forwarded messages reach.
const PanelId kForwardTargets[] = {0x2ffff, 0x3ffff, 0x4ffff,  0x80000,  0x9ffff,  0xaffff,
                                   0xdffff, 0xeffff, 0x11ffff, 0x17ffff, 0x1c0000, 0x220000};

// Fixture for the UI window's message tests. Expectations compare the whole call log from Calls(),
// so a test clears it after any setup step that may log, and a stray extra call fails as surely as
// a missing one.
class UIMessages : public ControllerTest {
protected:
    // The recording panels are put in place after the base set-up and before any test body creates
    // a panel, so the panels built later are the ones that write to the log.
    void SetUp() override {
        ControllerTest::SetUp();
        UseRecordingSubsystemPanels();
    }
    // Builds the twelve forward targets, then clears the log, so that what a test reads afterwards
    // comes from its messages and not from the creation. A failed ASSERT here leaves only this
    // helper; the calling test goes on.
    void BuildTargets() {
        for (PanelId id : kForwardTargets)
            ASSERT_TRUE(gui->CreatePanel(id)) << std::hex << id;
        Calls().clear();
    }
    // Takes one posted message of exactly this number from the thread's queue: the same value is
    // both ends of the filter, so other messages stay queued. What the test takes is never
    // dispatched, so a record hanging on lParam is then the test's to free.
    static std::optional<MSG> TakePosted(UINT message) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, message, message, PM_REMOVE))
            return std::nullopt;
        return msg;
    }
};

// One message with the exact log and answer it must produce. Panel calls begin with the panel id
// in lower-case hex, controller calls with a capital letter. Parameters mostly arrive whole
// (0x10002 as 65538), but the update acknowledgement passes on its low byte: 0x141 arrives as 65,
// which is 0x41.
struct MessageCase {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Strings calls;
    // 0 for plain notifications. The queries answer 11 to 19, each value used once, so an answer
    // taken from the wrong handler is noticed.
    LRESULT answer;
};

// Messages whose handling needs nothing but the parameters.
const MessageCase kMessages[] = {
    {WM_MSG_SPEECH_NOTIFY, 3, 0, {"OnSpeechNotify 3 0"}, 0},
    {WM_MSG_MHL_NOTIFY, 0x10002, 0, {"80000 OnMHLNotify 65538"}, 0},
    {WM_MSG_REARVIEW, 0x1111, 0, {"OnRearViewPrepare 1"}, 0},
    {WM_MSG_REARVIEW, 0x2222, 0, {"OnRearViewPrepare 1", "OnRearViewDone 1 0"}, 0},
    {WM_MSG_REARVIEW, 0x3333, 0, {"OnRearViewPrepare 0", "OnRearViewDone 0 0"}, 0},
    {WM_MSG_REARVIEW, 0x4444, 0, {"OnRearViewPrepare 0", "OnRearViewDone 0 0"}, 0},
    {WM_MSG_REARVIEW, 0x5555, 0, {}, 0},
    {WM_MSG_GESTURE, 1, 0, {}, 0},
    {WM_MSG_CARPLAY_ARRIVED, 0, 0, {"OnCarPlayArrived"}, 0},
    {WM_MSG_CARPLAY_REMOVED, 0, 0, {"OnCarPlayRemove"}, 0},
    {WM_MSG_SR, 1, 2, {"OnSRMsg 1 2"}, 0},
    {WM_MSG_COLOR_SIGNAL_CHANGED, 4, 0, {"affff OnRearColorSignalChange 4"}, 0},
    {WM_MSG_USB_HUB_ATTACHED, 0, 0, {"OnUSBHubAttached"}, 0},
    {WM_MSG_BACKGROUND_CHANGED, 1, 2, {"affff OnBackgroundChanged 1 2"}, 0},
    {WM_MSG_CAMERA_TYPE_CHANGED, 3, 0, {"affff OnCameraTypeChange 3"}, 0},
    {WM_MSG_MCU_CMD, 0x10005, 0, {"OnMCUCmd 65541 0"}, 0},
    {0x891E, 1, 2, {}, 0},
    {WM_MSG_IPOD_EVENT, 5, 6, {"dffff OniPodMsg 5 6"}, 0},
    {WM_MSG_VOLUME_CHANGED, 7, 1, {"OnVolumeChanged 7 1"}, 0},
    {WM_MSG_BT_POWER_SWITCH, 1, 0, {"affff UpdateBluetoothPowerSwitch 1"}, 0},
    {WM_MSG_SYSTEM_POWER_STATE, 3, 0, {"OnSystemPowerState 3"}, 0},
    {WM_MSG_PHONE_CALL_STATE, 1, 0x10003, {"OnPhoneCallStateMsg 1 65539"}, 0},
    {WM_MSG_MUTE, 1, 2, {"OnMuteMsg 1 2"}, 0},
    {WM_MSG_MUTE2, 3, 4, {"OnMuteMsg 3 4"}, 0},
    {WM_MSG_AVAILABLE_SOURCE_CHANGED, 11, 1, {"OnAvailableSourceChanged 11 1"}, 0},
    {WM_MSG_MEDIA_INFO, 1, 2, {"9ffff SendMediaInfo 1 2"}, 0},
    {WM_MSG_VOLUME_INFO, 3, 4, {"9ffff SendVolumeInfo 3 4"}, 0},
    {WM_MSG_MCU_UPDATE_ACK, 0x141, 0, {"220000 OnMCUUpdateAck 65"}, 0},
    {WM_MSG_NAVI_APP_STATE, 2, 8, {"17ffff OnNativeNaviMsg 2 8"}, 0},
    {WM_MSG_SPEECH_ENABLE, 1, 0, {"OnSpeechEnableMsg 1 0"}, 0},
    {0x8940, 1, 2, {}, 0},
    {WM_MSG_VEHICLE_SPEED, 60, 0, {"OnVehicleSpeed 60 0"}, 0},
    {WM_MSG_SYSTEM_PRE_POWER_STATE, 3, 0, {"OnSystemPrePowerState 3 0"}, 0},
    {WM_MSG_BT_SETTING_NOTIFY, 1, 2, {"affff OnBluetoothNotify 1 2"}, 0},
    {WM_MSG_RING_TONE, 1, 0, {"OnRingTone 1 0"}, 0},
    {WM_MSG_PLAY_SOUND_EFFECT, 3, 0, {"OnPlaySoundEffect 3"}, 11},
    {WM_MSG_MEDIA_COMMAND, 1, 2, {"2ffff OnMediaPlayerCommand 1 2"}, 0},
    {WM_MSG_BT_COMMAND, 3, 4, {"4ffff OnBluetoothCommand 3 4"}, 0},
    {WM_MSG_IMAGE_PLAYER_COMMAND, 2, 5, {"11ffff OnImagePlayerCommand 2 5"}, 0},
    {WM_MSG_RADIO_COMMAND, 7, 1, {"3ffff OnRadioCommand 7 1"}, 0},
    {WM_MSG_SWITCH_AUDIO_SRC, 1, 2, {"OnSwitchAudioSRC 1 2"}, 12},
    {WM_MSG_VOLUME_CONTROL, 1, 2, {"OnVolumeControl 1 2"}, 13},
    {WM_MSG_SWITCH_MEDIA_CLASS_SRC, 0x20000, 2, {"OnSwitchMediaClassSRC 20000 2"}, 14},
    {WM_MSG_IPOD_COMMAND, 4, 1, {"dffff OniPodCommand 4 1"}, 0},
    {WM_MSG_CARPLAY, 6, 1, {"OnCarPlayMsg 6 1"}, 0},
    {WM_MSG_GET_AUDIO_SRC, 0, 0, {"OnGetAudioSRC"}, 15},
    {WM_MSG_GET_SRC_PLAYING_STATUS, 0, 0, {"GetSrcPlayingStatus"}, 16},
    {WM_MSG_TA_STATUS, 1, 0, {"OnTAStatus 1 0"}, 0},
    {WM_MSG_IS_MUTED, 0, 0, {"IsMuted"}, 17},
    {WM_MSG_VOLUME_NOTIFY, 23, 9, {"OnVolumeNotify 23 9"}, 0},
    {0x8960, 1, 2, {}, 0},
    {0x8969, 1, 2, {}, 0},
    {WM_MSG_PASSWORD_MODE, 1, 2, {"affff SetPasswordMode 1 2"}, 0},
    {0x896E, 1, 2, {}, 0},
    {0x8970, 1, 2, {}, 0},
    {WM_MSG_RADIO_PAGE_SWITCH, 1, 0, {"3ffff OnRadioPageSwitch 1"}, 0},
    {WM_MSG_DAB_SERVICE_READY, 1, 2, {"affff OnDabServiceStartReady 1 2"}, 0},
    {WM_MSG_KEY, 207, 8, {"OnKey 207 8"}, 0},
    {WM_MSG_QUICK_EQ_SETTING, 0, 0, {"QuickEnterEQSetting 0 0"}, 0},
    {WM_MSG_MAC_CHANGED, 0, 0, {"affff OnMACChanged"}, 0},
    {WM_MSG_ANDROID_AUTO, 1, 0x10001, {"OnAndroidAutoMsg 1 65537"}, 0},
    {WM_MSG_ANDROID_AUTO_AUTOSTART, 2, 0, {"17ffff SetAutoStart 2"}, 0},
    {WM_MSG_TOUCH_KEY, 636, 20, {"OnTouchKeyVolume 20"}, 0},
    {WM_MSG_TOUCH_KEY, 635, 20, {}, 0},
    {WM_MSG_IS_MANUAL_MUTE, 0, 0, {"IsManualMute"}, 18},
    {WM_MSG_IS_REVERSE_MODE, 0, 0, {"IsReverseMode"}, 19},
    {WM_MSG_FACTORY_COMMAND, 1, 2, {}, 0}, // every panel: below
    {0xC123, 1, 2, {}, 0},                 // a registered message is not the UI window's
};

} // namespace

// Runs the whole table with every target panel built. The log is cleared for each row, because a
// row's list is the complete log of that one message.
TEST_F(UIMessages, EveryMessageReachesItsHandler) {
    BuildTargets();
    for (const MessageCase& c : kMessages) {
        Calls().clear();
        EXPECT_EQ(Send(c.message, c.wParam, c.lParam), c.answer) << std::hex << c.message;
        // The table's list for this row is empty and not compared. Here the number of calls
        // counts, one for each panel that BuildTargets made.
        if (c.message == WM_MSG_FACTORY_COMMAND)
            EXPECT_EQ(Calls().size(), std::size(kForwardTargets)) << "every panel";
        else
            EXPECT_EQ(Calls(), c.calls) << std::hex << c.message;
    }
    // The Android Auto library's thread may log between the two.
    const std::string log = Log();
    // The position found here is where the search for the feedback line begins, so a feedback line
    // logged earlier cannot satisfy the check.
    const size_t rearView = log.find("WM_MSG_REARVIEW: wParam:1111\r\n");
    ASSERT_NE(rearView, std::string::npos) << log;
    EXPECT_NE(log.find("..send feedback...\r\n", rearView), std::string::npos) << log;
    EXPECT_TRUE(Logged("The Current colorsignal is :4\r\n"));
}

// Sends the same table with no panel built. Controller calls such as "OnSRMsg 1 2" may still
// appear, but a call starting with a digit or a small letter, such as "80000 ..." or "affff ...",
// would mean that a panel was reached.
TEST_F(UIMessages, MessagesForPanelsNotBuiltAreDropped) {
    for (const MessageCase& c : kMessages) {
        Calls().clear();
        Send(c.message, c.wParam, c.lParam);
        for (const std::string& call : Calls())
            EXPECT_TRUE(call[0] >= 'A' && call[0] <= 'Z') << std::hex << c.message << ": " << call;
    }
    // This holds for the table because its Bluetooth command is 3. Command 0 with lParam 1 does
    // build panels and is tested separately.
    EXPECT_EQ(gui->GetPanelList().GetHead(), nullptr) << "a forward builds nothing";
    EXPECT_TRUE(
        Logged("ERR: [CGUI_Quillon::OnImagePlayerCommand]: (CPanelImageWrapper*)panel is NULL !!! \r\n"));
}

// Broadcasts go to every panel in the list, and the exact order is compared: the panel created
// first is told first.
TEST_F(UIMessages, FactoryCommandReachesEveryPanelInListOrder) {
    UseRecordingPanels({1, 3});
    gui->CreatePanel(0x1ffff);
    gui->CreatePanel(0x30000);
    Calls().clear();
    Send(WM_MSG_FACTORY_COMMAND, 5, 6);
    EXPECT_EQ(Calls(), (Strings{"1ffff factory 5 6", "30000 factory 5 6"}));
    Calls().clear();
    // The parking brake message takes the same way through the list, and its value must also be
    // found in the controller afterwards.
    Send(WM_MSG_PARKING_BRAKE, 0, 0);
    EXPECT_EQ(Calls(), (Strings{"1ffff parking 0", "30000 parking 0"}));
    EXPECT_EQ(gui->m_bParkingBrake, 0);
}

// The event record and, when owned, its data buffer pass to the receiver with the message. The
// same two events are sent without the panel and with it, since a different party has to free them
// in each case.
TEST_F(UIMessages, BluetoothEventIsFreedOnceWithOrWithoutItsPanel) {
    // Makes a new heap record for each send, because a record is gone once it was handled. The
    // last field is 1 when the data is a heap buffer to be freed with the record, and 0 when it
    // points to the static array, which must never reach delete.
    auto event = [](DWORD id, bool owned) {
        static char adapterObject[4];
        auto* record = new BtAdapterEvent{id, 0, owned ? static_cast<void*>(new BYTE[8]) : adapterObject, 8,
                                          owned ? 1u : 0u};
        return reinterpret_cast<LPARAM>(record);
    };
    // Without the panel the controller frees it; the adapter's own object is never freed.
    Send(WM_MSG_BT_EVENT, 0, event(5, true));
    Send(WM_MSG_BT_EVENT, 0, event(16, false));
    // From here on the panel exists and logs the events. The null record sent last must add no
    // call, which is why only two are expected.
    ASSERT_TRUE(gui->CreatePanel(0x4ffff));
    Calls().clear();
    Send(WM_MSG_BT_EVENT, 0, event(5, true));
    Send(WM_MSG_BT_EVENT, 0, event(16, false));
    Send(WM_MSG_BT_EVENT, 0, 0);
    EXPECT_EQ(Calls(), (Strings{"4ffff event 5", "4ffff event 16"}));
    // Posted before the controller exists: still freed.
    g_pGUI = nullptr;
    // Posted rather than sent, so the window procedure meets the record during Pump, when g_pGUI
    // is already null. It has to free the record there without help from a controller.
    PostMessage(g_hUIWnd, WM_MSG_BT_EVENT, 0, event(5, true));
    Pump();
}

// Only command 0 with lParam 1 may build panels. The other commands are sent first, while the
// class does not exist yet, so that a panel built too early would be seen.
TEST_F(UIMessages, BluetoothPowerCommandBuildsTheBluetoothClass) {
    CPanelFactory::OverrideClass(4, {});
    Send(WM_MSG_BT_COMMAND, 3, 1);
    EXPECT_EQ(gui->FindPanel(0x4ffff), nullptr) << "another command without the panel: nothing";
    Send(WM_MSG_BT_COMMAND, 0, 0);
    EXPECT_FALSE(gui->Data().bBluetoothPowerOn);
    EXPECT_EQ(gui->FindPanel(0x4ffff), nullptr);
    // Switching the power on creates more than the panel that takes the commands: 0x40002 is
    // looked up as well. Both ids carry the class, 4, in their upper half.
    Send(WM_MSG_BT_COMMAND, 0, 1);
    EXPECT_TRUE(gui->Data().bBluetoothPowerOn);
    EXPECT_NE(gui->FindPanel(0x4ffff), nullptr);
    EXPECT_NE(gui->FindPanel(0x40002), nullptr);
}

// The message box, the explorer and the keyboard are single panels used by many callers. The box
// is switched to inside the send, while the other two get their request at once and their page
// through a posted switch.
TEST_F(UIMessages, RequestsOfTheSharedPanels) {
    // The requests can live on the stack because Send returns only after the handler has run. Each
    // has its own idReturn, so the log shows which record arrived at which panel.
    MessageBoxRequest box = {};
    box.idReturn = 41;
    ExplorerRequest explorer = {};
    explorer.idReturn = 42;
    KeyboardRequest keyboard = {};
    keyboard.idReturn = 43;
    Send(WM_MSG_MESSAGE_BOX, 1, 0);
    EXPECT_EQ(gui->FindPanel(0x1c0000), nullptr) << "a show without a request does nothing";
    Send(WM_MSG_MESSAGE_BOX, 1, reinterpret_cast<LPARAM>(&box));
    // The order matters: the panel is entered and made current before Show hands it the request.
    EXPECT_EQ(Calls(), (Strings{"1c0000 enter 0 0", "1c0000 told 1c0000", "1c0000 Show 41"}));
    EXPECT_EQ(gui->GetCurPanel(), gui->FindPanel(0x1c0000)) << "switched at once, not posted";
    Calls().clear();
    // With wParam 0 the request is not needed, so a null lParam closes the box just as a filled
    // one does.
    Send(WM_MSG_MESSAGE_BOX, 0, 0);
    Send(WM_MSG_MESSAGE_BOX, 0, reinterpret_cast<LPARAM>(&box));
    EXPECT_EQ(Calls(), (Strings{"1c0000 Close", "1c0000 Close"})) << "closed whether shown or not";

    // The class is the upper half of the panel id: 0x1d0000 belongs to class 29 (0x1d) and
    // 0x1e0000 to class 30 (0x1e). The explorer's page comes with animation 1, the keyboard's with
    // 0.
    struct Case {
        UINT message;
        LPARAM request;
        const char* call;
        int idClass, animationType;
    } cases[] = {
        {WM_MSG_SHOW_EXPLORER, reinterpret_cast<LPARAM>(&explorer), "1d0000 SetBrowseRequest 42", 29, 1},
        {WM_MSG_SHOW_KEYBOARD, reinterpret_cast<LPARAM>(&keyboard), "1e0000 SetNotification 43", 30, 0},
    };
    for (const Case& c : cases) {
        Calls().clear();
        Send(c.message, 1, 0);
        EXPECT_FALSE(TakePosted(WM_MSG_SWITCH_PAGE)) << "no request, no page";
        Send(c.message, 1, c.request);
        // The panel already holds its request when Send returns, before the posted page switch has
        // been handled.
        EXPECT_EQ(Calls(), Strings{c.call});
        auto posted = TakePosted(WM_MSG_SWITCH_PAGE);
        ASSERT_TRUE(posted);
        // The message was taken from the queue before the window could see it, so the test stands
        // in for the receiver and deletes the page request.
        auto* page = reinterpret_cast<SwitchPageRequest*>(posted->lParam);
        EXPECT_EQ(page->idClass, c.idClass);
        EXPECT_EQ(page->animationType, c.animationType);
        delete page;
    }
}

// The pin pad belongs to the settings panel 0xaffff. The page is requested whether or not that
// panel exists, but the box request can only be handed over when it does.
TEST_F(UIMessages, PasswordBoxOpensTheSettingsPinPad) {
    MessageBoxRequest request = {};
    request.idReturn = 44;
    Send(WM_MSG_SHOW_PASSWORD_BOX, 1, reinterpret_cast<LPARAM>(&request));
    EXPECT_TRUE(Logged("ERR:[CGUI_Quillon::OnShowPasswordBox]: Panel is null!!!\r\n"));
    auto posted = TakePosted(WM_MSG_SWITCH_PAGE);
    ASSERT_TRUE(posted);
    auto* page = reinterpret_cast<SwitchPageRequest*>(posted->lParam);
    // Class 10 is 0xa, the upper half of 0xaffff. The panel is left at -1, and para 17 goes along
    // with the page request.
    EXPECT_EQ((std::vector<int>{page->idClass, page->idPanel, page->animationType, page->para}),
              (std::vector<int>{10, -1, 1, 17}));
    delete page;
    gui->CreatePanel(0xaffff);
    Calls().clear();
    Send(WM_MSG_SHOW_PASSWORD_BOX, 0, reinterpret_cast<LPARAM>(&request));
    EXPECT_EQ(Calls(), Strings{}) << "wParam 0: nothing";
    Send(WM_MSG_SHOW_PASSWORD_BOX, 1, reinterpret_cast<LPARAM>(&request));
    EXPECT_EQ(Calls(), Strings{"affff OnShowPasswordBox 44"});
    // The show with the panel built has posted a page request too. It is taken out and freed here,
    // since nothing pumps the queue any more in this test.
    delete reinterpret_cast<SwitchPageRequest*>(TakePosted(WM_MSG_SWITCH_PAGE)->lParam);
}

namespace {

// The MCU link with a state table of the test's own.
class FakeCommander : public CCommanderEx {
public:
    // An index outside the 256 items answers 0 instead of reading past the table.
    BYTE GetItem(int id) override { return id >= 0 && id < 256 ? items[id] : 0; }
    BYTE items[256] = {};
};

} // namespace

// The band, preset and frequency do not come with the message but are read from the MCU link's
// items. Without a link the message's parameters are still kept in g_LastRadioInfo, though nothing
// is forwarded.
TEST_F(UIMessages, RadioInfoNumbersBandAndPresetForTheVehicleDisplay) {
    BuildTargets();
    Send(WM_MSG_RADIO_INFO, 1, 2);
    EXPECT_EQ(Calls(), Strings{}) << "without the MCU link nothing is sent";
    EXPECT_EQ(g_LastRadioInfo.wParam, 1u);
    auto* mcu = new FakeCommander();
    gui->m_pCommander = mcu;
    // The frequency is high times 100 plus low: 87 and 50 give 8750. Presets 0 to 5 count from 1,
    // so 5 becomes 6, while 6 and 9 become 0. Bands 0 and 2 become 1 and 3, band 3 becomes 0, and
    // bands 4 and 6 become 17 and 19. The last number in the call is the message's wParam, 7.
    struct Case {
        BYTE band, preset, freqHigh, freqLow;
        const char* call;
    } cases[] = {
        {0, 0, 87, 50, "9ffff SendRadioInfo 1 8750 1 7"},    {2, 5, 99, 0, "9ffff SendRadioInfo 3 9900 6 7"},
        {3, 6, 5, 31, "9ffff SendRadioInfo 0 531 0 7"},      {4, 9, 16, 2, "9ffff SendRadioInfo 17 1602 0 7"},
        {6, 1, 255, 99, "9ffff SendRadioInfo 19 25599 2 7"},
    };
    // The items are filled before each send, because the handler reads them while the message is
    // handled.
    for (const Case& c : cases) {
        mcu->items[129] = c.band;
        mcu->items[130] = c.preset;
        mcu->items[131] = c.freqHigh;
        mcu->items[132] = c.freqLow;
        Calls().clear();
        Send(WM_MSG_RADIO_INFO, 7, 0);
        EXPECT_EQ(Calls(), Strings{c.call});
    }
}

// Each info message leaves its parameters in a global of its own, even when no panel is there to
// show them. The source info also moves the controller's source index, within limits.
TEST_F(UIMessages, InfosAreKeptAndTheSourceIndexFollows) {
    // 0x105 is 261, far above the last valid index, so the index stays 0 while the parameters are
    // kept all the same.
    Send(WM_MSG_SOURCE_INFO, 0x105, 0x203);
    EXPECT_EQ(gui->m_idCurAvailableSRC, 0u) << "index 23 or more leaves the source cycle where it is";
    EXPECT_EQ(g_LastSourceInfo.wParam, 0x105u);
    BuildTargets();
    // 22 is the highest index accepted. Index 23 is refused for the source cycle but still
    // forwarded to the panel. Of lParam 0x203 the panel gets the low byte, 3.
    Send(WM_MSG_SOURCE_INFO, 22, 0x203);
    EXPECT_EQ(gui->m_idCurAvailableSRC, 22u);
    Send(WM_MSG_SOURCE_INFO, 23, 1);
    EXPECT_EQ(gui->m_idCurAvailableSRC, 22u);
    EXPECT_EQ(Calls(), (Strings{"9ffff SendSourceInfo 22 3", "9ffff SendSourceInfo 23 1"}));
    Send(WM_MSG_MEDIA_INFO, 5, 6);
    Send(WM_MSG_VOLUME_INFO, 7, 8);
    EXPECT_EQ((std::vector<LPARAM>{g_LastMediaInfo.lParam, g_LastVolumeInfo.lParam}),
              (std::vector<LPARAM>{6, 8}));
    // The second message differs in kind as well as in value, so a state of 10 would show that the
    // kind had been ignored.
    Send(WM_MSG_NAVI_APP_STATE, 1, 9);
    EXPECT_EQ(gui->m_lNativeNaviState, 9);
    Send(WM_MSG_NAVI_APP_STATE, 2, 10);
    EXPECT_EQ(gui->m_lNativeNaviState, 9) << "only kind 1 is the native navigation's state";
}

// The data message carries a length in wParam and the MCU link in lParam; the bytes themselves are
// read from the link's own buffer.
TEST_F(UIMessages, CanBusDataAndPresence) {
    BuildTargets();
    auto* mcu = new FakeCommander();
    gui->m_pCommander = mcu;
    // Buffers() gives read-only access, so the cast is needed to plant a byte. 0x2a is the 42
    // expected in the panel's call, next to the length 6.
    const_cast<McuFrameBuffers&>(mcu->Buffers()).canBus[0] = 0x2a;
    Send(WM_MSG_CANBUS_DATA, 0, reinterpret_cast<LPARAM>(mcu));
    Send(WM_MSG_CANBUS_DATA, 6, 0);
    EXPECT_EQ(Calls(), Strings{}) << "an empty payload or no link: nothing";
    Send(WM_MSG_CANBUS_DATA, 6, reinterpret_cast<LPARAM>(mcu));
    EXPECT_EQ(Calls(), Strings{"9ffff OnCanBusData 42 6"});
    // The home panel is not among the forward targets and must exist before the message, since its
    // own flag is checked along with the one in the settings data.
    gui->CreatePanel(0x1ffff);
    Send(WM_MSG_CANBUS_PRESENT, 1, 0);
    EXPECT_TRUE(gui->Data().bHasCanBus);
    EXPECT_TRUE(static_cast<CPanelHome*>(gui->FindPanel(0x1ffff))->HasCanBus());
}

// State 2 means the update still runs and must change nothing but the stored state. States 0 and 1
// both end it: the flag is cleared and saved, and a restart is posted.
TEST_F(UIMessages, McuUpdateEndSavesAndResets) {
    gui->Data().bMCUSoftwareUpdateFlag = 1;
    // Saves the flag as set first. Otherwise the check of the stored settings at the end would
    // pass even if the handler never saved.
    ASSERT_TRUE(gui->GetAppConfig()->SaveConfig());
    Send(WM_MSG_MCU_UPDATE_STATE, 2, 0);
    EXPECT_EQ(gui->m_dwMcuUpdateState, 2u);
    EXPECT_TRUE(gui->Data().bMCUSoftwareUpdateFlag) << "still updating";
    EXPECT_FALSE(TakePosted(WM_MSG_SYSTEM_POWER_STATE));
    for (WPARAM state : {0, 1}) {
        gui->Data().bMCUSoftwareUpdateFlag = 1;
        Send(WM_MSG_MCU_UPDATE_STATE, state, 0);
        EXPECT_FALSE(gui->Data().bMCUSoftwareUpdateFlag);
        auto posted = TakePosted(WM_MSG_SYSTEM_POWER_STATE);
        ASSERT_TRUE(posted) << state;
        EXPECT_EQ(posted->wParam, 2u) << "a soft reset";
    }
    // A new proxy is used instead of the controller's, so the check sees the saved settings and
    // not the values in memory.
    CAppConfigProxy stored;
    EXPECT_FALSE(stored.GetData().bMCUSoftwareUpdateFlag) << "saved";
}

// Presses and releases come from two sources, and a release does not name its key: the key pressed
// last has to be remembered.
TEST_F(UIMessages, KeysFromTheMcuAndTheCanBox) {
    const KeyDef keys[] = {
        {0, 500, 0, KEY_EVENT_DOWN | KEY_EVENT_UP, 0, 0, 0, nullptr, nullptr},
        {7, 501, 0, KEY_EVENT_DOWN | KEY_EVENT_UP, 0, 0, 0, nullptr, nullptr},
        {9, 502, 0, KEY_EVENT_DOWN | KEY_EVENT_UP, 0, 0, 0, nullptr, nullptr},
    };
    // The key manager reports to the same window with WM_MSG_KEY, so a translated key returns
    // through the window procedure and ends up in the log as OnKey with its code and event, 2 for
    // a press and 1 for a release.
    CKeyManager::GetInstance()->SetNotifyWindow(g_hUIWnd, WM_MSG_KEY);
    CKeyManager::GetInstance()->RegisterKeys(keys, 3);
    // The steps build on each other. After key 7 the MCU's release reports 501, yet the first
    // touch control release reports 500, so each source remembers its own key. Touch control with
    // lParam 2 sends nothing and is not remembered: the release after it is for 502, key 9, and
    // not for 501.
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        Strings keys;
    } steps[] = {
        {WM_MSG_MCU_KEY, 50, 0, {"OnKey 500 1"}}, // releases the remembered key 0
        {WM_MSG_MCU_KEY, 7, 0, {"OnKey 501 2"}},
        {WM_MSG_MCU_KEY, 50, 0, {"OnKey 501 1"}},
        {WM_MSG_TOUCH_CONTROL, 0, 0, {"OnKey 500 1"}},
        {WM_MSG_TOUCH_CONTROL, 9, 1, {"OnKey 502 2"}},
        {WM_MSG_TOUCH_CONTROL, 7, 2, {}},
        {WM_MSG_TOUCH_CONTROL, 0, 0, {"OnKey 502 1"}},
    };
    for (const Step& s : steps) {
        Calls().clear();
        Send(s.message, s.wParam, s.lParam);
        // Handles whatever the step has posted before the log is compared, so that no key slips
        // into the next step.
        Pump();
        EXPECT_EQ(Calls(), s.keys) << std::hex << s.message << " " << s.wParam << " " << s.lParam;
    }
}

// Each message carries a string pointer in lParam and belongs to one panel. The two paths differ,
// so a mix-up would show. Class 7 must not be a recording panel here, because the result is read
// through CPanelApp.
TEST_F(UIMessages, ProgramPathsOfTheLaunchers) {
    CPanelFactory::OverrideClass(7, {});
    gui->CreatePanel(0x70000);
    gui->CreatePanel(0x190000);
    Send(WM_MSG_SET_APP_TEXT, 0, reinterpret_cast<LPARAM>(u"\\SDMMC\\Navi\\navi.exe"));
    Send(WM_MSG_SET_NAVI_UPDATE_PATH, 0, reinterpret_cast<LPARAM>(u"\\USB Disk\\update.exe"));
    EXPECT_EQ(std::u16string(static_cast<CPanelApp*>(gui->FindPanel(0x70000))->GetProgramPath().GetBuffer()),
              u"\\SDMMC\\Navi\\navi.exe");
    EXPECT_EQ(std::u16string(
                  static_cast<CPanelNaviUpdate*>(gui->FindPanel(0x190000))->GetProgramPath().GetBuffer()),
              u"\\USB Disk\\update.exe");
}

namespace {

// A bar with a given index and rectangle that draws nothing and needs no skin or images, so tests
// can control exactly which part of the screen it covers.
class PlacedBar : public CSmartBar {
public:
    PlacedBar(DWORD index, int x, int y, int w, int h) {
        // While this constructor runs, virtual calls made from Create already reach the overrides
        // of this class and not those of CSmartBar.
        Create(nullptr, index, nullptr, nullptr, x, y, w, h, TRUE, u"_PLACED_BAR_");
    }
    void Draw() override {}
    BOOL LoadSkin(LPCWSTR) override { return TRUE; }
    void ReleaseImages() override {}
};

} // namespace

// The area is the smallest rectangle around the shown bars, cut to the 800 by 480 screen and
// packed as left, top, right, bottom, one byte each, scaled to 255 and rounded down. Bar a: 100 of
// 800 gives 0x1F, 400 of 480 gives 0xD4, 300 of 800 gives 0x5F and 480 gives 0xFF. Bar c is cut to
// 0..80 across, so its right edge is 0x19.
TEST_F(UIMessages, SmartBarAreaTellsTheTouchDriverWhatTheBarsCover) {
    // An auto-reset event: each successful wait takes the signal away, so every case has to signal
    // anew, including the one with no bar shown, whose area is 0.
    g_hTouchEnableGfxEvent = CreateEvent(nullptr, FALSE, FALSE, u"TOUCH_EVENT_ENABLE_GFX_NAME");
    auto* a = new PlacedBar(0, 100, 400, 200, 80);
    auto* b = new PlacedBar(2, 0, 250, 800, 100);
    auto* c = new PlacedBar(1, -20, 0, 100, 900); // off the screen on two sides
    gui->m_listSmartBar = {a, b, c};
    struct Case {
        bool a, b, c;
        DWORD area;
    } cases[] = {{true, true, false, 0x0084FFFF},
                 {false, false, false, 0},
                 {true, false, false, 0x1FD45FFF},
                 {false, false, true, 0x000019FF}};
    for (const Case& k : cases) {
        a->Show(k.a, -1);
        b->Show(k.b, -1);
        c->Show(k.c, -1);
        Send(WM_MSG_SMARTBAR_SHOWN, 0, 0);
        EXPECT_EQ(WaitForSingleObject(g_hTouchEnableGfxEvent, 0), WAIT_OBJECT_0);
        EXPECT_EQ(GetEventData(g_hTouchEnableGfxEvent), k.area) << std::hex << k.area;
    }
    CloseHandle(g_hTouchEnableGfxEvent);
    // The handle is global, so it is cleared after closing and no later test meets a closed one.
    g_hTouchEnableGfxEvent = nullptr;
}

// Bar 3 follows bar 2 in reverse. When bar 2 is shown, bar 3 is told to hide on either page; when
// bar 2 is hidden, bar 3 is told to show only on page 0x70000. Another bar has no effect.
TEST_F(UIMessages, DropBarStandsInForTheMediaBarOnTheApplicationPage) {
    UseRecordingPanels({1, 7});
    struct Case {
        PanelId page;
        WPARAM bar;
        LPARAM shown;
        // Empty when nothing may be posted, which differs from a posted 0, the request to hide.
        std::optional<LPARAM> dropShow;
    } cases[] = {
        {0x70000, 2, 0, 1}, {0x70000, 2, 1, 0}, {0x1ffff, 2, 1, 0}, {0x1ffff, 2, 0, {}}, {0x70000, 0, 1, {}},
    };
    Send(WM_MSG_SMARTBAR_SHOWN, 2, 1);
    EXPECT_FALSE(TakePosted(WM_MSG_SMARTBAR_SHOW)) << "no current panel";
    for (const Case& c : cases) {
        // The page is changed before the message is sent, because the handler decides by the panel
        // that is current at that moment.
        ASSERT_TRUE(gui->OnPanelChange(c.page, 0, 0, nullptr, 0));
        Send(WM_MSG_SMARTBAR_SHOWN, c.bar, c.shown);
        auto posted = TakePosted(WM_MSG_SMARTBAR_SHOW);
        ASSERT_EQ(posted.has_value(), c.dropShow.has_value())
            << std::hex << c.page << " " << c.bar << c.shown;
        if (posted) {
            EXPECT_EQ(posted->wParam, 3u);
            EXPECT_EQ(posted->lParam, *c.dropShow);
        }
    }
}

// A bar is found by its index and not by its place in the list: this one comes first but has index
// 3. lParam 1 shows it and 0 hides it.
TEST_F(UIMessages, SmartBarShowUsesTheBarsOwnTimeOut) {
    auto* bar = new PlacedBar(3, 0, 0, 10, 10);
    gui->m_listSmartBar = {bar};
    Send(WM_MSG_SMARTBAR_SHOW, 3, 1);
    EXPECT_TRUE(bar->IsShown());
    Send(WM_MSG_SMARTBAR_SHOW, 2, 0);
    EXPECT_TRUE(bar->IsShown()) << "another index";
    Send(WM_MSG_SMARTBAR_SHOW, 3, 0);
    EXPECT_FALSE(bar->IsShown());
}

TEST_F(UIMessages, MovesCountOnlyWhileThePointerIsDown) {
    // The steps form one gesture: a move before the press or after the release gives no call. The
    // low half of lParam is x and the high half is y, so 0x00140010 is 16, 20.
    struct Step {
        UINT message;
        LPARAM lParam;
        Strings calls;
    } steps[] = {
        {WM_MOUSEMOVE, 0x00050004, {}},
        {WM_LBUTTONDOWN, 0x00140010, {"down 16 20"}},
        {WM_MOUSEMOVE, static_cast<LPARAM>(0xFFFF0011), {"move 17 65535"}}, // unsigned halves
        {WM_LBUTTONUP, 0x00150012, {"up 18 21"}},
        {WM_MOUSEMOVE, 0x00050004, {}},
    };
    for (const Step& s : steps) {
        Calls().clear();
        EXPECT_EQ(Send(s.message, 0, s.lParam), 0);
        EXPECT_EQ(Calls(), s.calls) << std::hex << s.message;
    }
}

// lParam would normally point to a COPYDATASTRUCT. The 5 sent here is no usable address, so the
// handler may log the value but must not read through it.
TEST_F(UIMessages, CopyDataIsOnlyLogged) {
    BuildTargets();
    EXPECT_EQ(Send(WM_COPYDATA, 0, 5), 0);
    EXPECT_TRUE(Logged("UIWndProc WM_COPYDATA - : 5 \r\n"));
    EXPECT_EQ(Calls(), Strings{});
}

namespace {

// A sink that asks for every raw record and keeps what it was handed.
class RecordingTouchSink : public CTouchDataSink {
public:
    // The flag is set in the body, after the member's own initializer has zeroed the record. The
    // manager can read it through GetTouchRecord.
    RecordingTouchSink() { m_record.flags = kTouchSinkAllRecords; }
    void SetTouchRecord(const TouchSinkRecord* pRecord) override { m_record = *pRecord; }
    const TouchSinkRecord* GetTouchRecord() const override { return &m_record; }
    // Keeps both the pointer and a copy of the contents: the pointer shows where the record lives,
    // and the copy shows what it held at the time of the call.
    void doTouchData(const TouchMsg* pMsg) override {
        handed = pMsg;
        seen.push_back(*pMsg);
    }
    const TouchMsg* handed = nullptr;
    std::vector<TouchMsg> seen;

private:
    TouchSinkRecord m_record = {};
};

// Plays the touch driver by overwriting the whole shared record, so nothing of an earlier write is
// left over.
void WriteTouchRecord(BYTE status, LONG x, LONG y) {
    TouchMsg record = {};
    record.status = status;
    record.channel = 1;
    record.x = x;
    record.y = y;
    std::memcpy(g_pTouchShareMem, &record, sizeof record);
}

} // namespace

// The driver may write again at any time, so sinks must be given a copy. The test proves this by
// changing the shared memory between the first delivery and the checks.
TEST_F(UIMessages, TouchRecordIsCopiedFromTheSharedMemoryForTheSinks) {
    ASSERT_NE(g_pTouchShareMem, nullptr);
    RecordingTouchSink sink;
    CTouchManager::GetInstance()->Register(&sink);
    WriteTouchRecord('/', 123, 45);
    EXPECT_EQ(Send(WM_MSG_TOUCH, 0, 0), 0);
    // Written before the first record is examined: if the sink had been given the shared memory
    // itself, the checks would now find 7, 8 instead of 123, 45.
    WriteTouchRecord(' ', 7, 8);
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_NE(static_cast<const void*>(sink.handed), g_pTouchShareMem) << "a copy, not the driver's memory";
    EXPECT_EQ((std::vector<LONG>{sink.handed->status, sink.handed->x, sink.handed->y}),
              (std::vector<LONG>{'/', 123, 45}))
        << "the driver's next write does not reach the copy";
    Send(WM_MSG_TOUCH, 0, 0);
    ASSERT_EQ(sink.seen.size(), 2u);
    EXPECT_EQ((std::vector<LONG>{sink.seen[1].status, sink.seen[1].x}), (std::vector<LONG>{' ', 7}));
    g_pGUI = nullptr;
    Send(WM_MSG_TOUCH, 0, 0);
    EXPECT_EQ(sink.seen.size(), 2u) << "nothing without the controller";
    g_pGUI = gui;
    // The manager is a singleton and outlives this test, while the sink is on the stack, so it
    // must be taken off the list before it goes.
    CTouchManager::GetInstance()->Unregister(&sink);
}

// Reports 0x1111 and 0x2222 clear the command flag, 0x3333 and 0x4444 set it, and 0x5555 keeps it.
// The last is sent once with the flag at 0 and once at 1, since a single try could not tell
// keeping from setting.
TEST_F(UIMessages, RearViewReportsSetTheMcuCommandFlagAndTheFeedback) {
    // A reference to the global slot, so creating, closing and clearing the event below all act on
    // the entry the handler uses.
    HANDLE& feedback = g_hDriverEvents[DRIVER_EVENT_REARVIEW_FEEDBACK];
    feedback = CreateEvent(nullptr, FALSE, FALSE, DriverEventName(DRIVER_EVENT_REARVIEW_FEEDBACK));
    struct Step {
        WPARAM report;
        BOOL reverseMCUCmd;
        bool feedback;
    } steps[] = {{0x1111, 0, true},  {0x3333, 1, false}, {0x2222, 0, false},
                 {0x5555, 0, false}, {0x4444, 1, false}, {0x5555, 1, false}};
    for (const Step& s : steps) {
        Send(WM_MSG_REARVIEW, s.report, 0);
        EXPECT_EQ(gui->m_bReverseMCUCmd, s.reverseMCUCmd) << std::hex << s.report;
        // The wait also resets the event, so the feedback of 0x1111 cannot be mistaken for one of
        // a later report.
        EXPECT_EQ(WaitForSingleObject(feedback, 0) == WAIT_OBJECT_0, s.feedback) << std::hex << s.report;
    }
    CloseHandle(feedback);
    feedback = nullptr;
}

TEST_F(UIMessages, DestroyEndsTheMessageLoop) {
    EXPECT_EQ(Send(WM_DESTROY, 0, 0), 0);
    MSG msg;
    // Removes the quit message as well as finding it; left in the queue, it would end the next
    // message loop on this thread.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(UIMessages, PageRequestAnswersTheSwitchResultAndIsFreedEitherWay) {
    UseRecordingPanels({1});
    // Each send needs a request of its own from the heap, because the receiver deletes it whether
    // the switch succeeds or is refused.
    auto request = [](int idClass) {
        return reinterpret_cast<LPARAM>(new SwitchPageRequest{idClass, -1, 0, 0, nullptr, 0});
    };
    // A null request answers 0, the same as a refused switch; 1 means that the page was changed.
    EXPECT_EQ(Send(WM_MSG_SWITCH_PAGE, 0, 0), 0);
    EXPECT_EQ(Send(WM_MSG_SWITCH_PAGE, 0, request(1)), 1);
    EXPECT_EQ(gui->GetCurPanel(), gui->FindPanel(0x1ffff));
    gui->m_bOnReverseMode = 1;
    EXPECT_EQ(Send(WM_MSG_SWITCH_PAGE, 0, request(1)), 0) << "refused in reverse gear";
    EXPECT_EQ(Send(WM_MSG_SWITCH_PAGE, 0, request(5)), 0) << "a class without panels";
}
