// The settings container: the page an entry shows and the menu row it selects, the phone-call rule, the
// fallbacks of sub-pages on leaving, the side menu and the Home button under real touches, the notify
// thunk and the captions per language.
#include "gui/ListItemGL.h"
#include "SettingsScreenFixture.h"

namespace {

using W = CPanelSettingWrapper;
// Positions in the side menu, counted from 0. They are not page numbers; sub-pages have a number
// but no row of their own.
constexpr int kAudioRow = 1, kBluetoothRow = 3, kAboutRow = 5;

int CaptionSize(W& setting, int row) {
    // The item fills three sizes; only the first, that of the caption, is compared.
    int sizes[3] = {};
    setting.GetMenu().GetItem(row)->GetFontSizes(sizes);
    return sizes[0];
}

} // namespace

TEST_F(SettingsScreenTest, AnEntryShowsThePageItNamesAndTheMenuFollowsOnlyForRows) {
    Create();
    ASSERT_EQ(setting.GetCurPage(), W::kPageGeneral);
    ASSERT_EQ(setting.GetMarkerRow(), 0);
    // The steps run on one container and build on each other, so their order matters. The low 16
    // bits of the parameter name the page and the bits above are passed on to it: kPageAbout + (3
    // << 16) enters the about page with 3.
    struct Step {
        int param;
        SettingsPageId page;
        // The selected row and the marker are separate. Entering Bluetooth selects row 3 but
        // leaves the marker at 0, while the equalizer page moves both to the audio row.
        int selected, marker;
        int pageParam; // what the page is entered with; -1 for a number without a page
    } steps[] = {
        {0, W::kPageGeneral, 0, 0, 0},                               // nothing named: the page of before
        {W::kPageBluetooth, W::kPageBluetooth, kBluetoothRow, 0, 0}, // the marker stays
        {W::kPageAudioEQ + (1 << 16), W::kPageAudioEQ, kAudioRow, kAudioRow, 1},
        {W::kPageLanguage, W::kPageLanguage, kAudioRow, kAudioRow, 0}, // no row: both stay
        {7, 7, kAudioRow, kAudioRow, -1},
        {0, 7, kAudioRow, kAudioRow, -1},
        {W::kPageAbout + (3 << 16), W::kPageAbout, kAboutRow, kAudioRow, 3},
        {W::kPagePassword, W::kPagePassword, kAboutRow, kAudioRow, 0},
        {W::kPageFactory, W::kPageFactory, kAboutRow, kAudioRow, 0}, // the about page's factory button
    };
    for (const Step& s : steps) {
        setting.OnEnterPanel(s.param, 0, nullptr);
        EXPECT_EQ(setting.GetCurPage(), s.page) << s.param;
        EXPECT_EQ(setting.GetMenu().GetCurSel(), s.selected) << s.param;
        EXPECT_EQ(setting.GetMarkerRow(), s.marker) << s.param;
        CPanelGL* page = setting.Page(s.page);
        // Number 7 has no page object, so its pointer must be null and must not be used. The
        // container still takes 7 as the current page and keeps it on a following entry with 0.
        if (s.pageParam < 0) {
            EXPECT_EQ(page, nullptr) << s.param;
            EXPECT_TRUE(setting.IsReady()) << "a number without a page counts as ready";
        } else {
            ASSERT_NE(page, nullptr) << s.param;
            EXPECT_TRUE(page->IsActive()) << s.param;
            EXPECT_EQ(page->GetEnterParam(), s.pageParam) << s.param;
        }
        Frames(); // a number without a page draws the frame alone
    }
}

