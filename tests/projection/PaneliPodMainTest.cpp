// The iPod now-playing screen: its buttons' commands and beeps, the mode cycle, the flick, the times,
// the entry's play request and its way home without an iPod, the slide, and what the home tile and the
// media bar are told.
#include "iPodFixture.h"

using namespace ipod_test;

namespace {

using P = CPaneliPodMain;

class iPodMainTest : public iPodTest {
protected:
    // Take removes what it returns, so a call sees just the commands sent since the one before. A
    // pair holds the command number and its argument: {2, 1} is command 2 with argument 1, the
    // same two values the controller takes in OniPodCommand(2, 1).
    std::vector<std::pair<int, LPARAM>> TakeiPodCommands() {
        std::vector<std::pair<int, LPARAM>> out;
        for (const UIMessage& m : Take(WM_MSG_IPOD_COMMAND))
            out.emplace_back(static_cast<int>(m.wParam), m.lParam);
        return out;
    }
    // The upper 32 bits of the arguments hold the magnitude in their low word and the direction
    // above it: 1200 (0x4B0) with direction 2 gives 0x000204B0 there. The cast to WORD keeps a
    // negative magnitude from spilling its sign bits into the direction.
    GESTUREINFO Flick(SHORT y, int magnitude, int direction) {
        GESTUREINFO g{};
        g.dwID = GID_SCROLL;
        g.ptsLocation.y = y;
        g.ullArguments =
            (static_cast<ULONGLONG>(static_cast<WORD>(magnitude)) | (static_cast<ULONGLONG>(direction) << 16))
            << 32;
        return g;
    }
};

using Commands = std::vector<std::pair<int, LPARAM>>;

} // namespace

TEST_F(iPodMainTest, ButtonsSendTheirCommandsAndBeep) {
    // For previous and next, the button's code goes into the top byte of the argument and the key
    // into the low one: code 2 on IDC_NEXT gives 0x2000003. The controller takes these as a tap
    // (1), a long press (2) and a release (8). A mode row sends the mode that follows the one
    // shown.
    const struct {
        int id, code, mode;
        Commands sent;
    } rows[] = {
        {P::IDC_PLAY, 1, 0, {{2, 1}}},
        {P::IDC_PAUSE, 1, 0, {{2, 2}}},
        {P::IDC_PREVIOUS, 1, 0, {{2, 0x1000004}}},
        {P::IDC_PREVIOUS, 2, 0, {{2, 0x2000004}}},
        {P::IDC_PREVIOUS, 8, 0, {{2, 0x8000004}}},
        {P::IDC_NEXT, 1, 0, {{2, 0x1000003}}},
        {P::IDC_NEXT, 2, 0, {{2, 0x2000003}}},
        {P::IDC_NEXT, 8, 0, {{2, 0x8000003}}},
        // The cycle: off, repeat all, repeat one, shuffle, off.
        {P::IDC_REPEAT, 1, 0, {{5, 1}}},
        {P::IDC_REPEAT, 1, 1, {{5, 2}}},
        {P::IDC_REPEAT_ONE, 1, 2, {{5, 3}}},
        {P::IDC_SHUFFLE, 1, 3, {{5, 0}}},
    };
    for (const auto& r : rows) {
        Run(200); // past the beep's 100 ms gap
        // The repeat button serves modes 0 and 1, so what its press sends depends on the mode set
        // here: 1 from 0, 2 from 1.
        main.SetModeIndicator(r.mode);
        main.HandleControlMSG(r.id, r.code, 0, 0);
        EXPECT_EQ(TakeiPodCommands(), r.sent) << r.id << " " << r.code;
        EXPECT_EQ(TakeBeeps(), 1u) << r.id;
    }
    Run(200);
    main.HandleControlMSG(P::IDC_HOME, 1, 0, 0);
    Run(200);
    main.HandleControlMSG(P::IDC_LIBRARY, 1, 0, 0);
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x101ffff, 0x10d0001})); // home and browse, zoomed
    EXPECT_EQ(TakeBeeps(), 2u);
    main.HandleControlMSG(P::IDC_PROGRESS, 5, 100, 0); // the iPod is not sought from here
    EXPECT_TRUE(TakeiPodCommands().empty());
    EXPECT_EQ(TakeBeeps(), 0u);
}

