// The vehicle-information controller on a real link: what it answers the box, what it queues for it,
// what it tells the UI window and the pages.
#include <memory>

#include "base/AppConfig.h"
#include "CommanderPtyFixture.h"
#include "gui/TexManagerGL.h"
#include "projection/CarplayAdapter.h"
#include "shell/GUI_Quillon.h"
#include "shell/KeyTable.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/CanBusSender.h"
#include "vehicle/PanelVehicleAC.h"
#include "vehicle/PanelVehicleBody.h"
#include "vehicle/PanelVehicleDrive.h"
#include "vehicle/PanelVehicleInfoWrapper.h"
#include "vehicle/PanelVehicleRadar.h"

using mcu_test::Bytes;

namespace {

// The UI window on the test's own thread: sent messages are recorded at once, posted ones when peeked.
struct UiMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Compares all three fields, so whole lists of messages can be checked in one EXPECT_EQ, order
    // included.
    bool operator==(const UiMessage&) const = default;
};
// UiProc is a plain function and cannot reach the fixture, so it records through this pointer. It
// is set only between SetUp and TearDown.
std::vector<UiMessage>* g_sentMessages = nullptr;

LRESULT CALLBACK UiProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Only key messages are kept here. Posted messages stay in the thread's queue until Posted()
    // takes them out.
    if (msg == WM_MSG_TOUCH_CONTROL && g_sentMessages) {
        g_sentMessages->push_back({msg, wParam, lParam});
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

Bytes BoxMessage(BYTE type, const Bytes& data) {
    return mcu_test::CanBoxMessage(type, data);
}

// The pass-through frame of a message to the box (type, n, data).
Bytes ToBox(const Bytes& message) {
    // For C4 01 85 the length is 5, the message check is NOT 4A = B5, and the sum 05 + 2E + C4 +
    // 01 + 85 + B5 is 0x232, so the frame ends in B5 32.
    Bytes f{0xF8, 0x7D, static_cast<BYTE>(message.size() + 2), 0x2E};
    f.insert(f.end(), message.begin(), message.end());
    unsigned s = 0;
    for (BYTE b : message)
        s += b;
    f.push_back(static_cast<BYTE>(~s));
    f.push_back(mcu_test::SumOf(f, 2, f.size()));
    return f;
}

// The two one-byte answers to the box. They carry no 2E head and no check of their own, only the
// frame's sum: 01 + FF gives 00, and 01 + F0 gives F1.
const Bytes kAccepted{0xF8, 0x7D, 0x01, 0xFF, 0x00};
const Bytes kBadCheck{0xF8, 0x7D, 0x01, 0xF0, 0xF1};
// Its two data bytes, 41 02, are the type and first data byte of the driving-data message that the
// box sends.
const Bytes kDrivingRequest{0x90, 0x02, 0x41, 0x02};

} // namespace

