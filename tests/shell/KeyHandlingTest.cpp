// What the logical keys do for the shell, across the states that refuse them.
#include <filesystem>

#include "base/ShellFlags.h"
#include "CarControllerFixture.h"
#include "RecordingPanels.h"

namespace {

using Strings = std::vector<std::string>;

} // namespace

// Sends logical keys to the controller and checks the result in the page requests, the calls noted
// by recording panels, the settings and the log. The second argument of Key is the event: 2 the
// down, 1 the up, 4 a repeat, 8 a short release, 16 a long press. Key returns 1 where a beep is
// due. Cases set the car's fields directly to reach a state and use Wait to pass time limits.
// Calls adds up until it is cleared, so a case compares everything recorded since then.
class KeyHandlingTest : public CarControllerTest {
protected:
    void SetUp() override {
        CarControllerTest::SetUp();
        // Comes before CreatePanel, so that the panels made below are the recording ones.
        UseRecordingSubsystemPanels();
        for (PanelId id : {kMediaWrapperId, kBluetoothWrapperId, kCarPlayPanelId, kAndroidAutoPanelId})
            ASSERT_TRUE(gui->CreatePanel(id)) << std::hex << id;
        Data().idCurSRC = MAKE_PANEL_ID(UI_CLASS_MEDIA, 0);
        Data().idCurPanel = MAKE_PANEL_ID(UI_CLASS_MEDIA, 0);
        PoweredOn();
        // Fetches and drops the page requests left from powering on; Calls is cleared for the same
        // reason.
        Pages();
        Calls().clear();
    }
    std::filesystem::path UsbDisk() {
        auto dir = m_root / "USB Disk";
        std::filesystem::create_directories(dir);
        return dir;
    }
};

TEST_F(KeyHandlingTest, HomeActsOnItsShortReleaseOnly) {
    EXPECT_EQ(Key(102, 1), 0);
    EXPECT_TRUE(Pages().empty());
    EXPECT_EQ(Key(102, 8), 1);
    EXPECT_EQ(Pages(), (Strings{"1 -1 1 0"}));
    car->m_bOnReverseMode = 1;
    EXPECT_EQ(Key(102, 8), 0) << "not in reverse";
}

// The limit counts from the source switch: the first up is answered with a beep only, and 2100 ms
// later the same event mutes. A further up unmutes.
TEST_F(KeyHandlingTest, MuteWaitsForASourceSwitchToSettle) {
    gui->OnSwitchAudioSRC(0, 1); // a switch just now
    EXPECT_EQ(Key(113, 1), 1);
    EXPECT_FALSE(gui->IsManualMute()) << "within 2 s of the switch: a beep, no mute";
    Wait(2100);
    EXPECT_EQ(Key(113, 1), 1);
    EXPECT_TRUE(gui->IsManualMute());
    EXPECT_EQ(Key(113, 2), 0) << "only the up acts";
    EXPECT_EQ(Key(113, 1), 1);
    EXPECT_FALSE(gui->IsManualMute());
    car->m_bPhoneCallActive = 1;
    Key(113, 1);
    EXPECT_EQ(Calls(), Strings{}) << "in a call without CarPlay the key goes nowhere";
    car->m_bCarPlaySession = 1;
    Key(113, 1);
    // A recorded call reads as the panel's id in hex, then the key and its event.
    EXPECT_EQ(Calls(), (Strings{"effff key 113 1"}));
}

// The down leaves the volume at 10. The up and the repeat of 115 add one step each, giving 12, and
// a repeat of 114 takes one back to 11.
TEST_F(KeyHandlingTest, VolumeKeysStepOnReleaseAndRepeat) {
    Data().dwVolMedia = 10;
    Key(115, 2);
    EXPECT_EQ(Data().dwVolMedia, 10u);
    Key(115, 1);
    Key(115, 4);
    EXPECT_EQ(Data().dwVolMedia, 12u);
    Key(114, 4);
    EXPECT_EQ(Data().dwVolMedia, 11u);
    EXPECT_EQ(gui->GetVolumeTarget(), 11);
}