TEST_F(SettingsScreenTest, MenuTapsChangeThePageWithoutEnteringOrQuittingAndHomeGoesHome) {
    Create();
    setting.OnEnterPanel(0, 0, nullptr);
    // Drops the beeps of the entry, so that the count below belongs to the menu tap.
    TakeBeeps();
    Tap(kMenuX, MenuRowY(kBluetoothRow));
    EXPECT_EQ(setting.GetCurPage(), W::kPageBluetooth);
    // A menu tap also rewrites the container's own entry parameter.
    EXPECT_EQ(setting.GetEnterParam(), W::kPageBluetooth) << "a later entry with 0 keeps it";
    EXPECT_EQ(setting.GetMarkerRow(), kBluetoothRow);
    EXPECT_EQ(setting.GetMenu().GetCurSel(), kBluetoothRow);
    EXPECT_TRUE(setting.GetGeneralPage().IsActive()) << "the page left is not quit";
    EXPECT_FALSE(setting.GetBluetoothPage().IsActive()) << "the page chosen is not entered";
    EXPECT_EQ(TakeBeeps(), 1);
    EXPECT_TRUE(TakePages().empty());
    Tap(kMenuX, MenuRowY(kAudioRow));
    EXPECT_EQ(setting.GetCurPage(), W::kPageAudio);
    EXPECT_EQ(setting.GetMarkerRow(), kAudioRow);
    TakeBeeps();
    Tap(kMenuX, kHomeY);
    const std::vector<PostedPage> pages = TakePages();
    ASSERT_EQ(pages.size(), 1u);
    // Home is a posted request for page class 1, not a change made by the container; its current
    // page stays as it was.
    EXPECT_EQ(pages[0].idClass, 1);
    EXPECT_EQ(pages[0].para, 0);
    EXPECT_EQ(pages[0].animationType, 1);
    EXPECT_EQ(TakeBeeps(), 1);
    EXPECT_EQ(setting.GetCurPage(), W::kPageAudio);
}