TEST_F(iPodMainTest, ModeIndicatorShowsOneButtonAndDimsTheOffMode) {
    // Modes 0 and 1 share the repeat button, so its alpha alone tells off (0.6) from repeat all
    // (1.0).
    const struct {
        int mode;
        BOOL repeat, one, shuffle;
        float alpha;
    } rows[] = {{0, 1, 0, 0, 0.6f}, {1, 1, 0, 0, 1.0f}, {2, 0, 1, 0, 1.0f}, {3, 0, 0, 1, 1.0f}};
    main.SetAlpha(1.0f, FALSE);
    for (const auto& r : rows) {
        main.SetModeIndicator(r.mode);
        EXPECT_EQ(main.GetButton(P::IDC_REPEAT).IsVisible(), r.repeat) << r.mode;
        EXPECT_EQ(main.GetButton(P::IDC_REPEAT_ONE).IsVisible(), r.one) << r.mode;
        EXPECT_EQ(main.GetButton(P::IDC_SHUFFLE).IsVisible(), r.shuffle) << r.mode;
        EXPECT_FLOAT_EQ(main.RepeatAlpha(), r.alpha) << r.mode;
    }
}

TEST_F(iPodMainTest, TimesShowMinutesWithoutALimit) {
    // Minutes are not folded into hours: 3725 s is 62 * 60 + 5, shown as 62:05, and 6000 s takes
    // three digits. A negative time is shown as zero.
    const struct {
        int seconds;
        const char16_t* shown;
    } rows[] = {{0, u"00:00"}, {59, u"00:59"}, {3725, u"62:05"}, {6000, u"100:00"}, {-5, u"00:00"}};
    for (const auto& r : rows) {
        main.SetElapsedTime(r.seconds);
        main.SetRemainingTime(r.seconds);
        EXPECT_EQ(std::u16string(main.GetTimeCaption(0)), r.shown);
        EXPECT_EQ(std::u16string(main.GetTimeCaption(1)), r.shown);
    }
}

TEST_F(iPodMainTest, AFlickAboveTheButtonsChangesTheTrack) {
    // The first two rows pass; each of the others changes one value of the first: y 450 is too low
    // on the screen, 900 is too weak, and direction 1 is neither next (2) nor previous (4). The
    // exact limits lie between these values and are not pinned here.
    const struct {
        SHORT y;
        int magnitude, direction;
        Commands sent;
    } rows[] = {
        {300, 1200, 2, {{2, 0x1000003}}},
        {300, 1200, 4, {{2, 0x1000004}}},
        {450, 1200, 2, {}},
        {300, 900, 2, {}},
        {300, 1200, 1, {}},
    };
    for (const auto& r : rows) {
        Run(200);
        GESTUREINFO g = Flick(r.y, r.magnitude, r.direction);
        main.OnMessage(&g);
        EXPECT_EQ(TakeiPodCommands(), r.sent) << r.y << " " << r.direction;
        EXPECT_EQ(TakeBeeps(), r.sent.size());
    }
    GESTUREINFO tap{};
    tap.dwID = GID_SELECT;
    EXPECT_FALSE(main.OnMessage(&tap));
    EXPECT_FALSE(main.OnMessage(nullptr));
}

// About a second after showing: with an iPod and not playing, play once; without one, home, and again
// every frame until the page goes.
TEST_F(iPodMainTest, TheEntrysSecond) {
    main.SetiPodAvailable(1);
    main.OnEnterPanel(0, 0, nullptr);
    Pump();
    // Entering sends messages of its own; they are dropped so that the checks below see only what
    // comes after them.
    s_messages.clear();
    // The wait must be longer than 1000 ms: at 1000 nothing goes out, at 1001 play does.
    Run(1000);
    main.CheckEnterRequest();
    EXPECT_TRUE(TakeiPodCommands().empty());
    Run(1);
    main.CheckEnterRequest();
    EXPECT_EQ(TakeiPodCommands(), (Commands{{2, 1}}));
    Run(1000);
    main.CheckEnterRequest();
    EXPECT_TRUE(TakeiPodCommands().empty()); // once
    // Left while playing: the next entry plays again; playing at the time, nothing is sent.
    main.SetPlayingState(TRUE);
    // Leaving in the playing state sets the pending flag; the next check after the second is over
    // clears it, even when the iPod is still playing and no command is needed.
    main.OnQuitPanel(0, 0, nullptr);
    EXPECT_TRUE(main.IsPlayPending());
    main.OnEnterPanel(0, 0, nullptr);
    Run(1001);
    main.CheckEnterRequest();
    EXPECT_TRUE(TakeiPodCommands().empty());
    EXPECT_FALSE(main.IsPlayPending());
    // Without an iPod.
    main.SetiPodAvailable(0);
    main.OnEnterPanel(0, 0, nullptr);
    Pump();
    s_messages.clear();
    Run(1001);
    main.CheckEnterRequest();
    main.CheckEnterRequest();
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x101ffff, 0x101ffff}));
    EXPECT_TRUE(TakeiPodCommands().empty());
}