class VehicleInfoTest : public CommanderPtyTest {
protected:
    void SetUp() override {
        CommanderPtyTest::SetUp();
        velmora::Registry::Reopen();
        // What was last sent is static and outlives a panel; left in place, it could hold back the
        // same info in the next test.
        CPanelVehicleInfoWrapper::ForgetSentInfo();
        OpenLink();
        WNDCLASS wc{};
        wc.lpfnWndProc = UiProc;
        wc.lpszClassName = u"VehicleInfoUi";
        RegisterClass(&wc);
        // The window belongs to the test's thread, so a message sent from that thread runs UiProc
        // before the call returns, while a posted one waits to be peeked.
        m_ui = CreateWindow(u"VehicleInfoUi", u"ui", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        g_sentMessages = &m_sent;
        m_config = std::make_unique<CAppConfig>();
        m_tex = std::make_unique<CTexManagerGL>(nullptr, m_config.get());
        m_panel = std::make_unique<CPanelVehicleInfoWrapper>();
        m_panel->Initialize(0x9ffff, nullptr, m_tex.get(), nullptr, m_ui, nullptr, nullptr, nullptr, 0);
        m_panel->SetCommander(m_link.get());
    }
    void TearDown() override {
        // The panel goes first, as it was given bare pointers to the texture manager, the window
        // and the link. The texture manager goes before the config it was built on.
        m_panel.reset();
        g_sentMessages = nullptr;
        DestroyWindow(m_ui);
        m_tex.reset();
        m_config.reset();
        CommanderPtyTest::TearDown();
        velmora::Registry::Reopen();
    }

    void Feed(const Bytes& payload) {
        // The payload goes straight to the controller on the test's thread, without the
        // pass-through frame around it and without the link's parser.
        m_panel->OnCanBusData(payload.data(), static_cast<int>(payload.size()));
    }
    // Each message to the box waits for its FF: the test plays the box.
    void ExpectToBox(const Bytes& message) {
        const Bytes frame = ToBox(message);
        EXPECT_EQ(m_peer.Read(frame.size()), frame);
        // Without this FF the sender would go on waiting for its acknowledgement and the next
        // message would be held up behind it.
        Feed({0xFF});
    }
    std::vector<UiMessage> Posted() {
        std::vector<UiMessage> out;
        MSG msg;
        // Messages are taken off the queue but not dispatched, so UiProc does not see them. Timer
        // messages are left out because they come at no fixed moment.
        while (PeekMessage(&msg, m_ui, 0, 0, PM_REMOVE))
            if (msg.message != WM_TIMER)
                out.push_back({msg.message, msg.wParam, msg.lParam});
        return out;
    }
    void Connect() {
        m_panel->Connect(1);
        ExpectToBox(kDrivingRequest);
        // Discards the notice that the box is present, so that a test starts with an empty queue.
        Posted();
    }

    HWND m_ui = nullptr;
    std::vector<UiMessage> m_sent;
    std::unique_ptr<CAppConfig> m_config;
    std::unique_ptr<CTexManagerGL> m_tex;
    std::unique_ptr<CPanelVehicleInfoWrapper> m_panel;
};

TEST_F(VehicleInfoTest, ConnectAsksForDrivingDataAndTheFirstByteOfTheBoxConnects) {
    m_panel->Connect(1);
    EXPECT_TRUE(Logged("----CPanelVehicleInfoWrapper:: begin to Connect:1\r\n"));
    EXPECT_EQ(m_peer.Read(10), ToBox(kDrivingRequest));
    // Having sent the request is not enough: the panel counts as connected only once something has
    // come from the box.
    EXPECT_FALSE(m_panel->IsConnected());
    Feed({0xFF});
    EXPECT_TRUE(m_panel->IsConnected());
    EXPECT_TRUE(Logged("### CPanelVehicleInfoWrapper:: Connect: SUCCEED!!!  ###\r\n"));
    EXPECT_EQ(Posted(), (std::vector<UiMessage>{{WM_MSG_CANBUS_PRESENT, 1, 0}}));
    EXPECT_TRUE(m_panel->Sender()->WaitAllSent()) << "the FF released the sender";
    // Later bytes do not announce the box again, not even an unfinished message such as this one.
    Feed({0xFF, 0x2E});
    EXPECT_TRUE(Posted().empty()) << "connected once";
}

TEST_F(VehicleInfoTest, EachMessageIsAnsweredByItsCheck) {
    // The right check is NOT(41 + 02 + 01 + 13) = NOT 57 = A8, so A9 is off by one and the message
    // must leave the doors as they were.
    Feed({0x2E, 0x41, 0x02, 0x01, 0x13, 0xA9});
    EXPECT_EQ(m_peer.Read(5), kBadCheck);
    EXPECT_FALSE(m_panel->Body()->IsDoorOpen(0)) << "dropped";
    Feed({0x2E, 0x41, 0x02, 0x01, 0x13, 0xA8});
    EXPECT_EQ(m_peer.Read(5), kAccepted);
    EXPECT_TRUE(Logged("door[0x13].\r\n"));
    // 0x13: doors 0 and 1 open, the boot shown, indicator 3 shown (bit 5 clear).
    EXPECT_TRUE(m_panel->Body()->IsDoorOpen(0));
    EXPECT_TRUE(m_panel->Body()->IsDoorOpen(1));
    EXPECT_FALSE(m_panel->Body()->IsDoorOpen(2));
    EXPECT_TRUE(m_panel->Body()->IsBootShown());
    EXPECT_TRUE(m_panel->Drive()->IsIndicatorShown(3));
    EXPECT_FALSE(m_panel->Drive()->IsIndicatorShown(1));
    // Ignored types and short messages are answered all the same; stray bytes are not.
    Feed(
        mcu_test::Concat({{0x00, 0x12}, BoxMessage(0x99, {1}), BoxMessage(0x20, {5}), BoxMessage(0x24, {})}));
    // Three well-formed messages give three answers of 5 bytes; the leading 00 12 adds none.
    EXPECT_EQ(m_peer.Read(15), mcu_test::Concat({kAccepted, kAccepted, kAccepted}));
    EXPECT_TRUE(m_sent.empty()) << "a key message without its state is no key";
    EXPECT_TRUE(m_peer.ReadQuiet(50).empty());
}

TEST_F(VehicleInfoTest, AcknowledgementBeforeAMessageReleasesTheSenderThenTheMessageIsHandled) {
    m_panel->Connect(1);
    ASSERT_EQ(m_peer.Read(10), ToBox(kDrivingRequest));
    // One payload may hold both an acknowledgement and a message, and the message after the FF
    // must not be lost.
    Feed(mcu_test::Concat({{0xFF}, BoxMessage(0x22, {1, 2, 3, 4})}));
    EXPECT_TRUE(m_panel->Sender()->WaitAllSent());
    EXPECT_EQ(m_peer.Read(5), kAccepted);
    HANDLE info = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"VEHICLE_INFO_EVENT");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(WaitForSingleObject(info, 0), WAIT_OBJECT_0);
    // Each distance takes four bits, the first byte lowest: 1, 2, 3, 4 become 0x4321.
    EXPECT_EQ(GetEventData(info), 0x4321u);
    Feed(BoxMessage(0x23, {5, 0, 0, 12}));
    EXPECT_EQ(WaitForSingleObject(info, 0), WAIT_OBJECT_0);
    // The same packing for type 0x23, with the top bit set to tell the two types apart. The 12
    // stays 0xC here although the radar page caps it at 10.
    EXPECT_EQ(GetEventData(info), 0x8000C005u);
    CloseHandle(info);
    const CParkingRadarGL& radar = m_panel->Radar()->Radar();
    // Type 0x22 fills the levels from 4 to 7 and type 0x23 those from 0 to 3, so the second
    // message leaves the first one's values standing.
    EXPECT_EQ(radar.Level(4), 1);
    EXPECT_EQ(radar.Level(7), 4);
    EXPECT_EQ(radar.Level(0), 5);
    EXPECT_FALSE(radar.IsSectorShown(1));
    EXPECT_EQ(radar.Level(3), 10) << "12 counts as 10";
}

