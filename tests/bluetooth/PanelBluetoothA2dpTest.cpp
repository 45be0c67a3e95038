// The Bluetooth music screen: the track lines and times, the play state and its mirror on the media
// bar, the commands of its buttons and swipes, the track slide, disconnection and the auto resume.
#include "BtControllerFixture.h"
#include "home/SmartBarMedia.h"

namespace {

using P = CPanelBluetoothA2dp;

// Fills a zeroed record, so texts shorter than their fields end in a null. The copies have no
// bound, which is why the overlong title below is written by hand.
BtMediaInfo Track(const char16_t* title, const char16_t* artist, const char16_t* album) {
    BtMediaInfo info{};
    std::char_traits<char16_t>::copy(info.szTitle, title, std::char_traits<char16_t>::length(title));
    std::char_traits<char16_t>::copy(info.szArtist, artist, std::char_traits<char16_t>::length(artist));
    std::char_traits<char16_t>::copy(info.szAlbum, album, std::char_traits<char16_t>::length(album));
    return info;
}

class MusicPanelTest : public BtControllerTest {
protected:
    void SetUp() override {
        BtControllerTest::SetUp();
        a2dp.SetMediaSmartBar(&bar);
    }
    void TearDown() override {
        // Detaches the bar first: it is a member of this class and is destroyed before the
        // inherited a2dp, which would otherwise keep a pointer to it.
        a2dp.SetMediaSmartBar(nullptr);
        BtControllerTest::TearDown();
    }
    // The music-control actions sent since the last call.
    std::vector<LPARAM> TakeActions() {
        std::vector<LPARAM> out;
        for (const UIMessage& m : Messages(WM_MSG_BT_COMMAND))
            if (m.wParam == BT_CMD_MUSIC_CONTROL)
                out.push_back(m.lParam);
        // Empties the whole log, not just the music commands, so messages of other kinds must be
        // checked before this is called.
        s_messages.clear();
        return out;
    }
    std::u16string Caption(int id) { return a2dp.GetCaption(id); }
    CSmartBarMedia bar;
};

} // namespace

