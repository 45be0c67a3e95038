// Playing on: the end of a track, play modes, fast seek, skips, the toggle's throttle, mute after a
// skip, the seek bar's arithmetic and the choice of device, category and resume point.
#include "media/SeekPosition.h"
#include "MediaControllerFixture.h"

namespace media_test {
namespace {

using Strings = std::vector<std::string>;

// The slider runs from 0 to kSeekRange, and a value beyond it, such as 900, is held to the
// duration. A zero or negative duration gives 0 in both directions, so it is never used as a
// divisor.
TEST(SeekPosition, LongFilesAndZeroDurationsStayInRange) {
    struct Case {
        LONG duration;
        int value;
        LONG position;
    } cases[] = {
        {4800000, 512, 4800000}, // 80 minutes: 512 x duration passes 32 bits
        {4800000, 256, 2400000}, {120000, 0, 0}, {0, 300, 0}, {-1, 300, 0}, {120000, 900, 120000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeekSliderToPosition(c.duration, c.value, kSeekRange), c.position) << c.duration;
    // The division drops the fraction: 4000000 x 512 / 4800000 is 426.67 and gives 426.
    EXPECT_EQ(SeekPositionToSlider(4000000, 4800000, kSeekRange), 426);
    EXPECT_EQ(SeekPositionToSlider(5000, 0, kSeekRange), 0);
    EXPECT_EQ(SeekPositionToSlider(5000, -1, kSeekRange), 0);
}

TEST_F(MediaControllerTest, AFilePlaying150MsBeforeItsEndHasEndedAndTheNextFollows) {
    Create();
    List(3);
    PlayIndex(0);
    // The fake position stays where it is put, so 150 ms before the end of a 120000 ms file is
    // what the controller reads until the next file opens.
    engine.position = 120000 - 150;
    // Take empties the call log, so the count below leaves out the opening of t1.
    engine.calls.Take();
    Run(500);
    Run(1000 + 600 + 1300);
    EXPECT_EQ(engine.calls.Count("Open \\USB Disk\\t2.mp3"), 1);
}

TEST_F(MediaControllerTest, APositionStandingStillWhilePlayingEndsTheTrack) {
    Create();
    List(3);
    PlayIndex(0);
    engine.position = 30000;
    engine.calls.Take();
    // Seven 500 ms periods pass with the position fixed at 30000, far from the end, so standing
    // still is what ends the track. The rest is the time the next file needs to open.
    Run(500 * 7 + 1000 + 600 + 1300);
    EXPECT_EQ(engine.calls.Count("Open \\USB Disk\\t2.mp3"), 1);
}

TEST_F(MediaControllerTest, RepeatOneReplaysTheFileAndShuffleAsksForARandomOneBothWays) {
    Create();
    List(4);
    Control(9); // repeat one
    EXPECT_EQ(config.GetData().idMediaPlayMode, 1u);
    PlayIndex(1);
    engine.calls.Take();
    // The engine reports the end of t2 itself. With repeat one the same path is opened again
    // instead of t3.
    engine.Send(CM_EVENT_COMPLETE, 0);
    Run(1000 + 600 + 1500);
    EXPECT_EQ(engine.calls.Count("Open \\USB Disk\\t2.mp3"), 1);
    Control(8); // shuffle
    // In shuffle both directions ask the library for a random row, so one press of each makes two
    // requests.
    Control(3);
    Control(4);
    EXPECT_EQ(library.randoms, 2);
    Control(10);
    EXPECT_EQ(wrapper->Mode(), 0) << "shuffle, then normal";
}

// The step is 5 ms times a run counter that starts at 1 for the first run: 10000 + 5 + 10 + 15 =
// 10030. While the button repeats, just the bar moves; the release sends one SetPosition with the
// sum.
TEST_F(MediaControllerTest, FastSeekStepsGrowPerRepeatAndSeekOnlyOnReleaseAfterTheDuck) {
    Create();
    List(2);
    PlayIndex(0);
    engine.position = 10000;
    engine.calls.Take();
    for (int i = 0; i < 3; ++i)
        Control(3, 3);
    EXPECT_EQ(engine.calls.Count("SetPosition"), 0);
    // Integer division gives 42 here, and 10030 would give 42 as well, so the exact target is
    // proved by the SetPosition check after the release.
    EXPECT_EQ(main.seek, 512 * 10015 / 120000) << "the first run after start-up steps 5, 10, 15 ms... from 1";
    Control(3, 8);
    EXPECT_EQ(engine.calls.Count("SetPosition"), 0) << "the seek waits for the duck";
    Run(600);
    EXPECT_EQ(engine.calls.Take(), Strings{"SetPosition 10030"});
    // The hardware key steps 500, 1000 ms.
    wrapper->OnKey(407, 4);
    // The key's steps add to where the last seek landed: 10030 + 500 + 1000 = 11530.
    wrapper->OnKey(407, 4);
    wrapper->OnKey(407, 1);
    Run(600);
    EXPECT_EQ(engine.calls.Take(), Strings{"SetPosition 11530"});
    // A later button run starts at 0: the release set its step back.
    Control(3, 3);
    // With the counter at 0 the two steps are 0 and 5 ms, which takes 11530 to 11535.
    Control(3, 3);
    Control(3, 8);
    Run(600);
    EXPECT_EQ(engine.calls.Take(), Strings{"SetPosition 11535"});
}

// Key 634 goes forward and 635 back. From 111000 a forward jump would reach 121000, past the
// 120000 ms end, and from 9000 a backward one would fall below 0, so those two cases change the
// file.
TEST_F(MediaControllerTest, SkipKeysJumpTenSecondsOrChangeTheFileNearItsEnds) {
    Create();
    List(3);
    PlayIndex(1);
    struct Case {
        int key;
        LONG position;
        std::string expect;
    } cases[] = {
        {634, 50000, "SetPosition 60000"},
        {634, 111000, "next"},
        {635, 50000, "SetPosition 40000"},
        {635, 9000, "previous"},
    };
    for (const Case& c : cases) {
        engine.position = c.position;
        engine.calls.Take();
        int before = library.index;
        wrapper->OnKey(c.key, 1);
        // The calls are read with no Run in between: unlike the fast seek, a skip seeks without
        // waiting for the duck.
        Strings calls = engine.calls.Take();
        if (c.expect.rfind("SetPosition", 0) == 0)
            EXPECT_EQ(calls, Strings{c.expect}) << c.key << " " << c.position;
        else
            EXPECT_EQ(library.index, c.expect == "next" ? before + 1 : before - 1)
                << c.key << " " << c.position;
        // Back to the middle row, so that the next case again has a file on either side. The wait
        // lets a file change that has begun run out first.
        library.index = 1;
        Run(3000);
    }
}

TEST_F(MediaControllerTest, TheToggleTakesOnePressASecondAndTheSeekOneIn200Ms) {
    Create();
    List(2);
    PlayIndex(0);
    engine.calls.Take();
    Command(10, 0);
    Command(10, 0);
    Run(600);
    EXPECT_EQ(engine.calls.Take(), Strings{"Pause"});
    // This completes 1000 ms since the accepted press, the point from which the toggle takes
    // another one.
    Run(400);
    Command(10, 0);
    Run(1000);
    EXPECT_EQ(engine.calls.Count("Play"), 1);
    engine.calls.Take();
    Command(6, 256);
    // This second seek comes within 200 ms and is dropped. Had it won, the position would be 128 /
    // 512 of 120000, which is 30000.
    Command(6, 128);
    Run(600);
    EXPECT_EQ(engine.calls.Take(), Strings{"SetPosition 60000"});
}

TEST_F(MediaControllerTest, MuteWithin1500MsOfANextPausesInsteadOfMuting) {
    Create();
    List(3);
    PlayIndex(0);
    engine.calls.Take();
    wrapper->OnKey(407, 8);
    Run(100);
    EXPECT_FALSE(wrapper->OnKey(113, 1)) << "within 1500 ms of the next";
    Run(2000);
    EXPECT_EQ(engine.calls.Take(), Strings{"Pause"}) << "paused, not muted; the muted next opens nothing";
    wrapper->OnKey(113, 1); // off again
    PlayIndex(1);
    engine.calls.Take();
    // 1600 ms is past the 1500 ms window, so the same key now mutes at once and returns true.
    Run(1600);
    EXPECT_TRUE(wrapper->OnKey(113, 1));
    EXPECT_EQ(engine.calls.Take(), Strings{"SetVolume 0"});
}

TEST_F(MediaControllerTest, ASeekWithoutADurationResetsTheBars) {
    Create();
    FakeFile live;
    live.durationMs = 0;
    library.files = {AddFile("live.mp3", live)};
    PlayIndex(0);
    // A value other than 0 beforehand shows that the seek command itself resets the bar.
    main.seek = 99;
    engine.calls.Take();
    Command(6, 256);
    Run(600);
    EXPECT_EQ(engine.calls.Count("SetPosition"), 0);
    EXPECT_EQ(main.seek, 0);
}

// The library's scan as the controller sees it: begun (sent), then ended or stopped (posted).
class MediaSelectTest : public MediaControllerTest {
protected:
    // The start is sent, so it is handled before the call returns. The end is posted and handled
    // in Settle. In how, 1 is a scan that ended and 2 one that was stopped.
    void Browse(LPARAM how) {
        SendMessage(wrapper->GetVideoWindow(), WM_MSG_MEDIA_BROWSING, 0, 0);
        PostMessage(wrapper->GetVideoWindow(), WM_MSG_MEDIA_BROWSING, 0, how);
        Settle();
    }
    // The selection is deferred, so the 600 ms must pass before the library is asked for device 8.
    // Call this before Browse.
    void SelectUsb() {
        wrapper->SetMediaTypeForTest(0);
        Command(2, 8);
        Run(600);
    }
};

TEST_F(MediaSelectTest, AStoredFileResumesAt95SecondsOnceItPlays) {
    Create();
    List(3);
    config.GetData().strAudioFileUSB1 = library.files[1].c_str();
    // The config keeps seconds while the engine takes milliseconds: 95 becomes SetPosition 95000,
    // and 97000 is stored as 97.
    config.GetData().iAudioPosUSB1 = 95;
    SelectUsb();
    EXPECT_EQ(library.selected, std::vector<int>{8});
    EXPECT_EQ(config.GetData().iMediaType, 8);
    Browse(1);
    std::vector<UIMessage> info = Messages(WM_MSG_SOURCE_INFO);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].wParam, 8u);
    EXPECT_EQ(info[0].lParam, 17);
    Run(2000);
    EXPECT_EQ(engine.calls.Count("Open \\USB Disk\\t2.mp3"), 1);
    EXPECT_EQ(engine.calls.Count("SetPosition 95000"), 1);
    EXPECT_EQ(library.index, 1);
    // Each tick keeps the resume point.
    engine.position = 97000;
    Run(500);
    EXPECT_EQ(config.GetData().iAudioPosUSB1, 97);
}

TEST_F(MediaSelectTest, AStoredFileNoLongerListedStartsTheFirstRowAtItsStart) {
    Create();
    List(3);
    config.GetData().strAudioFileUSB1 = u"\\USB Disk\\gone.mp3";
    config.GetData().iAudioPosUSB1 = 40;
    SelectUsb();
    // Starting on another row makes the index of 0 below proof that the selection moved. The
    // stored 40 seconds belong to the missing file and are not applied to t1.
    library.index = 2;
    Browse(1);
    Run(2000);
    EXPECT_EQ(library.index, 0);
    EXPECT_EQ(engine.calls.Count("Open \\USB Disk\\t1.mp3"), 1);
    EXPECT_EQ(engine.calls.Count("SetPosition"), 0);
}

TEST_F(MediaSelectTest, AnEmptyListingFlipsTheCategoryAtMostTwiceAndAStoppedScanNeverStarts) {
    Create();
    SelectUsb();
    // The first two empty scans flip the category to 2 and back to 1. The third flips nothing and
    // leaves the no-file status, which keeps two empty categories from alternating forever.
    for (int i = 0; i < 3; ++i) {
        Browse(1);
        Run(600);
    }
    EXPECT_EQ(library.categories, (std::vector<int>{2, 1})) << "video, then audio again";
    EXPECT_EQ(main.status, CPanelMediaMain::STATUS_NO_FILE);
    // Files are listed now, so it is the stopped scan and not an empty list that keeps the player
    // from being created.
    List(2);
    Browse(2);
    Run(2000);
    EXPECT_EQ(engine.calls.Count("CreatePlayer"), 0);
}

TEST_F(MediaSelectTest, VideoDisabledRefusesTheVideoCategoryAndLeavesItForAudio) {
    Create();
    Command(11, 0);
    EXPECT_FALSE(library.videoAllowed);
    Command(1, 2);
    Run(600);
    EXPECT_TRUE(library.categories.empty());
    Command(11, 1);
    Command(1, 2);
    Run(600);
    EXPECT_EQ(library.categories, std::vector<int>{2});
    // Disabling video while its category is active switches to audio without the 600 ms wait that
    // a chosen category needs.
    Command(11, 0);
    EXPECT_EQ(library.categories, (std::vector<int>{2, 1}));
    EXPECT_EQ(wrapper->Category(), 1u);
}

TEST_F(MediaSelectTest, RemovingThePlayingDriveStopsAndSelectsTheNextDeviceAfter2500Ms) {
    Create();
    List(2);
    PlayIndex(0);
    device.first = 9;
    wrapper->OnDeviceRemovedReady(u"DSK2:");
    EXPECT_FALSE(wrapper->Loaded());
    EXPECT_TRUE(library.files.empty());
    EXPECT_EQ(wrapper->MediaType(), 0);
    std::vector<UIMessage> gone = Messages(WM_MSG_AVAILABLE_SOURCE_CHANGED);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].wParam, 8u);
    // The two waits enclose the delay: nothing is selected at 2490 ms, and at 2510 ms device 9 has
    // been.
    Run(2490);
    EXPECT_TRUE(library.selected.empty());
    Run(20);
    EXPECT_EQ(library.selected, std::vector<int>{9});
    EXPECT_EQ(wrapper->MediaType(), 9);
}