TEST_F(VehicleInfoTest, BoxKeysBecomeKeyMessagesAndGearGoesToCarPlay) {
    Feed(mcu_test::Concat({BoxMessage(0x20, {0x15, 1}), BoxMessage(0x20, {0x15, 0})}));
    EXPECT_EQ(m_sent,
              (std::vector<UiMessage>{{WM_MSG_TOUCH_CONTROL, 0x15, 1}, {WM_MSG_TOUCH_CONTROL, 0x15, 0}}));
    struct Case {
        BYTE flags;
        char gear;
    } cases[] = {{0x01, 'R'}, {0x03, 'R'}, {0x02, 'P'}, {0x00, 'D'}};
    // Bit 0 means reverse and wins over bit 1, so 0x03 is still R. Bit 1 alone gives P, and
    // neither gives D.
    for (const auto& c : cases) {
        Feed(BoxMessage(0x24, {c.flags}));
        EXPECT_EQ(CCarplayAdapter::GetInstance()->GetPASCDGear(), c.gear) << int(c.flags);
    }
    EXPECT_TRUE(Logged("--OnInfoCommon: 0x2\r\n"));
    Feed(BoxMessage(0x25, {0x02}));
    EXPECT_TRUE(Logged("----OnInfoParkingAssi: bRadarOn :0, bAssiOn:1\r\n"));
}

