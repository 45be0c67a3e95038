// The factory menu alone on the manual clock: the UART rows' pass, time-out and reset, the TP row's run
// shown on the GUI thread, the monitor switch, the LCD clock under a drag, and what the projection and
// USB rows ask of the CarPlay library.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "factory/PanelSettingFactory.h"
#include "gui/ControlNotifyCode.h"
#include "projection/CarplayAdapter.h"
#include "projection/RecordingCarplayLibrary.h"
#include "settings/SettingsPageFixture.h"
#include "shell/DisplayPixelClock.h"
#include "sim/drivers/DeviceDrivers.h"
#include "vehicle/Commander.h"
#include "velmora/UnitPath.h"

namespace {

using settingstest::Sent;

// The MCU link as the page reads it: item 68 holds the UART test's answer.
class AnswerLink : public CCommander {
public:
    void OnReceive(const BYTE*, int) override {}
    // Ids other than 68 read as 0, so a page that looked for the UART answer under another item
    // would find no bit set.
    BYTE GetItem(int id) override { return id == 68 ? item68 : 0; }
    BYTE item68 = 0;
};

// The page is held by pointer so that a test can end it while its workers still run. Tests call
// its handler directly through Press and then read the rows, the messages taken from the fixture
// or the recording library.
class PanelSettingFactoryTest : public settingstest::SettingsPageTest {
protected:
    using P = CPanelSettingFactory;

    void SetUp() override {
        SettingsPageTest::SetUp();
        velmora::sim::RegisterDeviceDrivers();
        // 676, 672 and 686 are the icons a UART row shows for a pass, a failure and no result yet.
        for (int id : {12, 95, 80, 608, 609, 640, 642, 643, 667, 668, 672, 676, 686, 821, 822})
            AddFlatPicture(tex, id, 64, 64);
        page = std::make_unique<CPanelSettingFactory>();
        Build(*page, 16);
        Enter(*page);
        // Take empties what it returns, so the commands sent while the page was built and entered
        // do not count towards a test's own.
        Take(WM_MSG_FACTORY_COMMAND);
    }
    void TearDown() override {
        // The page has to go while the base fixture still stands. If the test has already ended
        // it, the pointer is null and this does nothing.
        page.reset();
        SettingsPageTest::TearDown();
    }
    void Answer(int value) {
        link.item68 = static_cast<BYTE>(value);
        // The byte is stored first because the page reads it back from the link passed in lParam;
        // the low word of wParam names item 68.
        page->OnMCUCmd(1u << 16 | 68, reinterpret_cast<LPARAM>(&link));
    }
    void Press(int id, int wMsg = 1, int wPara = 0) { page->HandleControlMSG(id, wMsg, wPara, 0); }

    AnswerLink link;
    std::unique_ptr<CPanelSettingFactory> page;
};

// A pass needs the port's bit and no other: port 1 passes on 2, but 3 carries bit 0 as well and
// fails. Ports come up more than once in the table, so a press on a finished row must also start a
// new wait and bring back icon 686.
TEST_F(PanelSettingFactoryTest, AUartRowPassesOnItsBitWithinTwoSecondsAndFailsAfter) {
    struct Case {
        int port;
        DWORD after; // ms from the press to the answer
        int answer;  // -1: none
        int result;  // icon shown
        const char16_t* state;
    } cases[] = {
        {0, 1900, 1, 676, u"接收成功"}, {1, 500, 2, 676, u"接收成功"},  {2, 1000, 4, 676, u"接收成功"},
        {3, 1990, 8, 676, u"接收成功"}, {0, 2100, 1, 672, u"接收超时"}, {1, 500, 3, 672, u"接收超时"},
        {2, 500, 1, 672, u"接收超时"}, // another port's bit
    };
    for (const Case& c : cases) {
        const int id = P::IDC_SETTING_BTN_UART0_TEST + c.port;
        Press(id);
        EXPECT_EQ(std::u16string(page->Row(id).GetState()), std::u16string(u"正在测试"));
        EXPECT_EQ(page->UartResult(c.port), 686);
        const std::vector<Sent> sent = Take(WM_MSG_FACTORY_COMMAND);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].wParam, 8u);
        // The request carries the port as a bit, in the same form as the expected answer: port 3
        // sends 8 and passes on 8.
        EXPECT_EQ(sent[0].lParam, 1 << c.port);
        // No frame runs between this step and the answer, so in the 2100 ms case the page receives
        // the late byte before its next frame and must still end in the time-out.
        velmora::Clock::Advance(c.after);
        if (c.answer >= 0)
            Answer(c.answer);
        Frames(*page, 1);
        // This takes each case past the two seconds, for example 500 + 2100 = 2600 ms. A row that
        // has passed must keep its result, and one that got a wrong bit must have failed by now.
        velmora::Clock::Advance(2100);
        Frames(*page, 1);
        EXPECT_EQ(page->UartResult(c.port), c.result)
            << "port " << c.port << " answer " << c.answer << " after " << c.after;
        EXPECT_EQ(std::u16string(page->Row(id).GetState()), std::u16string(c.state));
    }
}

