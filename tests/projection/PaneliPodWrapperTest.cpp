// The iPod controller over a recording fake player and browser: its commands, remote keys, hardware
// keys, panel operations and the stack's events, with what the screens, the home tile and the CAN box
// are told.
#include <algorithm>
#include <functional>

#include "iPodFixture.h"
#include "shell/UIWndProcMessages.h"

using namespace ipod_test;

namespace {

// The play states that event 3 brings and the fake player reports. The controller keeps its own
// copy of the last one reported, so several tests set both; after a reset that copy is 255.
constexpr DWORD kPlaying = 1, kPaused = 2, kFastForward = 3, kRewind = 4;
const UINT kDuck = WM_MSG_MUTE;

class iPodControllerTest : public iPodTest {};

} // namespace

TEST_F(iPodControllerTest, TheFirstRemoteKeyStartsTheClientAndTheNextPlays) {
    // The key that finds the client stopped is used up by the start and is not sent on as Play;
    // the second one reaches the player, and starts stays at 1.
    wrapper.OniPodCommand(2, 1);
    EXPECT_TRUE(wrapper.IsStarted());
    EXPECT_EQ(Calls(), (CallLog{"StartIDPS"})); // started, not played
    EXPECT_EQ(main.GetiPodAvailable(), 1u);
    wrapper.OniPodCommand(2, 1);
    EXPECT_EQ(Calls(), (CallLog{"Play"}));
    EXPECT_EQ(Take(kDuck).size(), 1u);
    EXPECT_EQ(wrapper.starts, 1);
}

// A failed start drops the key; while the iPod is the source it also goes home, and the next key tries
// again.
TEST_F(iPodControllerTest, AFailedStartTriesAgainAndLeavesTheiPodPageWhenItIsTheSource) {
    wrapper.bStartOk = FALSE;
    for (DWORD source : {0x30000u, 0xd0000u}) {
        Data().idCurSRC = source;
        wrapper.OniPodCommand(2, 1);
        EXPECT_FALSE(wrapper.IsStarted());
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(TakePages(), source == 0xd0000 ? std::vector<DWORD>{0x101ffff} : std::vector<DWORD>{});
    }
    EXPECT_EQ(wrapper.starts, 2);
}

TEST_F(iPodControllerTest, RemoteKeysOnceStarted) {
    Start();
    // The rows share one held flag and must stay in this order. 0x8000003 does nothing while no
    // long press is on, but ends the fast forward that 0x2000003 began. The low byte is the key, 3
    // for next and 4 for previous, and the top byte is the phase of the press.
    const struct {
        LPARAM key;
        DWORD state; // what the player reports
        CallLog sent;
        BOOL bHeldAfter;
    } rows[] = {
        {1, kPaused, {"Play"}, FALSE},
        {1, kFastForward, {"EndFastForwardRewind"}, FALSE},
        {2, kPlaying, {"Pause"}, FALSE},
        {2, kRewind, {"EndFastForwardRewind"}, FALSE},
        {0x1000003, kPlaying, {"NextTrack"}, FALSE},
        {0x8000003, kPlaying, {}, FALSE}, // a release without a long press
        {0x2000003, kPlaying, {"StartFastForward"}, TRUE},
        {0x3000003, kFastForward, {}, TRUE}, // auto-repeat: nothing
        {0x8000003, kFastForward, {"EndFastForwardRewind"}, FALSE},
        {0x1000004, kPlaying, {"PreviousTrack"}, FALSE},
        {0x2000004, kPlaying, {"StartRewind"}, TRUE},
        {0x8000004, kRewind, {"EndFastForwardRewind"}, FALSE},
        {5, kPlaying, {}, FALSE},
    };
    for (const auto& r : rows) {
        // Play and pause depend on the state the player reports: during fast forward or rewind
        // they end the seek instead of sending Play or Pause.
        player.state = r.state;
        wrapper.OniPodCommand(2, r.key);
        EXPECT_EQ(Calls(), r.sent) << std::hex << r.key;
        EXPECT_EQ(CPaneliPodWrapper::IsCommandHeld(), r.bHeldAfter) << std::hex << r.key;
    }
}

TEST_F(iPodControllerTest, KeyZeroResetsTheDisplay) {
    Start();
    Text(7, "Song");
    main.SetTrackIndexText(u"3/9");
    main.SetPlayingState(TRUE);
    wrapper.OniPodCommand(2, 0);
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_TITLE), u"Tracks");
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_ARTIST), u"Artists");
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_ALBUM), u"Albums");
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_INDEX), u"");
    EXPECT_FALSE(main.IsPlaying());
    EXPECT_EQ(main.GetTimeCaption(0), std::u16string(u"00:00"));
}

