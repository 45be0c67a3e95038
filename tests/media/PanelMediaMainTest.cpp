// The now-playing screen: its buttons' commands and beeps, the entry's play and selection requests,
// the setters of the controller and what they mirror on the home tile and the media bar, the video
// layout, the slide and the gestures.
#include "media/PanelMediaMain.h"
#include "home/SmartBarMedia.h"
#include "media/MediaSkipTime.h"
#include "MediaScreenFixture.h"

namespace {

using P = CPanelMediaMain;
using Commands = std::vector<std::pair<int, LPARAM>>;

// Sets up the now-playing screen with a media bar attached. The tests call the screen directly and
// then read what it did from the sent messages, the recorded home tile operations and the bar's
// state.
class NowPlayingTest : public MediaScreenTest {
protected:
    void SetUp() override {
        MediaScreenTest::SetUp();
        main.Initialize(0x20000, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        main.SetMediaSmartBar(&bar);
        // Building the screen and attaching the bar may leave tile operations and messages behind;
        // both records are emptied so that a test starts from nothing.
        gui.Take();
        s_messages.clear();
    }
    void TearDown() override {
        // The bar is declared after the screen and is therefore destroyed before it. Detaching it
        // here keeps the screen from holding a pointer to a dead bar.
        main.SetMediaSmartBar(nullptr);
        MediaScreenTest::TearDown();
    }
    // Entered at once (no animation) with the parameter; what the entry sent is dropped.
    void Enter(int param) {
        main.OnEnterPanel(param, 0, nullptr);
        // The clear has to come after the pump, or messages delivered by it would count as the
        // test's own.
        Pump();
        s_messages.clear();
    }
    // The commands sent by the entry's step at a time after entering.
    Commands RequestsAt(DWORD ms) {
        // The time counts from the last step and not from the entry, so calls add up:
        // RequestsAt(499) and then RequestsAt(1) look at 499 ms and at 500 ms.
        Run(ms);
        main.CheckEnterRequests();
        return TakeCommands();
    }
    std::u16string Caption(int id) { return main.GetCaption(id); }

    CPanelMediaMain main;
    CSmartBarMedia bar;
};

// The value the play button sends with command 4, so an automatic play on entering looks the same
// to the controller as a press.
constexpr LPARAM kPlay = 1;

} // namespace

TEST_F(NowPlayingTest, ButtonsSendTheirCommandsAndBeep) {
    // Next and previous carry the notification in the top byte of the value: notification 3 on the
    // next button gives 3 << 24 | 3 = 0x3000003, and its release, 8, gives 0x8000003. The play,
    // pause and mode buttons send a bare number.
    const struct {
        int id, notify;
        Commands sent;
    } buttons[] = {
        {P::IDC_PLAY, 1, {{4, 1}}},
        {P::IDC_PAUSE, 1, {{4, 2}}},
        {P::IDC_NEXT, 1, {{4, 0x1000003}}},
        {P::IDC_NEXT, 3, {{4, 0x3000003}}}, // held: fast forward
        {P::IDC_NEXT, 8, {{4, 0x8000003}}}, // its release
        {P::IDC_PREVIOUS, 1, {{4, 0x1000004}}},
        {P::IDC_PREVIOUS, 3, {{4, 0x3000004}}},
        {P::IDC_MODE_NORMAL, 1, {{4, 7}}},
        {P::IDC_MODE_REPEAT_ONE, 1, {{4, 9}}},
        {P::IDC_MODE_SHUFFLE, 1, {{4, 8}}},
        {P::IDC_SEEK, 5, {{6, 300}}},
    };
    for (const auto& b : buttons) {
        Run(200); // past the beep's 100 ms gap
        // The 300 goes to all the buttons alike, but just the seek bar passes it on, as the value
        // of command 6.
        main.HandleControlMSG(b.id, b.notify, 300, 0);
        EXPECT_EQ(TakeCommands(), b.sent) << b.id << " " << b.notify;
        EXPECT_EQ(TakeBeeps(), 1u) << b.id;
    }
    Run(200);
    main.HandleControlMSG(P::IDC_HOME, 1, 0, 0);
    Run(200);
    main.HandleControlMSG(P::IDC_LIBRARY, 1, 0, 0);
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x101ffff, 0x1020001})); // home and library, zoomed
    EXPECT_EQ(TakeBeeps(), 2u);
    main.HandleControlMSG(P::IDC_COVER, 1, 0, 0); // no command of its own
    EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(NowPlayingTest, NextAndPreviousNoteTheTimeOfTheRequest) {
    // The clock is moved before both requests, so a time left over from earlier could not equal
    // the current tick.
    Run(1000);
    main.HandleControlMSG(P::IDC_NEXT, 1, 0, 0);
    EXPECT_EQ(CMediaSkipTime::LastTick(), GetTickCount());
    Run(1000);
    // A flick in direction 4 asks for the previous file, so the time is noted for a swipe as well
    // as for a button.
    main.OnSwipe(GID_SCROLL, 200, 1200, 4);
    EXPECT_EQ(CMediaSkipTime::LastTick(), GetTickCount());
}