TEST_F(SettingsScreenTest, DuringACallTheAudioPagesGiveWayAndTheAudioRowIsGrey) {
    // The rule looks at the page shown before, not at the one requested. From an audio page, an
    // entry during a call ends on the general page, even if Bluetooth was asked for. From any of
    // the other pages tried here, an audio page may still be opened.
    struct Case {
        SettingsPageId before;
        int request;
        SettingsPageId shown;
    } cases[] = {
        {W::kPageAudio, W::kPageBluetooth, W::kPageGeneral},
        {W::kPageAudioEQ, W::kPageAudioEQ, W::kPageGeneral},
        {W::kPageAudio, 0, W::kPageGeneral},
        {W::kPageBluetooth, W::kPageAudio, W::kPageAudio}, // another page was shown last
        {W::kPageGeneral, W::kPageAudioEQ + (1 << 16), W::kPageAudioEQ},
    };
    for (const Case& c : cases) {
        // Each case has its own container, because the outcome depends on the page shown before.
        W setting;
        setting.Initialize(W::kPanelId, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        setting.OnEnterPanel(c.before, 0, nullptr);
        // The call begins after the first entry, so that the audio page can be shown before the
        // rule applies.
        setting.OnPhoneCallState(1, 0);
        setting.OnEnterPanel(c.request, 0, nullptr);
        EXPECT_EQ(setting.GetCurPage(), c.shown) << c.before << " " << c.request;
        EXPECT_TRUE(setting.Page(c.shown)->IsActive()) << c.before << " " << c.request;
        if (c.shown == W::kPageGeneral) {
            // The fallback moves the marker and the selection too, so the menu agrees with the
            // page shown.
            EXPECT_EQ(setting.GetMarkerRow(), 0);
            EXPECT_EQ(setting.GetMenu().GetCurSel(), 0);
        }
    }
    // The row itself: not tappable and grey until the call state is 0 again.
    Create();
    setting.OnEnterPanel(W::kPageBluetooth, 0, nullptr);
    // State 2 greys the row, and state 1 triggers the rule in the cases above; 0 ends the call.
    setting.OnPhoneCallState(2, 0);
    CListItemGL* audio = setting.GetMenu().GetItem(kAudioRow);
    EXPECT_FALSE(audio->IsClickable());
    Tap(kMenuX, MenuRowY(kAudioRow));
    EXPECT_EQ(setting.GetCurPage(), W::kPageBluetooth);
    setting.OnPhoneCallState(0, 0);
    EXPECT_TRUE(audio->IsClickable());
    Tap(kMenuX, MenuRowY(kAudioRow));
    EXPECT_EQ(setting.GetCurPage(), W::kPageAudio);
}

TEST_F(SettingsScreenTest, LeavingASubPageMakesItsParentPageTheNextOne) {
    struct Case {
        // The four general sub-pages fall back to the general page and the programme-type page to
        // the radio page. The remaining cases stay where they are.
        SettingsPageId shown, next;
    } cases[] = {
        {W::kPageLanguage, W::kPageGeneral},  {W::kPageTime, W::kPageGeneral},
        {W::kPageDate, W::kPageGeneral},      {W::kPageTimeZone, W::kPageGeneral},
        {W::kPageRadioPTY, W::kPageRadio},    {W::kPageBluetooth, W::kPageBluetooth},
        {W::kPagePassword, W::kPagePassword}, {W::kPageAdvanced, W::kPageAdvanced},
    };
    Create();
    for (const Case& c : cases) {
        setting.OnEnterPanel(c.shown, 0, nullptr);
        setting.Page(c.next)->OnEnterPanel(0, 0, nullptr); // to see which page is quit
        // The current page is changed first and quit afterwards, so the parent receives the quit
        // and the sub-page that was shown stays active.
        setting.OnQuitPanel(0, 0, nullptr);
        EXPECT_EQ(setting.GetCurPage(), c.next) << c.shown;
        EXPECT_FALSE(setting.Page(c.next)->IsActive()) << c.shown;
        if (c.next != c.shown) {
            EXPECT_TRUE(setting.Page(c.shown)->IsActive()) << "only the parent page is quit: " << c.shown;
        }
        // Quits the shown page by hand, so that it is inactive before the next entry is checked.
        setting.Page(c.shown)->OnQuitPanel(0, 0, nullptr);
        // Parameter 0 names no page, so this entry opens the one that leaving has set.
        setting.OnEnterPanel(0, 0, nullptr);
        EXPECT_TRUE(setting.Page(c.next)->IsActive()) << c.shown;
        setting.OnQuitPanel(0, 0, nullptr);
    }
}

TEST_F(SettingsScreenTest, TheNotifyThunkLogsAndIgnoresAMissingContextAndGesture52GoesHome) {
    Create();
    // With a null context the call is still logged, but no page request follows; the same
    // notification with a context posts one.
    W::OnNotify(W::IDC_SETTING_BTN_HOME, 1, 7, 0, nullptr);
    EXPECT_TRUE(Logged("APP:MSG:GUI:Settings: [CPanelSettingWrapper::OnNotify]: id:1000,msg:1,para:7\r\n"));
    EXPECT_TRUE(TakePages().empty());
    W::OnNotify(W::IDC_SETTING_BTN_HOME, 1, 0, 0, &setting);
    ASSERT_EQ(TakePages().size(), 1u);
    // A menu notification without its row's value, or of another kind, changes nothing.
    W::OnNotify(W::IDC_SETTING_LIST_MENU, 1, 2, 0, &setting);
    // The menu passes the address of the row's value, here a page number, so the variable must
    // live until the calls are done.
    const int32_t page = W::kPageDisplay;
    // Kind 5 is ignored although the value is valid; kind 6 below, the accessory tap, changes the
    // page.
    W::OnNotify(W::IDC_SETTING_LIST_MENU, 5, 2, reinterpret_cast<LPARAM>(&page), &setting);
    EXPECT_EQ(setting.GetCurPage(), W::kPageGeneral);
    W::OnNotify(W::IDC_SETTING_LIST_MENU, 6, 2, reinterpret_cast<LPARAM>(&page), &setting);
    EXPECT_EQ(setting.GetCurPage(), W::kPageDisplay);
    EXPECT_EQ(setting.GetMenu().GetCurSel(), 2) << "an accessory tap selects its row first";
    setting.OnGestureMsg(51, 0);
    EXPECT_TRUE(TakePages().empty());
    setting.OnGestureMsg(52, 0);
    const std::vector<PostedPage> pages = TakePages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].idClass, 1);
    // The gesture asks for the same page class as the Home button, but with animation type 3
    // instead of 1.
    EXPECT_EQ(pages[0].animationType, 3);
    // False reports that the container did not use the key.
    EXPECT_FALSE(setting.OnKey(0x33, 1));
    setting.OnDeviceRemovedReady(u"\\USB Disk");
    EXPECT_TRUE(Logged("APP:MSG:GUI:SETTINGS: [CPanelSettingWrapper::OnDeviceRemovedReady].\r\n"));
    setting.OnResumeMainUI(0, 0);
    EXPECT_TRUE(Logged("APP:MSG:CPanelSettingWrapper::OnResumeMainUI\r\n"));
}