TEST_F(iPodControllerTest, RepeatShuffleModesNeedAStart) {
    // Unlike a remote key, a mode command does not start the client: it is dropped, without a
    // StartIDPS.
    wrapper.OniPodCommand(5, 1);
    EXPECT_TRUE(Calls().empty());
    Start();
    // The screen's modes and the player's repeat values run in different orders: mode 1 (repeat
    // all) is sent as SetRepeat 2 and mode 2 (repeat one) as SetRepeat 1. Both settings go out for
    // each valid mode, so that an earlier shuffle or repeat does not stay on; mode 4 is out of
    // range and sends nothing.
    const struct {
        LPARAM mode;
        CallLog sent;
    } rows[] = {
        {0, {"SetRepeat 0", "SetShuffle 0"}},
        {1, {"SetRepeat 2", "SetShuffle 0"}},
        {2, {"SetRepeat 1", "SetShuffle 0"}},
        {3, {"SetRepeat 0", "SetShuffle 1"}},
        {4, {}},
    };
    for (const auto& r : rows) {
        wrapper.OniPodCommand(5, r.mode);
        EXPECT_EQ(Calls(), r.sent) << r.mode;
    }
    wrapper.OniPodCommand(9, 1); // no such command
    EXPECT_TRUE(Calls().empty());
}

TEST_F(iPodControllerTest, HardwareKeys) {
    // The order of the rows matters for 407 and 412, whose long press lasts from one row to the
    // next. A tap is event 8; event 16 starts a long press, and only then does event 1 end the
    // seek. Key 164 toggles on the stored state, and the rows that send Play also ask for the
    // audio, once.
    const struct {
        int key, event;
        DWORD stored; // the play state the iPod reported last
        CallLog sent;
        size_t audioSwitches;
    } rows[] = {
        {119, 1, kPlaying, {"Pause"}, 0},
        {128, 1, kPlaying, {"Pause"}, 0},
        {119, 8, kPlaying, {}, 0},
        {164, 1, kPlaying, {"Pause"}, 0},
        {164, 1, kPaused, {"Play"}, 1},
        {164, 8, kPaused, {}, 0},
        {207, 1, kPaused, {"Play"}, 1},
        {255, 1, kPaused, {"Play"}, 1},
        {407, 8, kPlaying, {"NextTrack"}, 0},
        {412, 8, kPlaying, {"PreviousTrack"}, 0},
        {407, 1, kPlaying, {}, 0}, // an up without a long press
        {407, 16, kPlaying, {"StartFastForward"}, 0},
        {407, 2, kPlaying, {}, 0},
        {407, 1, kPlaying, {"EndFastForwardRewind"}, 0},
        {412, 16, kPlaying, {"StartRewind"}, 0},
        {412, 1, kPlaying, {"EndFastForwardRewind"}, 0},
        {300, 1, kPlaying, {}, 0},
    };
    for (const auto& r : rows) {
        Event(3, static_cast<LPARAM>(r.stored));
        player.state = r.stored;
        Calls();
        Pump();
        s_messages.clear();
        EXPECT_TRUE(wrapper.OnKey(r.key, r.event));
        EXPECT_EQ(Calls(), r.sent) << r.key << " " << r.event;
        EXPECT_EQ(Take(WM_MSG_SWITCH_AUDIO_SRC).size(), r.audioSwitches) << r.key << " " << r.event;
    }
    EXPECT_FALSE(CPaneliPodWrapper::IsKeyHeld());
}

TEST_F(iPodControllerTest, PlayIsRefusedDuringSpeechAndCallsAndPauseNeedsNoStart) {
    wrapper.OnSpeechStart();
    wrapper.OnKey(207, 1);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Take(kDuck).empty());
    wrapper.OnSpeechTerminate();
    wrapper.OnPhoneCallState(1, 0);
    wrapper.OnKey(207, 1);
    EXPECT_TRUE(Calls().empty());
    // The call's end sends no Play by itself, because the iPod was not playing when the call came;
    // the one Play logged below is the key's.
    wrapper.OnPhoneCallState(0, 0);
    wrapper.OnKey(207, 1);
    EXPECT_EQ(Calls(), (CallLog{"Play"}));
    wrapper.OnKey(119, 1);
    EXPECT_EQ(Calls(), (CallLog{"Pause"}));
}

