// The library screen's lists: taps play a row and a second tap pauses, the folder view with its ".."
// row, the search through the keyboard's answer, the spectrum bars beside the playing row read back
// from the frame, and the return to the now-playing screen after 30 s on the manual clock.
#include "gui/ListItemGL.h"
#include "MediaLibraryScreenFixture.h"

namespace {

const std::vector<std::string> kDrive = {"xAby.mp3", "ABC.wma", "c.mp3", "Album/b.mp3", "notes.txt"};

class LibraryListsTest : public LibraryScreenTest {
protected:
    // The keyboard asked for, and answering text as its OK does.
    void Search(const char16_t* text) {
        Tap(TopX(4), kTopY);
        ASSERT_TRUE(s_keyboard.has_value());
        s_keyboard->pfnCallback(s_keyboard->idReturn, 0, 0, reinterpret_cast<LPARAM>(text),
                                s_keyboard->pContext);
        s_keyboard.reset();
        Frames(2);
    }
    // Accent pixels (the bars' colour) in the column right of the list's rows, x 740-790 of the window.
    int IndicatorPixels(int top, int bottom) {
        std::vector<GLubyte> rgba = screen.Pixels();
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 740; x < 790; ++x) {
                const GLubyte* p = &rgba[(static_cast<size_t>(479 - y) * 800 + x) * 4];
                lit += p[2] > 150 && p[0] < 120 ? 1 : 0;
            }
        return lit;
    }
    // Each bar's lit height in its middle column, within the row at y.
    std::vector<int> BarHeights(int rowY) {
        std::vector<GLubyte> rgba = screen.Pixels();
        std::vector<int> out;
        for (int i = 0; i < CSpectrumBarsGL::kBars; ++i) {
            const int x = 765 - 15 + 6 * i;
            int lit = 0;
            for (int y = rowY - 40; y < rowY + 40; ++y)
                lit += rgba[(static_cast<size_t>(479 - y) * 800 + x) * 4 + 2] > 150 ? 1 : 0;
            out.push_back(lit);
        }
        return out;
    }
};

} // namespace

TEST_F(LibraryListsTest, TracksAreListedInOrderATapPlaysAndASecondTapPauses) {
    ScanDrive(kDrive);
    EXPECT_EQ(Captions(library->GetTrackList()),
              (std::vector<std::u16string>{u"ABC.wma", u"b.mp3", u"c.mp3", u"xAby.mp3"}));
    TakeCommands();
    Tap(kListX, RowY(2));
    EXPECT_EQ(TakeCommands(), (Commands{{7, 2}}));
    EXPECT_EQ(TakeBeeps(), 1u);
    EXPECT_TRUE(TakePages().empty()) << "audio stays on the library";
    Tap(kListX, RowY(2));
    EXPECT_EQ(TakeCommands(), (Commands{{10, 0}}));
    EXPECT_EQ(TakeBeeps(), 1u);
    // In the video category a tap first shows the now-playing screen.
    Write("USB Disk/clip.mp4");
    Write("USB Disk/film.mkv");
    library->SetMediaCategory(2);
    ASSERT_GE(FinishScan(), 0);
    library->EnablePlayControls(TRUE);
    Tap(kListX, RowY(1));
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x3020000}));
    EXPECT_EQ(TakeCommands(), (Commands{{7, 1}}));
}

// The scanner fills the track list on its own thread: from the scan's start the list takes no touch,
// not only from the next frame on.
TEST_F(LibraryListsTest, TheTrackListTakesNoTouchFromTheStartOfAScan) {
    ScanDrive(kDrive);
    ASSERT_TRUE(library->GetTrackList().IsNotifyEnabled());
    library->SetMediaCategory(2);
    EXPECT_TRUE(library->IsScanning());
    EXPECT_FALSE(library->GetTrackList().IsNotifyEnabled());
    ASSERT_GE(FinishScan(), 0);
    library->EnablePlayControls(TRUE);
    Frames();
    EXPECT_TRUE(library->GetTrackList().IsNotifyEnabled()) << "the scan is over";
}

TEST_F(LibraryListsTest, AFileThatFailedOnlyBeepsAndTheListsTakeNoTapWhileAFileLoads) {
    ScanDrive(kDrive);
    library->MarkFileInvalid(u"\\USB Disk\\c.mp3");
    TakeCommands();
    library->SetLoadState(3);
    Tap(kListX, RowY(3));
    EXPECT_TRUE(TakeCommands().empty()) << "loading";
    library->SetLoadState(4);
    Tap(kListX, RowY(3));
    EXPECT_EQ(TakeCommands(), (Commands{{7, 3}}));
    TakeBeeps();
    Tap(kListX, RowY(2));
    EXPECT_TRUE(TakeCommands().empty()) << "the failed row takes no touch";
    // Told of it all the same (selected by the controller), it only beeps.
    library->SelectTrack(2);
    library->HandleControlMSG(L::IDC_TRACK_LIST, 1, 2, 0);
    EXPECT_TRUE(TakeCommands().empty());
    EXPECT_EQ(TakeBeeps(), 1u);
}