TEST_F(MusicPanelTest, TrackLinesShowUnknownForAnEmptyFieldAndReachTheMediaBar) {
    // The title reaches the bar while its mode is Bluetooth; the radio mode set further down must
    // stop that.
    bar.SetMode(MEDIABAR_BLUETOOTH);
    a2dp.SetMediaInfo(Track(u"Song", u"", u"Record"));
    EXPECT_EQ(Caption(P::IDC_TITLE), u"Song");
    EXPECT_EQ(Caption(P::IDC_ARTIST), u"Unknown");
    EXPECT_EQ(Caption(P::IDC_ALBUM), u"Record");
    EXPECT_EQ(std::u16string(bar.GetInfo().GetBuffer()), u"Song");
    // A title that fills the record without a terminator is read up to its end.
    BtMediaInfo full = Track(u"", u"A", u"B");
    // Overwrites the last element too, so the field holds no null at all.
    for (WCHAR& c : full.szTitle)
        c = u'x';
    a2dp.SetMediaInfo(full);
    EXPECT_EQ(Caption(P::IDC_TITLE).substr(0, 3), u"xxx");
    // The bound catches a read that runs on past the end of szTitle.
    EXPECT_LE(Caption(P::IDC_TITLE).size(), 30u);
    bar.SetMode(MEDIABAR_RADIO); // another source's bar is left alone
    a2dp.SetMediaInfo(Track(u"Other", u"A", u"B"));
    EXPECT_EQ(std::u16string(bar.GetInfo().GetBuffer()), u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
}

TEST_F(MusicPanelTest, TimesShowMinutesAndSecondsAndNegativeCountsAsZero) {
    // Minutes do not roll over into hours: 3600 s is shown as 60:00. 150 s is 2 * 60 + 30, so
    // 02:30.
    const std::pair<int, const char16_t*> cases[] = {{0, u"00:00"},    {50, u"00:50"},   {150, u"02:30"},
                                                     {3599, u"59:59"}, {3600, u"60:00"}, {-5, u"00:00"}};
    for (const auto& [seconds, text] : cases) {
        // Both times get the same value, so one expected text serves for captions 0 and 1.
        a2dp.SetElapsedTime(seconds);
        a2dp.SetRemainingTime(seconds);
        EXPECT_EQ(std::u16string(a2dp.GetTimeCaption(0)), text) << seconds;
        EXPECT_EQ(std::u16string(a2dp.GetTimeCaption(1)), text) << seconds;
    }
}

TEST_F(MusicPanelTest, PlayStateSwapsPlayAndPauseAndReachesTheMediaBarOfAMediaSource) {
    // Whether the bar follows the play state is decided by the current source; the bar's mode is
    // not set in this test.
    config.GetData().idCurSRC = 0x40002;
    // State 2 is playing and 1 is paused. The button shown is the one for the opposite action, so
    // playing shows Pause.
    a2dp.SetPlayState(2);
    EXPECT_TRUE(a2dp.GetButton(P::IDC_PAUSE).IsVisible());
    EXPECT_FALSE(a2dp.GetButton(P::IDC_PLAY).IsVisible());
    EXPECT_TRUE(bar.IsPlaying());
    a2dp.SetPlayState(1);
    EXPECT_FALSE(a2dp.GetButton(P::IDC_PAUSE).IsVisible());
    EXPECT_TRUE(a2dp.GetButton(P::IDC_PLAY).IsVisible());
    EXPECT_FALSE(bar.IsPlaying());
    // The bar was left stopped, so it would turn to playing if the state still reached it.
    config.GetData().idCurSRC = 0x30000; // the radio's bar
    a2dp.SetPlayState(2);
    EXPECT_FALSE(bar.IsPlaying());
}

TEST_F(MusicPanelTest, ButtonsAndSwipesSendTheirMusicActions) {
    const std::pair<int, LPARAM> buttons[] = {
        {P::IDC_PLAY, 1}, {P::IDC_PAUSE, 2}, {P::IDC_NEXT, 3}, {P::IDC_PREVIOUS, 4}};
    for (const auto& [id, action] : buttons) {
        a2dp.HandleControlMSG(id, 1, 0, 0);
        EXPECT_EQ(TakeActions(), std::vector<LPARAM>{action}) << id;
    }
    a2dp.HandleControlMSG(P::IDC_HOME, 1, 0, 0);
    a2dp.HandleControlMSG(P::IDC_LIBRARY, 1, 0, 0);
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x1ffff, 0x20001}));
    // A swipe counts when its type is 8, it starts above y 400 and its magnitude is large enough:
    // 1200 passes, 1000 does not. Direction 2 sends action 3 (next) and 4 sends action 4
    // (previous); direction 1 sends nothing.
    struct Swipe {
        int type, startY, magnitude, direction;
        std::vector<LPARAM> actions;
    } swipes[] = {
        {8, 200, 1200, 2, {3}}, {8, 399, 1200, 4, {4}}, {8, 400, 1200, 2, {}}, // the button row's is not one
        {8, 420, 1200, 2, {}},  {8, 200, 1000, 2, {}},  {7, 200, 1200, 2, {}}, {8, 200, 1200, 1, {}},
    };
    for (const Swipe& s : swipes) {
        a2dp.OnSwipe(s.type, s.startY, s.magnitude, s.direction);
        EXPECT_EQ(TakeActions(), s.actions) << s.type << " " << s.startY << " " << s.magnitude;
    }
}

TEST_F(MusicPanelTest, AFlickGestureRecordIsASwipe) {
    GESTUREINFO flick = {};
    flick.cbSize = sizeof flick;
    flick.dwID = GID_SCROLL;
    flick.ptsLocation = {600, 200};
    // The upper 32 bits carry the direction in their high word and the speed in their low word.
    // The cast comes before the shift, since shifting a 32-bit value by 32 is undefined.
    flick.ullArguments = static_cast<ULONGLONG>((ARG_SCROLL_LEFT << 16) | 2500) << 32;
    a2dp.OnMessage(&flick);
    EXPECT_EQ(TakeActions(), std::vector<LPARAM>{3});
    // As a signed 16-bit speed 0x8000 is -32768, whose magnitude does not fit in 16 bits. No
    // action may come of it, though the direction is a valid one.
    flick.ullArguments = static_cast<ULONGLONG>((ARG_SCROLL_RIGHT << 16) | 0x8000) << 32; // negative speed
    a2dp.OnMessage(&flick);
    EXPECT_EQ(a2dp.OnMessage(nullptr), FALSE);
    // Covers both messages above, the negative speed and the null record.
    EXPECT_TRUE(TakeActions().empty());
}