TEST_F(iPodControllerTest, PanelOperations) {
    // The conditions for a pause differ: power state 3 pauses even a paused iPod, while a source
    // change or recognition pauses only one that was playing, and a call looks at the media
    // source.
    const struct {
        const char* what;
        DWORD stored;
        DWORD source; // idCurSRC
        std::function<void(CPaneliPodWrapper&)> op;
        CallLog sent;
    } rows[] = {
        {"power 0", kPlaying, 0xd0000, [](auto& w) { w.OnSystemPowerStatePrepare(0); }, {"Pause"}},
        {"power 3", kPaused, 0xd0000, [](auto& w) { w.OnSystemPowerStatePrepare(3); }, {"Pause"}},
        {"power 1", kPlaying, 0xd0000, [](auto& w) { w.OnSystemPowerStatePrepare(1); }, {}},
        {"radio source", kPlaying, 0xd0000, [](auto& w) { w.OnSRCChanged(0x30000); }, {"Pause"}},
        {"radio source, paused", kPaused, 0xd0000, [](auto& w) { w.OnSRCChanged(0x30000); }, {}},
        {"iPod source", kPlaying, 0xd0000, [](auto& w) { w.OnSRCChanged(0xd0000); }, {}},
        {"recognition while playing", kPlaying, 0xd0000, [](auto& w) { w.OnSRStart(); }, {"Pause"}},
        {"recognition while paused", kPaused, 0xd0000, [](auto& w) { w.OnSRStart(); }, {}},
        {"call, iPod source", kPlaying, 0xd0000, [](auto& w) { w.OnPhoneCallState(1, 0); }, {"Pause"}},
        {"call, radio source", kPlaying, 0x30000, [](auto& w) { w.OnPhoneCallState(1, 0); }, {}},
    };
    for (const auto& r : rows) {
        Data().idCurSRC = r.source;
        Event(3, static_cast<LPARAM>(r.stored));
        player.state = r.stored;
        Calls();
        r.op(wrapper);
        EXPECT_EQ(Calls(), r.sent) << r.what;
        // A call and a recognition leave state behind that would carry into the next row. Ending
        // them can send Play, as the tests below show, so the log is emptied once more.
        wrapper.OnPhoneCallState(0, 0);
        wrapper.OnSRTerminate();
        Calls();
    }
}