TEST_F(LibraryListsTest, TheFolderViewOpensFoldersGoesUpByDotDotAndPlaysItsFiles) {
    ScanDrive(kDrive);
    Tap(TopX(3), kTopY);
    ASSERT_EQ(library->GetViewMode(), 1);
    CListBoxGL& folder = library->GetFolderList();
    EXPECT_EQ(Captions(folder), (std::vector<std::u16string>{u"Album", u"ABC.wma", u"c.mp3", u"xAby.mp3"}));
    TakeCommands();
    Tap(kListX, RowY(2)); // c.mp3: row 2, file 1 of the folder
    EXPECT_EQ(TakeCommands(), (Commands{{7, 2}}));
    EXPECT_EQ(library->GetPlayingIndex(), 1);
    BOOL playable = FALSE;
    EXPECT_EQ(std::u16string(library->GetFileAt(2, &playable).GetBuffer()), u"\\USB Disk\\c.mp3")
        << "the row the controller is asked to play";
    Tap(kListX, RowY(2));
    EXPECT_EQ(TakeCommands(), (Commands{{10, 0}}));
    Tap(kListX, RowY(0));
    EXPECT_EQ(std::u16string(library->GetCurFolder().GetBuffer()), u"\\USB Disk\\Album\\");
    EXPECT_EQ(Captions(folder), (std::vector<std::u16string>{u"..", u"b.mp3"}));
    Tap(kListX, RowY(1));
    EXPECT_EQ(TakeCommands(), (Commands{{7, 1}})) << "b.mp3, under \"..\"";
    Tap(kListX, RowY(0));
    EXPECT_EQ(std::u16string(library->GetCurFolder().GetBuffer()), u"\\USB Disk\\");
    EXPECT_TRUE(TakeCommands().empty()) << "folders are opened, not played";
}

TEST_F(LibraryListsTest, ASearchFromTheKeyboardListsTheMatchesAndATapPlaysOne) {
    ScanDrive(kDrive);
    Tap(TopX(4), kTopY);
    ASSERT_TRUE(s_keyboard.has_value());
    EXPECT_EQ(s_keyboard->idReturn, 5205);
    EXPECT_EQ(s_keyboard->nInputType, 1);
    EXPECT_EQ(s_keyboard->nMaxLength, 20);
    EXPECT_EQ(TakeBeeps(), 1u);
    s_keyboard->pfnCallback(s_keyboard->idReturn, 0, 0, reinterpret_cast<LPARAM>(u"ab"),
                            s_keyboard->pContext);
    s_keyboard.reset();
    EXPECT_EQ(library->GetViewMode(), 2);
    EXPECT_EQ(Captions(library->GetSearchList()), (std::vector<std::u16string>{u"ABC.wma", u"xAby.mp3"}));
    EXPECT_EQ(TakeBeeps(), 0u) << "the answer itself does not beep";
    TakeCommands();
    Tap(kListX, RowY(1));
    EXPECT_EQ(TakeCommands(), (Commands{{7, 3}})) << "the track list's row of xAby.mp3";
    EXPECT_EQ(library->GetViewMode(), 0);
    EXPECT_EQ(TakeBeeps(), 0u);
    // In Turkish the keyboard opens with its own letters.
    config.GetData().idLanguage = 17;
    Tap(TopX(4), kTopY);
    ASSERT_TRUE(s_keyboard.has_value());
    EXPECT_EQ(s_keyboard->nInputType, 6);
}

TEST_F(LibraryListsTest, AnEmptyResultReturnsToTheTracksAfterThreeSecondsAndNoTextSearchesNothing) {
    ScanDrive(kDrive);
    Search(u"");
    EXPECT_EQ(library->GetViewMode(), 0) << "an empty text is not searched";
    Search(u"zz");
    ASSERT_EQ(library->GetViewMode(), 2);
    EXPECT_TRUE(library->GetEmptyLabel().IsVisible());
    velmora::Clock::Advance(3000);
    Frames();
    EXPECT_EQ(library->GetViewMode(), 2) << "3000 ms is not more than 3000 ms";
    velmora::Clock::Advance(1);
    Frames();
    EXPECT_EQ(library->GetViewMode(), 0);
    EXPECT_FALSE(library->GetEmptyLabel().IsVisible());
    // A result that is not empty stays.
    Search(u"mp3");
    velmora::Clock::Advance(10000);
    Frames();
    EXPECT_EQ(library->GetViewMode(), 2);
}