// The box's release of volume up fails its check and is dropped: the key must still end, at the box's
// next good message, or at the poll timer once the longest hold is over when the box stays quiet.
TEST_F(VehicleInfoTest, ABoxKeyWhoseReleaseIsLostStillEnds) {
    // Both halves of the test must end in this same pair: one press and exactly one release.
    const std::vector<UiMessage> pressAndRelease{{WM_MSG_TOUCH_CONTROL, 0x21, 1},
                                                 {WM_MSG_TOUCH_CONTROL, 0x21, 0}};
    Bytes lostRelease = BoxMessage(0x20, {0x21, 0});
    // The right check is NOT(20 + 02 + 21 + 00) = BC; one more makes the box's release fail it.
    ++lostRelease.back();
    Feed(mcu_test::Concat({BoxMessage(0x20, {0x21, 1}), lostRelease}));
    EXPECT_EQ(m_peer.Read(10), mcu_test::Concat({kAccepted, kBadCheck}));
    EXPECT_EQ(m_sent.size(), 1u);
    // Not a key message at all: a good message of another type is enough to end the key.
    Feed(BoxMessage(0x22, {0, 0, 0, 0}));
    EXPECT_EQ(m_peer.Read(5), kAccepted);
    EXPECT_EQ(m_sent, pressAndRelease) << "the next good message ended it";

    // From here the hold is measured on a clock set by hand, so that its limit can be tested to
    // the millisecond.
    velmora::Clock::UseManual(50000);
    m_sent.clear();
    Feed(mcu_test::Concat({BoxMessage(0x20, {0x21, 1}), lostRelease}));
    EXPECT_EQ(m_peer.Read(10), mcu_test::Concat({kAccepted, kBadCheck}));
    // The limit comes from the shell's key table, so the test follows when a hold time there
    // changes.
    const DWORD longest = CCanBoxKeyHold::LongestHoldOf(g_ShellKeyTable, kShellKeyCount);
    velmora::Clock::Advance(longest - 1);
    m_panel->OnTimerProc(CPanelVehicleInfoWrapper::kPollTimer, nullptr);
    EXPECT_EQ(m_sent.size(), 1u) << "still within the longest hold";
    velmora::Clock::Advance(1);
    m_panel->OnTimerProc(CPanelVehicleInfoWrapper::kPollTimer, nullptr);
    velmora::Clock::UseReal();
    EXPECT_EQ(m_sent, pressAndRelease) << "the time-out ended it";
}

TEST_F(VehicleInfoTest, DrivingDataFeedsTheGaugesTheOutsideTemperatureAndCarPlay) {
    // Values are high byte first: 0BB8 is 3000 rpm, 1F40 is 8000 hundredths of a km/h, 05DC is
    // 15.00 V, FF9C is signed and gives -100 tenths of a degree, 0186A0 is 100000 km and 2A is 42
    // litres.
    Feed(BoxMessage(0x41, {0x02, 0x0B, 0xB8, 0x1F, 0x40, 0x05, 0xDC, 0xFF, 0x9C, 0x01, 0x86, 0xA0, 0x2A}));
    CPanelVehicleDrive* drive = m_panel->Drive();
    EXPECT_EQ(drive->GetEngineSpeed(), 3000);
    EXPECT_EQ(drive->GetSpeed(), 8000);
    EXPECT_EQ(drive->SpeedGauge().GetValue(), 80);
    EXPECT_EQ(drive->BatteryText(), u"15.00 V");
    EXPECT_EQ(drive->OdometerText(), u"100000 Km");
    EXPECT_EQ(drive->FuelText(), u"42 L");
    EXPECT_EQ(m_panel->AC()->OutsideText(), u"-10.0");
    // CarPlay gets metres per second: 8000 / 360 is 80 / 3.6, about 22.2.
    EXPECT_DOUBLE_EQ(CCarplayAdapter::GetInstance()->GetLastPASCDSpeed(), 8000 / 360.0);
    // The first data byte picks the layout: 0x01 brings the doors, 0x02 the measured values and
    // 0x03 flags, whose two top bits choose the fuel and battery images here.
    Feed(BoxMessage(0x41, {0x03, 0xC0}));
    EXPECT_EQ(drive->FuelImage(), 336);
    EXPECT_EQ(drive->BatteryImage(), 338);
    // GPS speed drives the gauge only while no box is there.
    m_panel->OnVehicleSpeed(20);
    EXPECT_EQ(drive->GetSpeed(), 8000);
}

TEST_F(VehicleInfoTest, GpsSpeedDrivesTheGaugeWithoutABox) {
    // No box has been heard in this test, so the 60 is taken and kept in hundredths, as the box's
    // own speed is.
    m_panel->OnVehicleSpeed(60);
    EXPECT_EQ(m_panel->Drive()->GetSpeed(), 6000);
    m_panel->OnReverseModeChange(TRUE);
    EXPECT_EQ(CCarplayAdapter::GetInstance()->GetPASCDGear(), 'R');
    m_panel->OnReverseModeChange(FALSE);
    EXPECT_EQ(CCarplayAdapter::GetInstance()->GetPASCDGear(), 'D');
}