// Recognition resumes only what it paused, and only while the iPod is the source; its flag stays.
TEST_F(iPodControllerTest, RecognitionResumesWhatItPaused) {
    Data().idCurSRC = 0xd0000;
    Event(3, kPlaying);
    wrapper.OnSRStart();
    Calls();
    Take(WM_MSG_SWITCH_AUDIO_SRC);
    wrapper.OnSRTerminate();
    EXPECT_EQ(Calls(), (CallLog{"Play"}));
    EXPECT_EQ(Take(WM_MSG_SWITCH_AUDIO_SRC).size(), 1u);
    wrapper.OnSRTerminate();
    EXPECT_EQ(Calls(), (CallLog{"Play"}));
    Data().idCurSRC = 0x30000;
    wrapper.OnSRTerminate();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(iPodControllerTest, ACallResumesOnlyWhatWasPlaying) {
    Data().idCurSRC = 0xd0000;
    for (DWORD before : {kPlaying, kPaused}) {
        Event(3, static_cast<LPARAM>(before));
        player.state = before;
        wrapper.OnPhoneCallState(1, 0);
        // The call sends Pause even to a paused iPod, so this log is the same in both rounds; what
        // was playing before the call decides whether Play follows it.
        EXPECT_EQ(Calls(), (CallLog{"Pause"}));
        wrapper.OnPhoneCallState(0, 0);
        EXPECT_EQ(Calls(), before == kPlaying ? CallLog{"Play"} : CallLog{}) << before;
    }
}

TEST_F(iPodControllerTest, ReverseGearLetsGoOfAHeldNextButton) {
    Data().idCurPanel = 0xd0000;
    // The touch must land on the next button. The assertion proves that it did, or the last status
    // check would pass on a button that was never pressed.
    const TouchPoint onNext = {504, 432};
    main.GetButton(CPaneliPodMain::IDC_NEXT).OnTouchDown(&onNext);
    ASSERT_EQ(main.GetButton(CPaneliPodMain::IDC_NEXT).GetStatus(), CButtonGL::kPressed);
    wrapper.OnReverseModeChange(FALSE);
    EXPECT_EQ(main.GetButton(CPaneliPodMain::IDC_NEXT).GetStatus(), CButtonGL::kPressed);
    wrapper.OnReverseModeChange(TRUE);
    EXPECT_NE(main.GetButton(CPaneliPodMain::IDC_NEXT).GetStatus(), CButtonGL::kPressed);
    EXPECT_TRUE(Logged("MSG:[CPaneliPodMain::StopPlayNextFFStatus]"));
}

TEST_F(iPodControllerTest, ArrivalMarksTheiPodAndOpensItsPageUnlessItIsTheSource) {
    for (DWORD source : {0x30000u, 0xd0000u}) {
        // The mark is cleared in each round, because the round before has left it at 1. DSK2: must
        // not set it; LNG1: is the name that stands for the iPod.
        main.SetiPodAvailable(0);
        Data().idCurSRC = source;
        wrapper.OnDeviceArrivedReady(u"DSK2:");
        EXPECT_EQ(main.GetiPodAvailable(), 0u);
        wrapper.OnDeviceArrivedReady(u"LNG1:");
        EXPECT_EQ(main.GetiPodAvailable(), 1u);
        const std::vector<UIMessage> pages = Take(WM_MSG_SWITCH_PAGE);
        ASSERT_EQ(pages.size(), source == 0xd0000 ? 0u : 1u);
        if (!pages.empty()) {
            EXPECT_EQ(MAKE_PANEL_ID(pages[0].page->idClass, pages[0].page->idPanel), 0xd0000u);
            EXPECT_EQ(pages[0].page->animationType, 1);
        }
    }
}

TEST_F(iPodControllerTest, AttachingTheiPodSourceMarksItOnTheNowPlayingPage) {
    // Id 8 is not the iPod: it goes into the library's device list and leaves the mark alone. Id 6
    // is, and the mark takes the value passed along, so it is not limited to 0 and 1.
    wrapper.AttachGuiObject(8, 0x1234);
    EXPECT_EQ(main.GetiPodAvailable(), 0u);
    EXPECT_EQ(library.GetDeviceList().GetIndexById(8), 0);
    wrapper.AttachGuiObject(6, 0x5678);
    EXPECT_EQ(main.GetiPodAvailable(), 0x5678u);
}

TEST_F(iPodControllerTest, IsPlayingCountsFastForwardAndRewind) {
    EXPECT_FALSE(wrapper.IsPlaying()); // unknown at the start
    for (DWORD s : {0u, 1u, 2u, 3u, 4u}) {
        Event(3, static_cast<LPARAM>(s));
        EXPECT_EQ(wrapper.IsPlaying(), s == 1 || s == 3 || s == 4) << s;
    }
}

// Playing: from home or the iPod's pages the iPod becomes the media source, from elsewhere its page
// opens; a repeated state does nothing.
TEST_F(iPodControllerTest, PlayStateOne) {
    for (DWORD panel : {0x1ffffu, 0xd0001u, 0x30000u}) {
        Event(3, kPaused);
        Data().idCurPanel = panel;
        Pump();
        s_messages.clear();
        gui.Take();
        Event(3, kPlaying);
        EXPECT_TRUE(main.IsPlaying());
        EXPECT_EQ(Take(kDuck).size(), 1u);
        const std::vector<UIMessage> sources = Take(WM_MSG_SWITCH_MEDIA_CLASS_SRC);
        const std::vector<DWORD> pages = TakePages();
        if (panel == 0x30000) {
            EXPECT_TRUE(sources.empty());
            EXPECT_EQ(pages, (std::vector<DWORD>{0xd0000}));
        } else {
            ASSERT_EQ(sources.size(), 1u) << std::hex << panel;
            EXPECT_EQ(sources[0].wParam, 0xd0000u);
            EXPECT_TRUE(pages.empty());
        }
        Event(3, kPlaying);
        EXPECT_TRUE(Take(kDuck).empty());
    }
    // The tile shows the iPod's play state while it shows the iPod or nothing.
    gui.source = 6;
    gui.Take();
    Event(3, kPaused);
    EXPECT_EQ(gui.Take(), (std::vector<TileOperation>{{121, 16, 1, {}}, {165, 16, 0, {}}}));
    gui.source = 11;
    Event(3, kPlaying);
    EXPECT_TRUE(gui.Take().empty());
}

TEST_F(iPodControllerTest, TrackTextsShowAndKeepTheirChangesAlone) {
    // Text number 7 is the title, 5 the artist and 4 the album. With the tile showing nothing
    // (source 0), the first text makes it the iPod's.
    gui.source = 0;
    Text(7, "Morning Light");
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_TITLE), u"Morning Light");
    EXPECT_EQ(gui.source, 6u); // the tile takes the iPod
    EXPECT_EQ(bar.GetTitle().GetBuffer(), std::u16string(u"Morning Light"));
    Text(5, "The Velmoras");
    Text(4, "Open Road");
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_ARTIST), u"The Velmoras");
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_ALBUM), u"Open Road");
    // Three texts have changed, but only the title's and the artist's changes send text operations
    // (kind 1), two each: 2 * 2 = 4.
    std::vector<TileOperation> tile = gui.Take();
    // Title and artist go to the tile with each change; the album does not.
    EXPECT_EQ(
        std::count_if(tile.begin(), tile.end(), [](const TileOperation& o) { return o.operation == 1; }), 4);
    Text(7, "Morning Light"); // unchanged
    // Null is ignored, while an empty text counts as a change: the page then shows Unknown and the
    // bar's title is emptied.
    Text(7, nullptr);
    EXPECT_TRUE(gui.Take().empty());
    Text(7, "");
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_TITLE), u"Unknown");
    EXPECT_EQ(bar.GetTitle().GetLength(), 0);
}