TEST_F(NowPlayingTest, TheSeekValueAForcedReleaseSendsIsNotBeepedTheNextIs) {
    // Arms a single silence: the next seek value is still sent as a command but without its beep,
    // and the one after it beeps again.
    main.StopPlayNextFFStatus();
    EXPECT_TRUE(Logged("MSG:[CPanelMediaMain::StopPlayNextFFStatus]"));
    // Waiting past the beep's gap shows that the missing beep comes from the forced release and
    // not from two beeps too close together.
    Run(200);
    main.HandleControlMSG(P::IDC_SEEK, 5, 100, 0);
    EXPECT_EQ(TakeCommands(), (Commands{{6, 100}}));
    EXPECT_EQ(TakeBeeps(), 0u);
    Run(200);
    main.HandleControlMSG(P::IDC_SEEK, 5, 120, 0);
    EXPECT_EQ(TakeCommands(), (Commands{{6, 120}}));
    EXPECT_EQ(TakeBeeps(), 1u);
}

TEST_F(NowPlayingTest, EnteringPlaysHalfASecondLaterOnlyWhenAskedAndNotPlaying) {
    // -1: play 500 ms after entering.
    Enter(-1);
    // One millisecond short of the delay nothing may be sent; the next call adds the missing one
    // and the play request goes out at exactly 500 ms.
    EXPECT_TRUE(RequestsAt(499).empty());
    EXPECT_EQ(RequestsAt(1), (Commands{{4, kPlay}}));
    EXPECT_TRUE(RequestsAt(1000).empty()); // once an entry
    // -1 while the pause button shows: nothing.
    main.SetPlayState(TRUE);
    Enter(-1);
    EXPECT_TRUE(RequestsAt(600).empty());
    main.SetPlayState(FALSE);
    // 0 with a file loaded: nothing; 0 with none: play.
    main.SetLoadedMode(TRUE);
    Enter(0);
    EXPECT_TRUE(RequestsAt(600).empty());
    main.SetLoadedMode(FALSE);
    Enter(0);
    EXPECT_EQ(RequestsAt(600), (Commands{{4, kPlay}}));
}

TEST_F(NowPlayingTest, EnteringWithACategoryAndTypeSelectsThemInsteadOfPlaying) {
    // The parameter packs the category in the high word and the media type in the low word: (2 <<
    // 16) | 9 is 0x20009, category 2 and type 9.
    Enter((2 << 16) | 9);
    EXPECT_TRUE(RequestsAt(400).empty());
    // The category goes out before the type, both in the same step at 400 + 100 = 500 ms, and no
    // play command follows.
    EXPECT_EQ(RequestsAt(100), (Commands{{1, 2}, {2, 9}}));
    EXPECT_TRUE(RequestsAt(1000).empty());
}