TEST_F(LibraryListsTest, TheSpectrumBarsStandBesideThePlayingRowAndMove) {
    ScanDrive(kDrive);
    library->SelectPlayingFile(u"\\USB Disk\\c.mp3");
    Frames(3);
    EXPECT_EQ(IndicatorPixels(80, 480), 0) << "not playing: no bars";
    library->SetPlaying(TRUE);
    Frames(10);
    EXPECT_EQ(IndicatorPixels(80, RowY(2) - 40), 0) << "only beside the playing row";
    EXPECT_EQ(IndicatorPixels(RowY(2) + 40, 480), 0);
    const std::vector<int> before = BarHeights(RowY(2));
    for (int i = 0; i < CSpectrumBarsGL::kBars; ++i)
        EXPECT_EQ(before[i], library->GetSpectrum().GetBarHeight(i)) << i;
    EXPECT_GT(IndicatorPixels(RowY(2) - 40, RowY(2) + 40), 0);
    velmora::Clock::Advance(600);
    Frames(10);
    EXPECT_NE(BarHeights(RowY(2)), before) << "the bars move";
    // A tap on them toggles the play.
    TakeCommands();
    Tap(765, RowY(2));
    EXPECT_EQ(TakeCommands(), (Commands{{10, 0}}));
    // In the folder view a folder row selected hides them.
    library->HandleControlMSG(L::IDC_VIEW, 1, 0, 0);
    Frames(10);
    EXPECT_GT(IndicatorPixels(80, 480), 0) << "beside c.mp3 in its folder";
    library->GetFolderList().SelectItem(0, 0, FALSE); // Album
    Frames(3);
    EXPECT_EQ(IndicatorPixels(80, 480), 0);
}

TEST_F(LibraryListsTest, TheScreenReturnsToThePlayerAfterThirtySecondsWithoutATouch) {
    const struct {
        const char* what;
        int category;
        bool touch, playing;
        DWORD wait;
        std::vector<DWORD> pages;
    } cases[] = {
        {"audio, untouched", 1, false, true, 30001, {0x3020000}},
        {"30000 ms is not more", 1, false, true, 30000, {}},
        {"audio, touched", 1, true, true, 60000, {}},
        {"video, touched", 2, true, true, 30001, {0x3020000}},
        {"not playing", 1, false, false, 60000, {}},
    };
    Write("USB Disk/a.mp3");
    Write("USB Disk/b.mp4");
    for (const auto& c : cases) {
        library = std::make_unique<CPanelMediaLibrary>();
        config.GetData().idMediaCategory = static_cast<DWORD>(c.category);
        library->Initialize(0x20001, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        library->SetNotifyWindow(m_hWnd);
        m_pausesLetOut = 0;
        ScanDrive({});
        library->SetPlaying(c.playing ? TRUE : FALSE);
        library->OnEnterPanel(0, 0, nullptr);
        if (c.touch) {
            TouchPoint empty = {600, 460}; // below the list's rows, on nothing
            library->OnTouchDown(&empty);
            library->OnTouchUp(&empty);
        }
        TakePages();
        velmora::Clock::Advance(c.wait);
        Frames(2);
        EXPECT_EQ(TakePages(), c.pages) << c.what;
        if (c.pages.empty())
            continue;
        velmora::Clock::Advance(60000);
        Frames();
        EXPECT_TRUE(TakePages().empty()) << c.what << ": once";
    }
}

TEST_F(LibraryListsTest, ATrackListTapArmsTheReturnThatATouchCancelled) {
    ScanDrive(kDrive);
    library->SetPlaying(TRUE);
    library->OnEnterPanel(0, 0, nullptr);
    TouchPoint empty = {600, 460};
    library->OnTouchDown(&empty);
    library->OnTouchUp(&empty);
    EXPECT_FALSE(library->IsAutoReturnArmed());
    velmora::Clock::Advance(20000);
    library->HandleControlMSG(L::IDC_TRACK_LIST, 5, 0, 0); // a release after scrolling
    EXPECT_TRUE(library->IsAutoReturnArmed());
    TakePages();
    velmora::Clock::Advance(30000);
    Frames();
    EXPECT_TRUE(TakePages().empty()) << "30 s from the notification, not from the entry";
    velmora::Clock::Advance(1);
    Frames();
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x3020000}));
    // Bluetooth audio returns to its own screen, and gesture 52 to the player at once.
    library->SetSourceAvailable(11, 1);
    library->SelectMediaType(11);
    library->OnEnterPanel(0, 0, nullptr);
    velmora::Clock::Advance(30001);
    Frames();
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x3040002}));
    library->OnGestureMsg(52, 0);
    library->OnGestureMsg(51, 0);
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x3020000}));
}