// 300 bytes of two-byte characters: 127 of them (254 bytes) are kept and shown, the same text.
TEST_F(iPodControllerTest, ALongTitleIsCutAt255BytesOnACharacterBoundary) {
    std::string title;
    for (int i = 0; i < 150; ++i)
        title += "\xC3\xA9"; // é
    // The limit of 255 bytes falls inside the 128th character (bytes 255 and 256), so the cut
    // moves back to 254. Half a character could turn up as U+FFFD in the caption.
    Text(7, title.c_str());
    EXPECT_EQ(std::string(wrapper.GetText(7)), title.substr(0, 254));
    const std::u16string shown = Caption(CPaneliPodMain::IDC_TITLE);
    EXPECT_EQ(shown.find(u'\xFFFD'), std::u16string::npos);
    gui.Take();
    // The new text must be compared as it would be after the cut: 300 bytes against the 254 kept
    // would never match, and each repeat would count as a change.
    Text(7, title.c_str()); // the same text again: no change
    EXPECT_TRUE(gui.Take().empty());
    std::string ascii(300, 'a');
    Text(5, ascii.c_str());
    EXPECT_EQ(std::string(wrapper.GetText(5)), ascii.substr(0, 255));
}

TEST_F(iPodControllerTest, TrackIndexTextAndTheCanBoxWord) {
    // Indexes count from 0 and are shown from 1, so 4 becomes 5; the count is added after a slash
    // once event 26 has brought it.
    Event(9, 4);
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_INDEX), u"5");
    EXPECT_EQ(bar.GetInfo().GetBuffer(), std::u16string(u"5"));
    std::vector<UIMessage> info = Take(WM_MSG_MEDIA_INFO);
    ASSERT_EQ(info.size(), 1u);
    // Index and count take 16 bits each with their bytes swapped, the index on top: 4 (0x0004)
    // gives 0x0400, and an unknown count of -1 stays 0xFFFF. Further down, 0x1234 and 12 give
    // 0x3412 and 0x0C00.
    EXPECT_EQ(info[0].wParam, 0x0400FFFFu); // index 4, count unknown
    EXPECT_EQ(info[0].lParam, 18);
    Event(26, 12);
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_INDEX), u"5/12");
    main.SetTrackIndexText(u"x");
    Event(26, 12); // the same count: the text is not rebuilt
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_INDEX), u"x");
    Event(9, 0x1234);
    info = Take(WM_MSG_MEDIA_INFO);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].wParam, 0x34120C00u);
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_INDEX), u"4661/12");
}

TEST_F(iPodControllerTest, AnUnknownOrRepeatedIndexOnlyClearsTheReceivedTexts) {
    Event(9, 2);
    Take(WM_MSG_MEDIA_INFO);
    // A text that arrives marks its own item as received, so the next tick leaves the title out of
    // its requests.
    Text(7, "A");
    Calls();
    Run(2001);
    Event(13, 1); // texts asked for: the title came, the others did not
    EXPECT_EQ(Calls(), (CallLog{"RequestNumPlayingTracks", "RequestPlayStatus", "RequestAlbum 2",
                                "RequestArtist 2", "RequestArtwork 2"}));
    // An index of 0xFFFFFFFF reads as -1, unknown: the old index 2 stays and the CAN box hears
    // nothing, yet the received marks are cleared, which the next tick shows by asking for the
    // title.
    Event(9, static_cast<LPARAM>(0xFFFFFFFFu));
    EXPECT_EQ(wrapper.GetTrackIndex(), 2);
    EXPECT_TRUE(Take(WM_MSG_MEDIA_INFO).empty());
    Run(2001);
    Event(13, 2); // now the title is asked for again too
    EXPECT_EQ(Calls(), (CallLog{"RequestNumPlayingTracks", "RequestPlayStatus", "RequestTitle 2",
                                "RequestAlbum 2", "RequestArtist 2", "RequestArtwork 2"}));
}

// The first index asks for everything at once; later ones leave it to the position ticks.
TEST_F(iPodControllerTest, TheFirstIndexAsksForTheTrack) {
    Run(2001);
    Event(9, 3);
    EXPECT_EQ(Calls(), (CallLog{"RequestTitle 3", "RequestAlbum 3", "RequestArtist 3", "RequestArtwork 3"}));
    Run(2001);
    Event(9, 4);
    EXPECT_TRUE(Calls().empty());
}