TEST_F(NowPlayingTest, EnteringClaimsTheSourceAndAnnouncesItsType) {
    s_audioSource = 0; // the radio plays
    // The -1 also asks for a delayed play, but the step that sends it is not run here, so the
    // claim of the source is the one command seen.
    main.OnEnterPanel(-1, 0, nullptr);
    EXPECT_EQ(TakeCommands(), (Commands{{9, 0}}));
    EXPECT_TRUE(Take(WM_MSG_SOURCE_INFO).empty()); // no type yet
    s_audioSource = 1;
    main.SetMediaType(14);
    main.SetVideoMode(FALSE);
    main.OnEnterPanel(0, 0, nullptr);
    // The source is already the media's, so entering again claims nothing; now that a type is set,
    // the announcement goes out.
    EXPECT_TRUE(TakeCommands().empty());
    auto info = Take(WM_MSG_SOURCE_INFO);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].wParam, 14u);
    // The announcement carries the media type in wParam and a value for the layout in lParam: 17
    // for audio here, 32 once the video layout is on.
    EXPECT_EQ(info[0].lParam, 17);
    main.SetVideoMode(TRUE);
    main.OnEnterPanel(0, 0, nullptr);
    EXPECT_EQ(Take(WM_MSG_SOURCE_INFO).at(0).lParam, 32);
    EXPECT_EQ(bar.GetMode(), MEDIABAR_MEDIA);
    EXPECT_EQ(gui.source, 14u);
}

TEST_F(NowPlayingTest, QuittingTheVideoLayoutHidesTheVideoWindow) {
    // Leaving the audio layout must send nothing, since there is no video window to hide; the same
    // call in the video layout sends command 5 with 0.
    main.SetVideoMode(FALSE);
    main.OnQuitPanel(0, 0, nullptr);
    EXPECT_TRUE(TakeCommands().empty());
    main.SetVideoMode(TRUE);
    main.OnQuitPanel(0, 0, nullptr);
    EXPECT_EQ(TakeCommands(), (Commands{{5, 0}}));
}

TEST_F(NowPlayingTest, StatusStatesShowTheirTexts) {
    const std::pair<int, const char16_t*> states[] = {
        {1, u"No Supported File Found"}, {2, u"Invalid Media file"}, {3, u"Loading..."}, {4, u"Loading..."}};
    main.SetMediaType(8);
    main.SetVideoMode(FALSE);
    for (const auto& [state, text] : states) {
        main.SetStatusState(state);
        EXPECT_EQ(Caption(0), text) << state;
        // While an audio file loads (3 and 4) the text is set but the status line stays hidden;
        // the two error states bring it up.
        EXPECT_EQ(main.ShowsStatusLine(), state == 1 || state == 2) << state;
    }
    main.SetVideoMode(TRUE);
    main.SetStatusState(3);
    EXPECT_TRUE(main.ShowsStatusLine()); // loading a video shows the status, not the counter
    main.SetStatusState(4);
    // Loading mode locks the transport buttons but leaves Home usable, so the user can still leave
    // the screen while a file loads.
    main.SetLoadingMode(TRUE);
    EXPECT_TRUE(main.ShowsStatusLine());
    EXPECT_EQ(Caption(0), u"Loading...");
    EXPECT_FALSE(main.GetButton(P::IDC_NEXT).IsEnabled());
    EXPECT_TRUE(main.GetButton(P::IDC_HOME).IsEnabled());
    main.SetLoadingMode(FALSE);
    EXPECT_TRUE(main.GetButton(P::IDC_NEXT).IsEnabled());
    // This switch works on the library button alone; play stays enabled, unlike in loading mode.
    main.EnableLibraryButton(FALSE);
    EXPECT_FALSE(main.GetButton(P::IDC_LIBRARY).IsEnabled());
    EXPECT_TRUE(main.GetButton(P::IDC_PLAY).IsEnabled());
}