TEST_F(KeyHandlingTest, PowerKeyWaitsThreeSecondsAfterAPowerChange) {
    EXPECT_EQ(Key(116, 1), 1);
    EXPECT_TRUE(gui->IsPowerOperating() || gui->GetPowerState() != 1) << "the first press goes idle";
    DropPageSwitches();
    // Sets up an idle unit by hand: no change in progress and the state entered just now, so only
    // the three-second rule can refuse the press.
    car->m_bPowerOperating = 0;
    car->m_idPowerState = 3;
    car->m_dwPowerStateTick = GetTickCount();
    EXPECT_EQ(Key(116, 1), 1);
    EXPECT_EQ(gui->GetPowerState(), 3u) << "within 3 s: a beep, no power change";
    EXPECT_FALSE(gui->IsPowerOperating());
    car->m_bOnReverseMode = 1;
    // Five seconds back is outside the three-second limit, which leaves reverse as the only reason
    // to refuse.
    car->m_dwPowerStateTick = GetTickCount() - 5000;
    EXPECT_EQ(Key(116, 1), 1);
    EXPECT_FALSE(gui->IsPowerOperating()) << "nor in reverse";
}

TEST_F(KeyHandlingTest, DisplayKeyTogglesTheBacklightByTimeOfDay) {
    // By day the key alternates between 37 and 100, by night between 22 and 37. A start value
    // outside the pair, such as 50 or 30, goes to the lower level first.
    struct Case {
        BOOL bNight;
        DWORD start;
        std::vector<DWORD> steps;
    } cases[] = {{0, 50, {37, 100, 37}}, {1, 30, {22, 37, 22}}};
    for (const Case& c : cases) {
        car->m_bNightMode = c.bNight;
        Data().dwBacklight = c.start;
        for (DWORD expected : c.steps) {
            EXPECT_EQ(Key(431, 8), 1);
            EXPECT_EQ(Data().dwBacklight, expected) << "night " << c.bNight;
        }
        // The last level also has to be stored in the setting for the matching time of day: 37 for
        // day, 22 for night.
        EXPECT_EQ(c.bNight ? Data().iLCDNightModeBrightness : Data().iLCDDayModeBrightness,
                  static_cast<int>(c.steps.back()));
    }
    Key(431, 16);
    EXPECT_TRUE(car->m_bBacklightOff);
    EXPECT_EQ(Key(431, 8), 0);
    EXPECT_FALSE(car->m_bBacklightOff) << "a press lights the screen again";
}

// Shots are numbered one past the highest on the drive, whichever key takes them, and never
// overwrite one; the success line comes after a capture that worked.
TEST_F(KeyHandlingTest, ScreenshotsNeverOverwrite) {
    Data().bSnapshotEnable = 1;
    auto usb = UsbDisk();
    // The highest four-digit number is 3, so the first shot is 0004. If the two-digit shot12
    // counted, it would be 0013.
    std::ofstream(usb / "shot0003.bmp") << "old";
    std::ofstream(usb / "SHOT0001.BMP") << "old";
    std::ofstream(usb / "shot12.bmp") << "not a shot";
    EXPECT_EQ(Key(116, 1), 1);
    // The refused press uses up no number: the next shot taken is 0005.
    EXPECT_EQ(Key(116, 1), 0) << "within a second of the last shot";
    Wait(1000);
    Key(629, 8);
    Wait(1000);
    Key(630, 1);
    Wait(1000);
    Key(638, 8);
    EXPECT_EQ(car->shots, (Strings{"\\USB Disk\\shot0004.bmp", "\\USB Disk\\shot0005.bmp",
                                   "\\USB Disk\\shot0006.bmp", "\\USB Disk\\shot0007.bmp"}));
    EXPECT_EQ(std::ifstream(usb / "shot0003.bmp").get(), 'o');
    EXPECT_TRUE(Logged("\r\n## Shot Screen succeed, \\USB Disk\\shot0007.bmp ##\r\n"));

    car->failCapture = true;
    Wait(1000);
    Key(116, 1);
    EXPECT_TRUE(Logged("## Shot Screen failed, \\USB Disk\\shot0008.bmp ##"));
    EXPECT_FALSE(Logged("succeed, \\USB Disk\\shot0008.bmp"));

    car->failCapture = false;
    // With 9999 taken, no four-digit number is left, so the key must neither take a shot nor wrap
    // round to a lower number.
    std::ofstream(usb / "shot9999.bmp") << "last";
    car->shots.clear();
    Wait(1000);
    Key(116, 1);
    EXPECT_TRUE(car->shots.empty()) << "no number is left";
    EXPECT_EQ(gui->GetPowerState(), 1u) << "the key took no power step either";
}