TEST_F(MusicPanelTest, NextTwiceQuicklySlidesOnceAndOnlyOnTheShownScreen) {
    a2dp.StartTrackSlide(TRUE); // not the current page: no slide
    EXPECT_FALSE(a2dp.IsSliding());
    // Makes this screen the current one, without which StartTrackSlide does nothing.
    SetCurPanel(0x40002);
    a2dp.StartTrackSlide(TRUE);
    // No time passes between the two starts, so the second finds the slide running and is not
    // counted.
    a2dp.StartTrackSlide(TRUE);
    EXPECT_TRUE(a2dp.IsSliding());
    EXPECT_EQ(a2dp.GetTrackSlides(), 1);
}

TEST_F(MusicPanelTest, DisconnectionLeavesForHomeWithTheDisconnectedTexts) {
    SetCurPanel(0x40002);
    config.GetData().idCurSRC = 0x40002;
    bar.SetMode(MEDIABAR_BLUETOOTH);
    bar.SetPlaying(TRUE);
    // Connects and fills the texts, time and progress first, so that the checks below see them
    // reset and not merely unset.
    a2dp.SetA2dpConnected(1);
    a2dp.SetMediaInfo(Track(u"Song", u"Band", u"Record"));
    a2dp.SetElapsedTime(50);
    a2dp.SetProgress(128);
    a2dp.SetA2dpConnected(0);
    EXPECT_EQ(TakePages(), std::vector<DWORD>{0x1ffff});
    EXPECT_EQ(Caption(P::IDC_STATUS), u"Bluetooth");
    // After a disconnection the lines read differently from the plain Unknown shown for an empty
    // field of a track.
    EXPECT_EQ(Caption(P::IDC_TITLE), u"Unknown Tracks");
    EXPECT_EQ(Caption(P::IDC_ARTIST), u"Unknown Tracks");
    EXPECT_EQ(Caption(P::IDC_ALBUM), u"Albums");
    EXPECT_EQ(std::u16string(a2dp.GetTimeCaption(0)), u"00:00");
    EXPECT_EQ(a2dp.GetProgress(), 0);
    EXPECT_EQ(bar.GetMode(), MEDIABAR_NONE);
    EXPECT_FALSE(bar.IsPlaying());
}

TEST_F(MusicPanelTest, EntryResumesPausedMusicAfterHalfASecondOrLeavesWithoutA2dp) {
    a2dp.OnEnterPanel(0, 0, nullptr);
    EXPECT_EQ(bar.GetMode(), MEDIABAR_BLUETOOTH);
    EXPECT_EQ(std::u16string(bar.GetInfo().GetBuffer()), u"Bluetooth");
    // Must be counted before TakeActions, which empties the message log.
    EXPECT_EQ(Messages(WM_MSG_SOURCE_INFO).size(), 1u);
    TakeActions();
    TakePages();
    // Exactly 500 ms is still too early; at 510 ms the check acts.
    Run(500);
    a2dp.CheckAutoResume();
    EXPECT_EQ(TakePages(), std::vector<DWORD>{});
    Run(10);
    a2dp.CheckAutoResume();
    EXPECT_EQ(TakePages(), std::vector<DWORD>{0x1ffff}); // no A2DP: home
    // Connected and paused, the state in which entering should start the music again.
    a2dp.SetA2dpConnected(1);
    a2dp.SetPlayState(1);
    a2dp.OnEnterPanel(0, 0, nullptr);
    // Drops what the entry itself sent, so the list below holds the resume's actions alone.
    TakeActions();
    Run(510);
    a2dp.CheckAutoResume();
    // The order matters: 15 goes out before 1, the action of the Play button.
    EXPECT_EQ(TakeActions(), (std::vector<LPARAM>{15, 1}));
    a2dp.CheckAutoResume(); // once per entry
    EXPECT_EQ(TakeActions(), std::vector<LPARAM>{});
}