// At most three times a track and at least 2000 ms apart; a new index starts the count again.
TEST_F(iPodControllerTest, TrackTextRetriesOnTheClock) {
    Event(9, 1);
    Calls();
    int asked = 0;
    // 20 ticks of 500 ms make 10 s, room for more than three requests 2000 ms apart, so it is the
    // limit that holds the number at 3.
    for (int tick = 0; tick < 20; ++tick) {
        Run(500);
        Event(13, static_cast<LPARAM>(tick));
        if (!Calls().empty())
            ++asked;
    }
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(wrapper.GetInfoRetries(), 3);
    Event(9, 2);
    Run(1000);
    Event(13, 1);
    EXPECT_TRUE(Calls().empty()); // 1000 ms after the last request
    // At 1000 + 1001 ms after the new index the gap is over, and the request shows that the count
    // of 3 no longer blocks it.
    Run(1001);
    Event(13, 2);
    EXPECT_FALSE(Calls().empty());
}

TEST_F(iPodControllerTest, SliderAndTimes) {
    // The slider runs from 0 to 512: 30 of 120 s is 30 * 512 / 120 = 128, and the remaining time
    // is 120 - 30 = 90 s. 0x3FFFFF is still accepted, and its product with 512 fits a signed
    // 32-bit int; 0x400000 * 512 would be 2^31. A length of 0 shows the same zeros as an unknown
    // one, since nothing can be divided by it.
    const struct {
        LPARAM length, position;
        int slider;
        const char16_t *elapsed, *remaining;
    } rows[] = {
        {120, 30, 128, u"00:30", u"01:30"},     {3725, 0, 0, u"00:00", u"62:05"},
        {6000, 6000, 512, u"100:00", u"00:00"}, {0x3FFFFF, 0x3FFFFF, 512, u"69905:03", u"00:00"},
        {0x400000, 30, 0, u"00:00", u"00:00"}, // unknown length
        {0, 30, 0, u"00:00", u"00:00"},
    };
    for (const auto& r : rows) {
        Event(10, r.length);
        Event(13, r.position);
        EXPECT_EQ(main.GetProgress(), r.slider) << r.length;
        EXPECT_EQ(std::u16string(main.GetTimeCaption(0)), r.elapsed) << r.length;
        EXPECT_EQ(std::u16string(main.GetTimeCaption(1)), r.remaining) << r.length;
    }
}

TEST_F(iPodControllerTest, ModeIndicator) {
    // Repeat one wins over shuffle ({1, 2} gives 2), but shuffle wins over repeat all ({2, 2}
    // gives 3). Shuffle values 1 and 2 count alike. The last row goes back to off, to show that no
    // earlier mode sticks.
    const struct {
        LPARAM repeat, shuffle;
        int mode;
    } rows[] = {{0, 0, 0}, {2, 0, 1}, {1, 0, 2}, {1, 2, 2}, {0, 1, 3}, {2, 2, 3}, {0, 0, 0}};
    for (const auto& r : rows) {
        Event(11, r.repeat);
        Event(12, r.shuffle);
        EXPECT_EQ(main.GetMode(), r.mode) << r.repeat << " " << r.shuffle;
    }
}