TEST_F(VehicleInfoTest, RightHandDriveSwapsTheDoorsOfEachRow) {
    m_config->GetData().dwDriveType = 1;
    // 0x25 also has bit 5 set, which is no door. With the drive type at 1, doors 0 and 2 of the
    // message land on 1 and 3.
    Feed(BoxMessage(0x41, {0x01, 0x25})); // bits 0 and 2: the driver's doors
    EXPECT_TRUE(m_panel->Body()->IsDoorOpen(1));
    EXPECT_TRUE(m_panel->Body()->IsDoorOpen(3));
    EXPECT_FALSE(m_panel->Body()->IsDoorOpen(0));
    EXPECT_FALSE(m_panel->Body()->IsDoorOpen(2));
    // An open door 1 stands at -30 and a shut door 0 at -90; door 3 opens to the opposite sign.
    EXPECT_FLOAT_EQ(m_panel->Body()->DoorAngle(1), -30.0f);
    EXPECT_FLOAT_EQ(m_panel->Body()->DoorAngle(0), -90.0f);
    EXPECT_FLOAT_EQ(m_panel->Body()->DoorAngle(3), 30.0f);
}

TEST_F(VehicleInfoTest, InfosGoOutOnlyOnceHeardAndOnlyWhenChanged) {
    m_panel->SendSourceInfo(8, 3); // not heard yet: nothing, and not remembered
    Connect();
    // The same values as before the connection must go out now, which shows that the earlier call
    // left no trace.
    m_panel->SendSourceInfo(8, 3);
    ExpectToBox({0xC0, 2, 8, 3});
    // A repeat sends nothing. If it did, the next ExpectToBox would read that frame first and
    // fail.
    m_panel->SendSourceInfo(8, 3);
    m_panel->SendVolumeInfo(0x85, 1);
    ExpectToBox({0xC4, 1, 0x85});
    // With the second argument at 1, 5 comes to the same byte 0x85 as before, so nothing is sent.
    m_panel->SendVolumeInfo(5, 1);
    // The frequency goes low byte first: 8750 is 0x222E, sent as 2E 22.
    m_panel->SendRadioInfo(1, 8750, 2, 0);
    ExpectToBox({0xC2, 4, 0x01, 0x2E, 0x22, 0x02});
    m_panel->SendRadioInfo(1, 8750, 2, 0);
    m_panel->SendRadioInfo(1, 8750, 2, 1); // forced
    ExpectToBox({0xC2, 4, 0x01, 0x2E, 0x22, 0x02});
    // The first value goes whole, high byte first. Of the second only the two upper bytes, 0A 0B,
    // are sent.
    m_panel->SendMediaInfo(0x01020304, 0x0A0B0C0D);
    ExpectToBox({0xC3, 6, 1, 2, 3, 4, 0x0A, 0x0B});
    m_panel->SendMediaInfo(0x01020304, 0x0A0B0C0D);
    // Catches a frame from the last repeat, which no later read would run into.
    EXPECT_TRUE(m_peer.ReadQuiet(50).empty());
}

TEST_F(VehicleInfoTest, ShowingAPageAsksForItsData) {
    Connect();
    // Page 1 asks for type 0x21, the climate message.
    m_panel->ShowSubpage(1);
    ExpectToBox({0x90, 1, 0x21});
    // Codes 4 and 1 from the tab list both turn the page, and the argument after the code is the
    // page number.
    m_panel->HandleControlMSG(CPanelVehicleInfoWrapper::kTabList, 4, 0, 0);
    EXPECT_EQ(m_panel->GetSubpage(), 0);
    ExpectToBox(kDrivingRequest);
    m_panel->HandleControlMSG(CPanelVehicleInfoWrapper::kTabList, 1, 3, 0);
    EXPECT_EQ(m_panel->GetSubpage(), 3);
    // Page 3 has nothing to ask the box for.
    EXPECT_TRUE(m_peer.ReadQuiet(50).empty());
}