TEST_F(SettingsScreenTest, SomeLanguagesTakeSmallerRowCaptions) {
    struct Case {
        int language;
        // The expected caption sizes of rows 0, 2 and 5. The usual size is 18; language 11, for
        // example, takes 16 for the general row and 12 for the about row.
        int general, display, about;
    } cases[] = {
        {0, 18, 18, 18}, {11, 16, 18, 12}, {5, 17, 17, 18}, {9, 18, 17, 18}, {6, 18, 18, 17},
    };
    for (const Case& c : cases) {
        // The language is stored before the container is initialised, because the sizes are read
        // right after that, without any entry.
        config.GetData().idLanguage = c.language;
        W setting;
        setting.Initialize(W::kPanelId, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(CaptionSize(setting, 0), c.general) << c.language;
        EXPECT_EQ(CaptionSize(setting, 2), c.display) << c.language;
        EXPECT_EQ(CaptionSize(setting, kAboutRow), c.about) << c.language;
        EXPECT_EQ(CaptionSize(setting, kAudioRow), 18) << c.language;
    }
}

TEST_F(SettingsScreenTest, EveryPageStandsRightOfTheMenu) {
    Create();
    for (SettingsPageId id = 0; id <= 30; ++id) {
        // Page gives null for a number without a page, so the gaps in the range are skipped here
        // and checked by name below.
        if (CPanelGL* page = setting.Page(id)) {
            EXPECT_EQ(page->GetPosX(), 93.0f) << id;
            // A page's own id equals its number in the container.
            EXPECT_EQ(page->GetID(), id);
            EXPECT_EQ(page->GetParentPanel(), &setting) << id;
        }
    }
    for (int id : {7, 10, 12, 18, 24, 26})
        EXPECT_EQ(setting.Page(id), nullptr) << id;
    EXPECT_EQ(setting.GetDABPage().GetParentPanel(), nullptr) << "the DAB page is never initialised";
}

TEST_F(SettingsScreenTest, TheAboutRowComesUpWhenTheMenuIsDraggedUp) {
    Create();
    setting.OnEnterPanel(0, 0, nullptr);
    Settle();
    // Five rows of 80 px fill the 400 px above the Home button; About lies below them.
    TouchPoint pt = {kMenuX, 380};
    setting.OnTouchDown(&pt);
    // The finger moves up 180 px in steps of 10, from 380 to 200. That is more than the list can
    // scroll, so the drag also tests the stop at the end.
    for (pt.y = 370; pt.y >= 200; pt.y -= 10) {
        velmora::Clock::Advance(16);
        setting.OnTouchMove(&pt);
        Frames();
    }
    velmora::Clock::Advance(300); // held still: no fling
    setting.OnTouchUp(&pt);
    // The loop waits for the list to come to rest, but for at most 100 frames of 16 ms, so a list
    // that does not settle fails the test instead of hanging it.
    for (int i = 0; i < 100 && !setting.GetMenu().IsReady(); ++i) {
        velmora::Clock::Advance(16);
        Frames();
    }
    // Six rows of 80 px are 480 px high in a view of 400, so 80 is the furthest offset.
    EXPECT_EQ(setting.GetMenu().GetOffset(), 80) << "the list stops with its last row at the bottom";
    EXPECT_EQ(setting.GetCurPage(), W::kPageGeneral) << "a drag chooses nothing";
    // MenuRowY gives the place of a row in the list at rest, so the scrolled distance is taken off
    // to hit the about row.
    Tap(kMenuX, MenuRowY(kAboutRow) - 80);
    EXPECT_EQ(setting.GetCurPage(), W::kPageAbout);
    EXPECT_EQ(setting.GetMarkerRow(), kAboutRow);
}