TEST_F(KeyHandlingTest, AndroidAutoVoiceKeyIgnoresAPressTooSoonAfterTheLast) {
    car->m_bAndroidAutoConnected = 1;
    SetProjectionAutoSwitch(TRUE);
    Key(250, 2);
    Key(250, 1);
    // One second after the first press is too soon, and both the down and the up of the second
    // press are dropped. The 1600 ms further down are long enough.
    Wait(1000);
    Key(250, 2);
    Key(250, 1);
    EXPECT_EQ(Calls(), (Strings{"17ffff key 250 2", "17ffff key 250 1"}));
    EXPECT_TRUE(Logged("===>>>too fast press, ignore it\r\n"));
    Wait(1600);
    Calls().clear();
    Key(250, 2);
    EXPECT_EQ(Calls(), (Strings{"17ffff key 250 2"}));
}

TEST_F(KeyHandlingTest, NextAndPreviousInACallOnlyLog) {
    car->m_bPhoneCallActive = 1;
    EXPECT_EQ(Key(407, 1), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Logged("Now in phone call status, can not response key!!!"));
    car->m_bPhoneCallActive = 0;
    EXPECT_EQ(Key(412, 1), 1);
    EXPECT_EQ(Key(412, 4), 1) << "media repeats beep";
    EXPECT_EQ(Calls(), (Strings{"2ffff key 412 1", "2ffff key 412 4"}));
    // The same key and event that returned 1 on the media page return 0 once the applications page
    // is current.
    Data().idCurPanel = kAppPanelId;
    EXPECT_EQ(Key(412, 1), 0) << "never a beep on the applications page";
}

TEST_F(KeyHandlingTest, MediaKeysGoToTheSourcePanel) {
    for (DWORD idKey : {119, 128, 207, 255})
        Key(idKey, 2);
    EXPECT_EQ(Calls(), (Strings{"2ffff key 119 2", "2ffff key 128 2", "2ffff key 207 2", "2ffff key 255 2"}));
}

// The speed at the moment of setting is kept along with the media volume. During a call the key
// sets the Bluetooth volume and its base value instead.
TEST_F(KeyHandlingTest, DefaultVolumeKeySetsFifteenForWhatIsHeard) {
    car->m_iVehicleSpeed = 40;
    Key(633, 1);
    EXPECT_EQ(Data().dwVolMedia, 15u);
    EXPECT_EQ(gui->GetVolumeTarget(), 15);
    EXPECT_EQ(car->m_iSpeedAtVolumeSet, 40);
    car->m_bPhoneCallActive = 1;
    Key(633, 1);
    EXPECT_EQ(Data().dwVolBluetooth, 15u);
    EXPECT_EQ(car->m_iBaseBTVolume, 15);
}

TEST_F(KeyHandlingTest, HomePowerKeyGoesHomeFromAPage) {
    CPanelFactory::OverrideClass(UI_CLASS_MEDIA, [](PanelId) { return new RecMedia(); });
    car->m_pCurPanel = gui->FindPanel(kMediaWrapperId);
    EXPECT_EQ(Key(629, 8), 1);
    EXPECT_EQ(Pages(), (Strings{"1 -1 1 0"}));
    EXPECT_TRUE(Logged("=>SwitchPage HOME\r\n"));
    // Without a current panel the key has no page to leave, and the log reports it as invalid.
    car->m_pCurPanel = nullptr;
    Key(629, 8);
    EXPECT_TRUE(Logged("## On HOME_POWER Key ## INVALID!!!"));
}