TEST_F(iPodControllerTest, BrowseEvents) {
    // Each stage waits for the one before to report success: event 1 with 1 starts the browser,
    // event 20 with 1 starts the player and goes to the root. A value of 0 stops the chain there.
    Event(1, 0);
    EXPECT_TRUE(Calls().empty());
    Event(1, 1);
    EXPECT_EQ(Calls(), (CallLog{"BrowserStart"}));
    Event(20, 0);
    EXPECT_TRUE(Calls().empty());
    Event(20, 1);
    EXPECT_EQ(Calls(), (CallLog{"PlayerStart", "BrowserGoRoot"}));
    // The root list (21, 22, 22, 25) is passed through into the audio hierarchy's menu.
    Event(21, 2);
    // A count asks for that many rows, starting at 0, then for play and the current track; a count
    // of 0 further down leaves out just the request for rows.
    EXPECT_EQ(Calls(), (CallLog{"GetRecords 0 2", "Play", "RequestCurrentTrackIndex"}));
    const uint32_t root[2] = {0, 0};
    Event(22, reinterpret_cast<LPARAM>(root));
    // Event 25 at depth 0 selects row 0 without the user, which takes the browser down to depth 1.
    // At depth 1 it must be ignored, or the end of the next list would select a row again.
    Event(25, 0);
    EXPECT_EQ(Calls(), (CallLog{"BrowserSelect 0"}));
    EXPECT_EQ(wrapper.GetBrowseDepth(), 1);
    EXPECT_EQ(library.GetBrowserLevel(), 1);
    Event(25, 0); // only at depth 0
    EXPECT_TRUE(Calls().empty());
    // The menu's rows, then a count of none.
    for (uint32_t row = 0; row < 8; ++row) {
        const uint32_t pair[2] = {row, row};
        Event(23, reinterpret_cast<LPARAM>(pair));
    }
    EXPECT_EQ(library.GetBrowseList().GetItemCount(), 8);
    Event(21, 0);
    EXPECT_EQ(Calls(), (CallLog{"Play", "RequestCurrentTrackIndex"}));
    browser.leaf = TRUE;
    Event(21, 3);
    EXPECT_TRUE(library.IsLeaf());
    Calls();
    const CPaneliPodWrapper::RecordRow record{42, "Night Drive"};
    Event(24, reinterpret_cast<LPARAM>(&record));
    // Index 8 follows the eight rows 0 to 7: the counts that came in between have not emptied the
    // list.
    EXPECT_EQ(library.GetBrowseList().GetIndexById(42), 8);
    Event(99, 1);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(iPodControllerTest, SelectingAndGoingBack) {
    wrapper.OniPodCommand(4, 0); // at depth 0: nothing
    EXPECT_TRUE(Calls().empty());
    // Command 1 selects a row and command 4 goes back. Selecting on a branch goes one level
    // deeper; on a leaf it plays the row instead, and the depth stays at 2.
    wrapper.OniPodCommand(1, 1);
    EXPECT_EQ(Calls(), (CallLog{"BrowserSelect 1"}));
    EXPECT_EQ(wrapper.GetBrowseDepth(), 1);
    EXPECT_EQ(library.GetBrowserLevel(), 1);
    wrapper.OniPodCommand(1, 2);
    EXPECT_EQ(wrapper.GetBrowseDepth(), 2);
    Calls();
    browser.leaf = TRUE;
    browser.track = TRUE;
    wrapper.OniPodCommand(1, 5);
    EXPECT_EQ(Calls(), (CallLog{"PlaySelection 0 5"}));
    browser.track = FALSE; // an audiobook
    wrapper.OniPodCommand(1, 6);
    EXPECT_EQ(Calls(), (CallLog{"PlaySelection 1 6"}));
    EXPECT_EQ(wrapper.GetBrowseDepth(), 2);
    wrapper.OniPodCommand(4, 0);
    EXPECT_EQ(Calls(), (CallLog{"BrowserBack"}));
    EXPECT_EQ(wrapper.GetBrowseDepth(), 1);
    EXPECT_EQ(library.GetBrowserLevel(), 1);
    EXPECT_TRUE(Logged("CPaneliPodWrapper OnSelectItem: 6, browserGetHierarchyType: 1"));
}

// A record without pixels, of width 0, or whose rows are too short for 2 bytes a pixel is skipped: the
// cover and the tile keep what they showed.
TEST_F(iPodControllerTest, MalformedArtworkIsSkipped) {
    // Builds an artwork record: byte 0 is 2, then come width and height as 16-bit values, low byte
    // first, and the row size as 32 bits from byte 13. Bytes 5 to 12 stay 0. The pixels follow the
    // 17-byte header, rowSize * h bytes of them, so the data has the length its header promises.
    const auto header = [](int w, int h, DWORD rowSize) {
        std::vector<BYTE> r(17, 0);
        r[0] = 2;
        r[1] = static_cast<BYTE>(w), r[2] = static_cast<BYTE>(w >> 8);
        r[3] = static_cast<BYTE>(h), r[4] = static_cast<BYTE>(h >> 8);
        for (int i = 0; i < 4; ++i)
            r[13 + i] = static_cast<BYTE>(rowSize >> (8 * i));
        r.resize(17 + static_cast<size_t>(rowSize) * h, 0x55);
        return r;
    };
    // A row of 4 pixels needs 4 * 2 = 8 bytes, so 4 is too short. The last record is skipped too,
    // although its 5 bytes would hold its one pixel.
    for (const std::vector<BYTE>& record :
         {header(0, 4, 8), header(4, 0, 8), header(4, 4, 4), header(4, 4, 0), header(1, 1, 5)}) {
        Event(6, reinterpret_cast<LPARAM>(record.data()));
        EXPECT_FALSE(wrapper.IsArtworkShown());
        EXPECT_FALSE(main.IsArtworkShown());
    }
    EXPECT_TRUE(gui.Take().empty());
    EXPECT_TRUE(Logged("artwork record skipped"));
    Event(6, 0);
    EXPECT_FALSE(wrapper.IsArtworkShown());
}

// Gone with the link: everything back to the start and the tile let go; with the link still up the state
// stays and only the marks follow.
TEST_F(iPodControllerTest, DeviceRemoval) {
    Start();
    gui.source = 6;
    // Play state, count, index, title, mode, depth and cover all get a value first, so that the
    // checks after the reset have something to prove.
    Event(3, kPlaying);
    Event(26, 9);
    Event(9, 2);
    Text(7, "Song");
    Event(11, 2);
    wrapper.OniPodCommand(1, 0);
    main.SetArtworkShown(TRUE);
    wrapper.bLinkGone = FALSE;
    gui.Take();
    wrapper.OnDeviceRemovedReady(u"LNG1:");
    EXPECT_TRUE(wrapper.IsStarted());
    EXPECT_EQ(wrapper.GetPlayState(), kPlaying);
    EXPECT_EQ(wrapper.GetTrackIndex(), 2);
    EXPECT_EQ(main.GetiPodAvailable(), 0u);
    EXPECT_EQ(gui.source, 0u);
    std::vector<TileOperation> tile = gui.Take();
    EXPECT_EQ(tile.back(), (TileOperation{138, 3, 0, {}}));
    wrapper.bLinkGone = TRUE;
    gui.source = 6;
    Calls();
    wrapper.OnDeviceRemovedReady(u"DSK2:"); // not the iPod
    EXPECT_TRUE(wrapper.IsStarted());
    wrapper.OnDeviceRemovedReady(u"LNG1:");
    EXPECT_FALSE(wrapper.IsStarted());
    EXPECT_EQ(wrapper.GetPlayState(), 255u);
    EXPECT_EQ(wrapper.GetTrackIndex(), -1);
    EXPECT_EQ(wrapper.GetTrackCount(), -1);
    EXPECT_EQ(wrapper.GetBrowseDepth(), 0);
    EXPECT_EQ(std::string(wrapper.GetText(7)), "");
    EXPECT_EQ(Caption(CPaneliPodMain::IDC_TITLE), u"Tracks");
    EXPECT_FALSE(main.IsArtworkShown());
    EXPECT_EQ(main.GetMode(), 0);
    tile = gui.Take();
    EXPECT_NE(std::find(tile.begin(), tile.end(), TileOperation{130, 1, 0, u""}), tile.end());
    EXPECT_NE(std::find(tile.begin(), tile.end(), TileOperation{129, 1, 0, u""}), tile.end());
    // Plugged in again, the next key starts the client anew; after the detach the fakes are gone.
    wrapper.GetClient()->UseLingoObjects(&general, &browser, &player);
    wrapper.OniPodCommand(2, 1);
    EXPECT_TRUE(wrapper.IsStarted());
    EXPECT_EQ(Calls(), (CallLog{"StartIDPS"}));
}

// A removal that outran its link's end kept the state; the next arrival, the link gone by then, resets
// it, so the iPod's first key starts the client again and the screen asks for play.
TEST_F(iPodControllerTest, AnArrivalAfterARemovalThatKeptTheStateStartsAnew) {
    Start();
    gui.source = 6;
    Event(3, kPlaying);
    Event(9, 2);
    wrapper.bLinkGone = FALSE;
    wrapper.OnDeviceRemovedReady(u"LNG1:");
    ASSERT_TRUE(wrapper.IsStarted());
    wrapper.OnDeviceArrivedReady(u"LNG1:"); // the link still up: nothing is lost
    EXPECT_TRUE(wrapper.IsStarted());
    EXPECT_EQ(wrapper.GetPlayState(), kPlaying);
    wrapper.bLinkGone = TRUE;
    wrapper.OnDeviceArrivedReady(u"LNG1:");
    EXPECT_FALSE(wrapper.IsStarted());
    EXPECT_EQ(wrapper.GetPlayState(), 255u);
    EXPECT_EQ(wrapper.GetTrackIndex(), -1);
    EXPECT_FALSE(main.IsPlaying());
    // The same arrival resets the state and marks the iPod as available, so the mark must outlive
    // the reset.
    EXPECT_NE(main.GetiPodAvailable(), 0u);
    wrapper.GetClient()->UseLingoObjects(&general, &browser, &player);
    Calls();
    wrapper.OniPodCommand(2, 1);
    EXPECT_TRUE(wrapper.IsStarted());
    EXPECT_EQ(Calls(), (CallLog{"StartIDPS"}));
}

// The controller's end frees the client, its device and the listeners (the sanitizer's leak check).
TEST_F(iPodControllerTest, TheControllersEndFreesItsClient) {
    auto* own = new CPaneliPodWrapper();
    own->Initialize(0xdffff, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    // The client and its device must exist before the delete, or the test would pass without ever
    // freeing them.
    ASSERT_NE(own->GetClient(), nullptr);
    ASSERT_NE(own->GetClient()->Device(), nullptr);
    delete own;
}