TEST_F(NowPlayingTest, MediaTypesShowTheirDeviceOrNoMediaDevice) {
    // Type 20 is stored as 8, and the tile is told the stored type and not the one passed in.
    const struct {
        int type, stored;
        DWORD bar;
    } types[] = {
        {8, 8, MEDIABAR_MEDIA}, {14, 14, MEDIABAR_MEDIA}, {9, 9, MEDIABAR_MEDIA_SD}, {20, 8, MEDIABAR_MEDIA}};
    main.SetVideoMode(FALSE);
    gui.Take();
    for (const auto& t : types) {
        // Putting the bar on the radio first proves that the new mode comes from SetMediaType and
        // not from the case before.
        bar.SetMode(MEDIABAR_RADIO);
        main.SetMediaType(t.type);
        EXPECT_EQ(main.GetMediaType(), t.stored);
        EXPECT_EQ(bar.GetMode(), t.bar) << t.type;
        EXPECT_EQ(std::u16string(bar.GetTitle().GetBuffer()), u"Media");
        EXPECT_EQ(Caption(P::IDC_COUNTER), u"--/--");
        EXPECT_EQ(gui.Take(), (std::vector<TileOperation>{{207, 3, static_cast<DWORD>(t.stored), {}}}));
    }
    bar.SetMode(MEDIABAR_RADIO);
    main.SetMediaType(0);
    EXPECT_EQ(Caption(0), u"No Media Device");
    EXPECT_TRUE(main.ShowsStatusLine());
    EXPECT_EQ(bar.GetMode(), MEDIABAR_RADIO); // no drive: another source's bar is left alone
}

TEST_F(NowPlayingTest, TheVideoLayoutHidesThePictureAndLinesAndLogsIt) {
    main.SetMediaType(8);
    main.SetVideoMode(FALSE);
    // A real counter is set first, so that the "--/--" after the change shows it was reset.
    main.SetTrackText(u"3/12");
    main.SetFullScreen(TRUE); // stored only in the video layout
    EXPECT_FALSE(main.IsFullScreen());
    gui.Take();
    main.SetVideoMode(TRUE);
    EXPECT_TRUE(Logged("MSG:[CPanelMediaMain::SetVideoMode]: m_bVideoMode = 1\r\n"));
    EXPECT_EQ(Caption(P::IDC_COUNTER), u"--/--");
    for (int id : {P::IDC_COUNTER, P::IDC_TITLE, P::IDC_ARTIST, P::IDC_ALBUM})
        EXPECT_FALSE(main.GetButton(id).IsVisible()) << id;
    EXPECT_FALSE(main.GetCoverImage().IsVisible());
    // The tile gets one operation for a change of layout, the same one both ways: its value is 0
    // on entering the video layout and 1 on leaving it.
    EXPECT_EQ(gui.Take(), (std::vector<TileOperation>{{138, 16, 0, {}}}));
    main.SetFullScreen(TRUE);
    EXPECT_TRUE(main.IsFullScreen());
    main.SetVideoMode(FALSE);
    EXPECT_TRUE(main.GetButton(P::IDC_TITLE).IsVisible());
    EXPECT_TRUE(main.GetCoverImage().IsVisible());
    EXPECT_EQ(gui.Take(), (std::vector<TileOperation>{{138, 16, 1, {}}}));
}