TEST_F(MediaSelectTest, TheStoredDeviceIsLookedForEightTimesASecondApartThenTheFirstPresentTaken) {
    Create();
    wrapper->SetMediaTypeForTest(0);
    // Device 14 is never made present, so all eight looks fail and the first available device, 9,
    // is taken.
    config.GetData().iMediaType = 14;
    device.first = 9;
    Control(1);
    Run(1000 + 8000 + 600);
    std::vector<DWORD> lookups = device.Lookups();
    ASSERT_EQ(lookups.size(), 8u);
    for (size_t i = 1; i < lookups.size(); ++i)
        EXPECT_EQ(lookups[i] - lookups[i - 1], 1000u) << i;
    EXPECT_TRUE(
        Logged("[CPanelMediaWrapper::AutoPlayDevice], bStoredSrcValid=0, GetFirstAvailableDevice=9\r\n"));
    EXPECT_EQ(library.selected, std::vector<int>{9});
}

TEST_F(MediaSelectTest, TheStoredDeviceFoundOnItsThirdLookIsPlayed) {
    Create();
    wrapper->SetMediaTypeForTest(0);
    config.GetData().iMediaType = 8;
    Control(1);
    Run(1000 + 1500);
    // Two looks have failed by now. The device appears before the third, which ends the search
    // with the stored device and no fallback.
    device.present = 8;
    Run(1500);
    EXPECT_TRUE(Logged("[CPanelMediaWrapper::AutoPlayDevice], bStoredSrcValid=1, iRtyCnt=3\r\n"));
    EXPECT_EQ(library.selected, std::vector<int>{8});
}

TEST_F(MediaSelectTest, SelectingBluetoothMusicAlwaysSwitchesItsSource) {
    Create();
    // Choosing the source already in use must still send the page switch, hence two messages for
    // two equal commands.
    for (int i = 0; i < 2; ++i) {
        Command(2, 11);
        Run(600);
    }
    std::vector<UIMessage> pages = Messages(WM_MSG_SWITCH_PAGE);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].lParam, 0x40002);
}

TEST_F(MediaControllerTest, TheSoundFileCommandStoresThePathForTheRingTone) {
    Create();
    EXPECT_EQ(wrapper->GetSoundFile().GetLength(), 0);
    // The path travels as a pointer in lParam. The log line below shows that the command also goes
    // through TerminateRingtonePlayer.
    Command(12, reinterpret_cast<LPARAM>(u"\\ResidentFlash\\Guide.wav"));
    EXPECT_EQ(Narrow(wrapper->GetSoundFile().GetBuffer()), "\\ResidentFlash\\Guide.wav");
    EXPECT_TRUE(Logged("------CPanelMediaWrapper::TerminateRingtonePlayer---\r\n"));
}

} // namespace
} // namespace media_test