TEST_F(VehicleInfoTest, ClimateMessageSetsTheAcPage) {
    // ON, airflow tint on; fan 9 with both airflow groups; 18.0 left, 26.0 right; seats 2 and 1.
    Feed(BoxMessage(0x21, {0xC0, 0x69, 1, 17, 0x21}));
    CPanelVehicleAC* ac = m_panel->AC();
    EXPECT_EQ(ac->PowerText(), u"ON");
    // A temperature code c stands for 17.5 + c / 2: code 1 is 18.0 and code 17 is 26.0.
    EXPECT_EQ(ac->LeftText(), u"18.0");
    EXPECT_EQ(ac->RightText(), u"26.0");
    // In 0x69 the low four bits are the fan level, 9, and bits 5 and 6 show the two airflow
    // groups.
    EXPECT_EQ(ac->FanLevel(), 9);
    EXPECT_EQ(ac->LitMarks(), 7) << "seven marks a side, however high the level";
    EXPECT_TRUE(ac->IsAirflowShown(0));
    EXPECT_TRUE(ac->IsAirflowShown(1));
    // The last byte holds one seat in each half: 0x21 is level 2 for seat 0 and level 1 for seat
    // 1.
    EXPECT_EQ(ac->SeatLevel(0), 2);
    EXPECT_EQ(ac->SeatLevel(1), 1);
    // Fan level 3 with neither airflow group, and temperature codes just outside the range 1 to
    // 17.
    Feed(BoxMessage(0x21, {0x00, 0x03, 0, 18, 0}));
    EXPECT_EQ(ac->PowerText(), u"OFF");
    EXPECT_EQ(ac->LeftText(), u"18.0") << "codes 0 and 18 change nothing";
    EXPECT_EQ(ac->RightText(), u"26.0");
    EXPECT_EQ(ac->LitMarks(), 3);
    EXPECT_FALSE(ac->IsAirflowShown(0));
}

namespace {

// A controller that reports its start-up finished, for the poll timer.
class StartedGui : public CGUI_Quillon {
public:
    StartedGui() { m_bInitDone = 1; }
    // This runs before the base destructor, which therefore finds the start-up flag cleared and
    // the shutdown marked as prepared.
    ~StartedGui() override {
        m_bInitDone = 0;
        m_bShutdownPrepared = 1;
    }
};

} // namespace

TEST_F(VehicleInfoTest, PollTimerAsksForDrivingDataEveryOtherTickOnceTheShellHasStarted) {
    Connect();
    // The fixture's texture manager was built without a controller, so this panel has no finished
    // start-up to find.
    m_panel->OnTimerProc(CPanelVehicleInfoWrapper::kPollTimer, nullptr);
    EXPECT_TRUE(m_peer.ReadQuiet(50).empty()) << "not before the shell's start-up has finished";

    StartedGui gui;
    // The panel reaches the controller through its texture manager, so a second set is built
    // around gui. Declared in this order, the panel is destroyed before the two it depends on.
    CTexManagerGL tex(&gui, m_config.get());
    CPanelVehicleInfoWrapper panel;
    panel.Initialize(0x9ffff, nullptr, &tex, nullptr, m_ui, nullptr, nullptr, nullptr, 0);
    panel.SetCommander(m_link.get());
    // The byte at offset 3 of the frame is the FF itself. It marks this second panel as connected,
    // since Feed would reach only m_panel.
    panel.OnCanBusData(kAccepted.data() + 3, 1); // heard
    Posted();
    auto tick = [&] { panel.OnTimerProc(CPanelVehicleInfoWrapper::kPollTimer, nullptr); };
    // Does for the second panel what ExpectToBox does for the first: reads the request and
    // acknowledges it, so that the sender is free for the next.
    auto expectRequest = [&] {
        const Bytes frame = ToBox(kDrivingRequest);
        EXPECT_EQ(m_peer.Read(frame.size()), frame);
        panel.OnCanBusData(kAccepted.data() + 3, 1);
    };
    tick(); // the first tick asks at once
    expectRequest();
    tick();
    EXPECT_TRUE(m_peer.ReadQuiet(50).empty());
    tick(); // then every second tick: every 200 ms
    expectRequest();
    panel.OnSpeechStart();
    // Two ticks at a time, since requests go out on every other one; a single quiet tick would
    // prove nothing.
    tick();
    tick();
    // Speech ends before the call begins, so each of them has to keep the panel quiet by itself.
    panel.OnSpeechTerminate();
    panel.OnPhoneCallState(1, 3);
    tick();
    tick();
    EXPECT_TRUE(m_peer.ReadQuiet(50).empty()) << "quiet while speech or a call runs";
    // The call is over, so only the power state can hold the requests back now.
    panel.OnPhoneCallState(0, 0);
    panel.OnSystemPowerStatePrepare(0);
    tick();
    tick();
    EXPECT_TRUE(m_peer.ReadQuiet(50).empty()) << "only while the power state is on";
    panel.OnSystemPowerStatePrepare(1);
    // Two ticks again, so one of them is due whatever the count stood at while the panel was
    // quiet.
    tick();
    tick();
    expectRequest();
}