TEST_F(NowPlayingTest, TrackLinesReachTheTileAndTheBarOfADriveOnly) {
    bar.SetMode(MEDIABAR_MEDIA);
    main.SetTitle(u"Morning Light");
    main.SetArtist(u"The Velmoras");
    main.SetAlbum(u"Open Road");
    main.SetTrackText(u"3/12");
    EXPECT_EQ(Caption(P::IDC_TITLE), u"Morning Light");
    EXPECT_EQ(Caption(P::IDC_ALBUM), u"Open Road");
    // Title and artist reach the tile in the order they were set; the album and the counter stay
    // off it. On the bar the title and the counter arrive, the counter as its info text.
    EXPECT_EQ(gui.Take(),
              (std::vector<TileOperation>{{130, 1, 0, u"Morning Light"}, {129, 1, 0, u"The Velmoras"}}));
    EXPECT_EQ(std::u16string(bar.GetTitle().GetBuffer()), u"Morning Light");
    EXPECT_EQ(std::u16string(bar.GetInfo().GetBuffer()), u"3/12");
    // The tile and the bar show Bluetooth music: left alone.
    gui.source = 11;
    bar.SetMode(MEDIABAR_BLUETOOTH);
    main.SetTitle(u"Other");
    main.SetTrackText(u"4/12");
    EXPECT_TRUE(gui.Take().empty());
    EXPECT_EQ(std::u16string(bar.GetTitle().GetBuffer()), u"Morning Light");
    // The screen's own line takes the new text even while the tile and the bar belong to another
    // source.
    EXPECT_EQ(Caption(P::IDC_COUNTER), u"4/12");
}

TEST_F(NowPlayingTest, PlayStateSwapsPlayAndPauseOnTheScreenTheTileAndTheBar) {
    // 0x20000 is the id the screen was initialized with, so the media counts as the current source
    // and the bar may follow the play state.
    config.GetData().idCurSRC = 0x20000;
    main.SetPlayState(TRUE);
    EXPECT_TRUE(main.GetButton(P::IDC_PAUSE).IsVisible());
    EXPECT_FALSE(main.GetButton(P::IDC_PLAY).IsVisible());
    EXPECT_TRUE(bar.IsPlaying());
    EXPECT_EQ(gui.Take(), (std::vector<TileOperation>{{121, 16, 0, {}}, {165, 16, 1, {}}}));
    config.GetData().idCurSRC = 0x30000; // the radio is the source: its bar is not ours
    main.SetPlayState(FALSE);
    EXPECT_TRUE(main.GetButton(P::IDC_PLAY).IsVisible());
    // The bar keeps its old state, playing, although the screen and the tile have just gone to
    // paused: only the bar depends on the current source.
    EXPECT_TRUE(bar.IsPlaying());
    EXPECT_EQ(gui.Take(), (std::vector<TileOperation>{{121, 16, 1, {}}, {165, 16, 0, {}}}));
}

TEST_F(NowPlayingTest, TimesAndPlayModes) {
    // Minutes are not folded into hours: 6000 s is 100 minutes and reads 100:00. 95 s is 1 * 60 +
    // 35, so 01:35, and a negative time reads as zero.
    const std::pair<int, const char16_t*> times[] = {
        {0, u"00:00"}, {95, u"01:35"}, {3599, u"59:59"}, {6000, u"100:00"}, {-3, u"00:00"}};
    for (const auto& [seconds, text] : times) {
        main.SetElapsedTime(seconds);
        main.SetRemainingTime(seconds);
        EXPECT_EQ(std::u16string(main.GetTimeCaption(0)), text);
        EXPECT_EQ(std::u16string(main.GetTimeCaption(1)), text);
    }
    // The index is the mode number, which differs from the command values: shuffle is mode 2 but
    // its button sends 8, and repeat one is mode 1 but sends 9.
    const int buttons[3] = {P::IDC_MODE_NORMAL, P::IDC_MODE_REPEAT_ONE, P::IDC_MODE_SHUFFLE};
    for (int mode = 0; mode < 3; ++mode) {
        main.SetPlayMode(mode);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(main.GetButton(buttons[i]).GetStatus() == CButtonGL::kSelected, i == mode) << mode;
    }
}