TEST_F(iPodMainTest, EnteringClaimsTheAudioAndShowsTheiPodOnTheTileAndTheBar) {
    s_audioSource = 0;
    main.OnEnterPanel(-1, 0, nullptr);
    EXPECT_EQ(Take(WM_MSG_SWITCH_AUDIO_SRC).size(), 1u);
    const std::vector<UIMessage> info = Take(WM_MSG_SOURCE_INFO);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].wParam, 6u);
    EXPECT_EQ(info[0].lParam, 64);
    EXPECT_TRUE(gui.Take().empty()); // no iPod: the tile keeps what it shows
    s_audioSource = 1;
    main.SetiPodAvailable(1);
    main.SetTitle(u"Song");
    main.OnEnterPanel(0, 0, nullptr);
    EXPECT_TRUE(Take(WM_MSG_SWITCH_AUDIO_SRC).empty());
    EXPECT_EQ(bar.GetMode(), static_cast<DWORD>(MEDIABAR_IPOD));
    EXPECT_EQ(bar.GetTitle().GetBuffer(), std::u16string(u"iPod"));
    EXPECT_EQ(bar.GetInfo().GetLength(), 0);
    EXPECT_EQ(gui.source, 6u);
    const std::vector<TileOperation> tile = gui.Take();
    ASSERT_EQ(tile.size(), 3u);
    EXPECT_EQ(tile[1], (TileOperation{130, 1, 0, u"Song"}));
}

TEST_F(iPodMainTest, ASlideRunsOnlyOnTheShownPageAndOneAtATime) {
    Data().idCurPanel = 0xd0001;
    main.SlideTrackInfo(1);
    EXPECT_FALSE(main.IsSliding());
    Data().idCurPanel = 0xd0000;
    main.SlideTrackInfo(1);
    EXPECT_TRUE(main.IsSliding());
    // The second call asks for the other direction. No time passes between the two reads, so the
    // position must match exactly; a restarted slide could move it.
    const float x = main.GetCover().GetPosX();
    main.SlideTrackInfo(0); // ignored during the slide
    EXPECT_EQ(main.GetCover().GetPosX(), x);
}

TEST_F(iPodMainTest, PlayingStateShowsOneButtonAndMirrorsTheTileAndTheBar) {
    Data().idCurSRC = 0xd0000;
    for (DWORD shown : {6u, 0u, 11u}) {
        gui.source = shown;
        gui.Take();
        main.SetPlayingState(TRUE);
        EXPECT_FALSE(main.GetButton(P::IDC_PLAY).IsVisible());
        EXPECT_TRUE(main.GetButton(P::IDC_PAUSE).IsVisible());
        EXPECT_TRUE(bar.IsPlaying());
        EXPECT_EQ(gui.Take().size(), shown == 11 ? 0u : 2u) << shown;
        main.SetPlayingState(FALSE);
        EXPECT_TRUE(main.GetButton(P::IDC_PLAY).IsVisible());
    }
    // The loop ended on FALSE, so the bar stands at not playing; with another media source
    // current, the page's change must not reach it.
    Data().idCurSRC = 0x30000;
    main.SetPlayingState(TRUE);
    EXPECT_FALSE(bar.IsPlaying());
}

TEST_F(iPodMainTest, TheBarTakesTheIndexOnlyWhileItShowsTheiPodOrNothing) {
    main.SetTrackIndexText(u"2/7");
    EXPECT_EQ(bar.GetInfo().GetBuffer(), std::u16string(u"2/7"));
    // A bar in radio mode belongs to another source: the index and the title must leave its text
    // alone, while the page's own caption still follows.
    bar.SetMode(MEDIABAR_RADIO);
    bar.SetInfo(u"98.80");
    main.SetTrackIndexText(u"3/7");
    main.SetTitle(u"Other");
    EXPECT_EQ(bar.GetInfo().GetBuffer(), std::u16string(u"98.80"));
    EXPECT_EQ(main.GetCaption(P::IDC_INDEX), std::u16string(u"3/7"));
}