TEST_F(PanelSettingFactoryTest, ALongPressResetsAWaitingRowAndItsLateAnswerIsIgnored) {
    const int id = P::IDC_SETTING_BTN_UART0_TEST + 1;
    Press(id);
    Press(id);
    EXPECT_EQ(Take(WM_MSG_FACTORY_COMMAND).size(), 1u) << "a press while waiting sends nothing";
    Press(id, NOTIFY_LONG_PRESS);
    EXPECT_EQ(std::u16string(page->Row(id).GetState()), std::u16string(u"点击测试"));
    EXPECT_FALSE(page->Row(id).IsMarkedOn());
    // 2 is port 1's own bit and no time has passed, so it would be a pass if the row were still
    // waiting. Only the reset makes the page drop it.
    Answer(2);
    EXPECT_EQ(page->UartResult(1), 686);
    EXPECT_EQ(std::u16string(page->Row(id).GetState()), std::u16string(u"点击测试"));
}

// The test plays the touch driver: it waits for the page's request event, then sets the feedback
// event with a result as its data. The row must stay marked and its button disabled from the press
// until that answer is shown.
TEST_F(PanelSettingFactoryTest, TheTpRowWaitsForItsRunAndShowsTheDriversAnswerOnTheGuiThread) {
    // Both events are auto-reset, so the wait that sees the request also consumes it.
    HANDLE request = CreateEvent(nullptr, FALSE, FALSE, u"RESET_TOUCH_EVENT_NAME");
    HANDLE feedback = CreateEvent(nullptr, FALSE, FALSE, u"RESET_TOUCH_FEEDBACK_EVENT_NAME");
    CButtonGL& tp = page->Row(P::IDC_SETTING_BTN_TP_CALIBRATE).Button();
    Press(P::IDC_SETTING_BTN_TP_CALIBRATE);
    EXPECT_FALSE(tp.IsEnabled());
    EXPECT_TRUE(page->Row(P::IDC_SETTING_BTN_TP_CALIBRATE).IsMarkedOn());
    Press(P::IDC_SETTING_BTN_TP_CALIBRATE);
    bool sawCountdown = false;
    // Each turn moves the manual clock by 100 ms, gives the worker thread 2 ms of real time and
    // runs one frame to show its text. The limit of 600 turns, 60 seconds on the manual clock,
    // keeps a missing request from hanging the test. The countdown text is looked for on each turn
    // because a later status replaces it.
    for (int i = 0; i < 600 && WaitForSingleObject(request, 0) != WAIT_OBJECT_0; ++i) {
        velmora::Clock::Advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frames(*page, 1);
        sawCountdown =
            sawCountdown || std::u16string(page->GetTpStatus()).find(u"请勿触碰屏幕") != std::u16string::npos;
    }
    EXPECT_TRUE(sawCountdown);
    // The data is set before the event is signalled, as the worker can wake and read it at once.
    // The value 5 leads to the finished text checked below.
    SetEventData(feedback, 5);
    SetEvent(feedback);
    // The manual clock stands still here: the worker only needs real time to wake, and the page
    // needs frames to show the answer.
    for (int i = 0; i < 600 && !tp.IsEnabled(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frames(*page, 1);
    }
    EXPECT_TRUE(tp.IsEnabled());
    EXPECT_EQ(std::u16string(page->GetTpStatus()), std::u16string(u"整机校准完毕"));
    EXPECT_FALSE(page->Row(P::IDC_SETTING_BTN_TP_CALIBRATE).IsMarkedOn());
    CloseHandle(request);
    CloseHandle(feedback);
}

TEST_F(PanelSettingFactoryTest, TheMonitorSwitchMarksItsRowAndOffRestoresThePlaceholder) {
    Press(P::IDC_SETTING_BTN_SYSTEM_MONITOR);
    EXPECT_TRUE(page->Workers().IsMonitorRunning());
    CFactoryRow& row = page->Row(0);
    EXPECT_TRUE(row.IsMarkedOn());
    // The loop waits for the first real reading, which is in when the text no longer starts with
    // the placeholder's dashes. A worker takes the reading, so both clocks have to move and a
    // frame has to show it.
    for (int i = 0; i < 600 && std::u16string(row.GetState()).find(u"CPU:--") == 0; ++i) {
        velmora::Clock::Advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frames(*page, 1);
    }
    // rfind with position 0 tests for a prefix: it gives 0 only if the text starts with "CPU:".
    EXPECT_EQ(std::u16string(row.GetState()).rfind(u"CPU:", 0), 0u);
    EXPECT_NE(std::u16string(row.GetState()).find(u"内存:"), std::u16string::npos);
    Press(P::IDC_SETTING_BTN_SYSTEM_MONITOR);
    EXPECT_FALSE(row.IsMarkedOn());
    EXPECT_EQ(std::u16string(row.GetState()), std::u16string(P::kMonitorPlaceholder));
}

// The slider stands for an absolute clock, with 15 as the starting one and 3000 for each step.
// Value 10 is therefore start - 15000, 11 is start - 12000, and 15 is the start again.
TEST_F(PanelSettingFactoryTest, DragReportsOfTheLcdSliderGiveTheClockOfTheirStep) {
    const DWORD start = page->GetPixelClock();
    // The clock is unsigned. 45000 is fifteen steps of 3000, more than the five taken off below,
    // so the subtraction cannot wrap.
    ASSERT_GT(start, 45000u);
    // A drag repeats its value in several reports. If each were applied to the current clock, five
    // reports would take off 25 steps instead of 5.
    for (int report = 0; report < 5; ++report)
        Press(P::IDC_SETTING_SLI_LCD_FREQ, NOTIFY_VALUE_CHANGED, 10);
    DWORD clock = 0;
    ASSERT_GT(GetDisplayPixelClock(&clock), 0);
    EXPECT_EQ(clock, start - 5 * 3000) << "five reports at 10 are one step of 10";
    Press(P::IDC_SETTING_BTN_LCD_FREQ_UP);
    ASSERT_GT(GetDisplayPixelClock(&clock), 0);
    EXPECT_EQ(clock, start - 4 * 3000);
    EXPECT_EQ(page->GetPixelClockSlider().GetValue(), 11);
    Press(P::IDC_SETTING_SLI_LCD_FREQ, NOTIFY_VALUE_CHANGED, 15);
    ASSERT_GT(GetDisplayPixelClock(&clock), 0);
    EXPECT_EQ(clock, start);
}

// The library records calls in order and Take clears the record, so each list below holds only the
// calls since the last one. A call that should not happen shows up as an extra entry.
TEST_F(PanelSettingFactoryTest, TheProjectionAndUsbRowsAskTheLibraryAndDeleteMacSoftResets) {
    RecordingCarplayLibrary library;
    Press(P::IDC_SETTING_BTN_RESTART_CARPLAY);
    Press(P::IDC_SETTING_BTN_USB_HOST);
    Press(P::IDC_SETTING_BTN_USB_DEVICE);
    Press(P::IDC_SETTING_BTN_H264_TEST); // the files are missing
    EXPECT_EQ(library.Take(), (std::vector<std::string>{"Restart", "SwitchHost 1", "SwitchDevice 1"}));

    // The files are made under the host folder that stands for the unit's root, while the library
    // must be given the unit's own backslash paths.
    const std::filesystem::path card = std::filesystem::path(velmora::UnitPath::RootFolder()) / "GPS CARD";
    std::filesystem::create_directories(card);
    std::ofstream(card / "960x540.avcc") << "a";
    std::ofstream(card / "960x540.h264") << "h";
    Press(P::IDC_SETTING_BTN_H264_TEST);
    EXPECT_EQ(library.Take(),
              (std::vector<std::string>{"StartH264Test \\GPS CARD\\960x540.avcc \\GPS CARD\\960x540.h264"}));

    library.testModeResult = -1;
    Press(P::IDC_SETTING_BTN_USB_TEST_MODE);
    EXPECT_TRUE(page->IsUsbTestExpanded());
    EXPECT_FALSE(page->GetButton(P::IDC_SETTING_BTN_USB_MODE_FIRST).IsVisible()) << "refused: no buttons";
    EXPECT_TRUE(library.iperfRuns.empty());
    // This press folds the refused test mode up again. It sends no "TestMode 0", as the record
    // below shows two "TestMode 1" in a row; only a mode that was accepted is switched off.
    Press(P::IDC_SETTING_BTN_USB_TEST_MODE);
    library.testModeResult = 0;
    Press(P::IDC_SETTING_BTN_USB_TEST_MODE);
    EXPECT_TRUE(page->GetButton(P::IDC_SETTING_BTN_USB_MODE_FIRST + 7).IsVisible());
    ASSERT_EQ(library.iperfRuns.size(), 2u) << "both servers";
    // The button's offset from the first one is the mode sent, so this one gives "SetTestMode 1
    // 5".
    Press(P::IDC_SETTING_BTN_USB_MODE_FIRST + 5);
    EXPECT_EQ(library.Take(), (std::vector<std::string>{"TestMode 1", "TestMode 1", "IperfStart 9",
                                                        "IperfStart 10", "SetTestMode 1 5"}));
    Press(P::IDC_SETTING_BTN_USB_TEST_MODE);
    EXPECT_EQ(library.Take(), (std::vector<std::string>{"TestMode 0"}));

    Press(P::IDC_SETTING_BTN_DELETE_MAC);
    const std::vector<Sent> boxes = Take(WM_MSG_MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box.idReturn, P::IDC_SETTING_DELETE_MAC_CONFIRM);
    // The box's answer comes back as a control message under the box's return id, with 2 for no
    // and 1 for yes.
    Press(P::IDC_SETTING_DELETE_MAC_CONFIRM, 2);
    EXPECT_TRUE(Take(WM_MSG_SYSTEM_POWER_STATE).empty()) << "no keeps the address";
    Press(P::IDC_SETTING_DELETE_MAC_CONFIRM, 1);
    const std::vector<Sent> power = Take(WM_MSG_SYSTEM_POWER_STATE);
    ASSERT_EQ(power.size(), 1u);
    EXPECT_EQ(power[0].wParam, 2u);
}

TEST_F(PanelSettingFactoryTest, TheTogglesAlternateAndTheSecondTouchPressOnlyClearsItsMark) {
    // This refers to the live configuration, so the page's change shows here without another read.
    // Starting from 0 makes the first press the one that switches on.
    BOOL& snapshot = tex.GetConfig()->GetData().bSnapshotEnable;
    snapshot = 0;
    for (const char16_t* state : {u"激活", u"关闭"}) {
        Press(P::IDC_SETTING_BTN_SNAPSHOT);
        EXPECT_EQ(std::u16string(page->Row(P::IDC_SETTING_BTN_SNAPSHOT).GetState()), state);
        EXPECT_EQ(snapshot, state[0] == u'激' ? 1 : 0);
    }
    Take(WM_MSG_BT_COMMAND);
    for (int on : {1, 0}) {
        Press(P::IDC_SETTING_BTN_BT_LOG);
        const std::vector<Sent> sent = Take(WM_MSG_BT_COMMAND);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].wParam, 18u);
        EXPECT_EQ(sent[0].lParam, on);
        EXPECT_EQ(page->Row(P::IDC_SETTING_BTN_BT_LOG).IsMarkedOn(), on);
    }
    Take(WM_MSG_SWITCH_PAGE);
    Press(P::IDC_SETTING_BTN_TOUCH_TEST);
    const std::vector<Sent> opened = Take(WM_MSG_SWITCH_PAGE);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].wParam, 36u) << "the touch test";
    EXPECT_TRUE(page->Row(P::IDC_SETTING_BTN_TOUCH_TEST).IsMarkedOn());
    Press(P::IDC_SETTING_BTN_TOUCH_TEST);
    EXPECT_TRUE(Take(WM_MSG_SWITCH_PAGE).empty());
    EXPECT_FALSE(page->Row(P::IDC_SETTING_BTN_TOUCH_TEST).IsMarkedOn());
}

TEST_F(PanelSettingFactoryTest, ThePageEndsWhileTheMonitorAndARecalibrationRun) {
    Press(P::IDC_SETTING_BTN_SYSTEM_MONITOR);
    Press(P::IDC_SETTING_BTN_TP_CALIBRATE);
    // The clock step and the short real sleep let both workers get under way before the page ends.
    velmora::Clock::Advance(1500);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    page.reset(); // the workers would go on with the freed page without the stop
    SUCCEED();
}

} // namespace