TEST_F(NowPlayingTest, AnAlbumPictureWaitsForItsTurnAndTheTileHearsTheResult) {
    const BYTE notAPicture[] = {1, 2, 3, 4};
    // The bytes are only noted as pending here; decoding waits for ApplyAlbumPicture, and the tile
    // hears nothing until then.
    main.SetAlbumPicture(notAPicture, sizeof notAPicture);
    EXPECT_TRUE(main.IsAlbumPicturePending());
    main.ApplyAlbumPicture();
    // A failed decode uses up the request too, so the same bad bytes are not tried again; the tile
    // is told 0 for no picture.
    EXPECT_FALSE(main.IsAlbumPicturePending());
    EXPECT_EQ(gui.Take(), (std::vector<TileOperation>{{138, 3, 0, {}}})); // nothing decoded
    main.ApplyAlbumPicture();                                             // nothing pending: nothing
    EXPECT_TRUE(gui.Take().empty());
}

TEST_F(NowPlayingTest, TheSlideRunsOnTheShownScreenAndComesBackOnReset) {
    main.SetVideoMode(FALSE);
    main.SlideTrack(TRUE); // not the current page
    EXPECT_FALSE(main.IsSliding());
    config.GetData().idCurPanel = 0x20000;
    // The resting position is read before the slide, since the title is moved as soon as a slide
    // starts.
    const float home = main.GetButton(P::IDC_TITLE).GetPosX();
    main.SlideTrack(TRUE);
    main.SlideTrack(FALSE); // a second during the first: no second slide
    EXPECT_TRUE(main.IsSliding());
    // No frame has run, so this is the slide's starting point, 1000 to the right of the resting
    // place. The second call neither moved it further nor turned it round.
    EXPECT_EQ(main.GetButton(P::IDC_TITLE).GetPosX(), home + 1000.0f);
    main.ResetSlide();
    EXPECT_FALSE(main.IsSliding());
    EXPECT_EQ(main.GetButton(P::IDC_TITLE).GetPosX(), home);
    // Nothing is sliding any more, so a second reset must not shift the title again by the slide's
    // distance.
    main.ResetSlide(); // only after a slide
    EXPECT_EQ(main.GetButton(P::IDC_TITLE).GetPosX(), home);
}

TEST_F(NowPlayingTest, FlicksChangeTheFileAndGesturesLeave) {
    // The rows sit around the limits: y 399 counts and 400 does not, speed 1200 counts and 1000
    // does not. Direction 2 asks for the next file and 4 for the previous one, with the same
    // values as the buttons; direction 1 and a gesture that is no scroll send nothing.
    const struct {
        int type, y, speed, direction;
        Commands sent;
    } flicks[] = {
        {GID_SCROLL, 200, 1200, 2, {{4, 0x1000003}}},
        {GID_SCROLL, 399, 1200, 4, {{4, 0x1000004}}},
        {GID_SCROLL, 400, 1200, 2, {}},
        {GID_SCROLL, 200, 1000, 2, {}},
        {GID_SCROLL, 200, 1200, 1, {}},
        {GID_SELECT, 200, 1200, 2, {}},
    };
    for (const auto& f : flicks) {
        main.OnSwipe(f.type, f.y, f.speed, f.direction);
        EXPECT_EQ(TakeCommands(), f.sent) << f.y << " " << f.speed << " " << f.direction;
    }
    main.OnGestureMsg(52, 0);
    main.OnGestureMsg(60, 0);
    main.OnGestureMsg(61, 0);
    // Three gestures give two pages, in the order of the calls.
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x301ffff, 0x2020001}));
    EXPECT_TRUE(Logged("########## CPanelMediaMain::OnGestureMsg ##########\r\n"));
}

// Built at start-up, before any drive: the tile keeps its own texts and its music picture.
TEST_F(NowPlayingTest, BuildingTheScreenLeavesTheHomeTileAlone) {
    CPanelMediaMain other;
    other.Initialize(0x20000, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    // SetUp has emptied the record, so an operation found here could come from building this
    // second screen alone.
    EXPECT_TRUE(gui.Take().empty());
    // A new screen starts in the video layout, which is why tests of the audio layout switch it
    // off first.
    EXPECT_TRUE(other.IsVideoMode());
    EXPECT_EQ(std::u16string(other.GetCaption(P::IDC_TITLE)), u"Tracks");
}
