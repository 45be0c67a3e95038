// The library screen's device column and top buttons: the device list in its order padded to four,
// the marks, the tabs and the view switch, the buttons' commands, pages and beeps, the Image tab's
// Russian caption.
#include "gui/ListItemGL.h"
#include "MediaLibraryScreenFixture.h"

namespace {

// Reads the ids from top to bottom, padding rows included as 0, so one comparison checks the
// order, the number of blank rows and the total length.
std::vector<int> RowIds(CListBoxGL& list) {
    std::vector<int> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out.push_back(list.GetItem(i)->GetID());
    return out;
}

} // namespace

TEST_F(LibraryScreenTest, DevicesAreListedInTheirOrderAndPaddedWithBlankRowsToFour) {
    // The sources are made available in another order than the rows come out: 6, 11, 8 gives 8,
    // 11, 6 and one blank row. The order therefore belongs to the list and not to the arrival.
    // Four is a minimum and no limit: the last case shows five devices and no padding.
    const struct {
        std::vector<int> present;
        std::vector<int> ids;
        std::vector<std::u16string> captions;
    } cases[] = {
        {{}, {0, 0, 0, 0}, {u" ", u" ", u" ", u" "}},
        {{14}, {14, 0, 0, 0}, {u"USB", u" ", u" ", u" "}},
        {{6, 11, 8}, {8, 11, 6, 0}, {u"USB", u"Bluetooth", u"iPod", u" "}},
        {{6, 11, 14, 8, 9}, {9, 8, 14, 11, 6}, {u"SD", u"USB", u"USB", u"Bluetooth", u"iPod"}},
    };
    for (const auto& c : cases) {
        // One library serves all the cases, so the five sources are withdrawn first; otherwise the
        // devices of the case before would still stand in the list.
        for (int source : {6, 8, 9, 11, 14})
            library->SetSourceAvailable(source, 0);
        for (int source : c.present)
            library->SetSourceAvailable(source, 1);
        CListBoxGL& devices = library->GetDeviceList();
        EXPECT_EQ(RowIds(devices), c.ids) << c.present.size();
        EXPECT_EQ(Captions(devices), c.captions) << c.present.size();
        // Id 0 marks a padding row, and it must refuse clicks while the real devices take them.
        for (int i = 0; i < devices.GetItemCount(); ++i)
            EXPECT_EQ(devices.GetItem(i)->IsClickable(), devices.GetItem(i)->GetID() != 0) << i;
    }
}

TEST_F(LibraryScreenTest, BlankRowsAndTheCurrentDeviceTakeNoTapAndGiveNoBeep) {
    // Bluetooth is the sole device here, so it takes row 0 and the rows below it are padding. The
    // three taps thus cover the current device and two blank rows.
    library->SetSourceAvailable(11, 1);
    library->SelectMediaType(11);
    Frames(2);
    Tap(kColumnX, RowY(0)); // Bluetooth, the current device
    Tap(kColumnX, RowY(1));
    Tap(kColumnX, RowY(2));
    EXPECT_TRUE(TakeCommands().empty());
    EXPECT_EQ(TakeBeeps(), 0u);
    // Another device: the marks follow at once, the controller is asked, one beep.
    library->SetSourceAvailable(9, 1);
    Tap(kColumnX, RowY(0)); // SD, above Bluetooth now
    // The tap sends command 2 with the row's device id, 9, and not its row number, 0.
    EXPECT_EQ(TakeCommands(), (Commands{{2, 9}}));
    EXPECT_EQ(TakeBeeps(), 1u);
    CListBoxGL& devices = library->GetDeviceList();
    // SD came in above Bluetooth, so row 0 is the new choice and row 1 the old one. Both marks are
    // checked before any answer from the controller: the tap itself moves them.
    EXPECT_EQ(devices.GetItem(0)->GetShownRightIcon()->GetImageId(), 83) << "the chosen device's mark";
    EXPECT_EQ(devices.GetItem(1)->GetShownRightIcon()->GetImageId(), 9005) << "the old device's mark";
}

TEST_F(LibraryScreenTest, SelectingADeviceMovesTheMarkAndTheSelection) {
    // The rows become 9, 8, 14, so device 9 is row 0 and device 14 row 2; the marks below are
    // looked up by those rows.
    for (int source : {8, 9, 14})
        library->SetSourceAvailable(source, 1);
    library->SelectMediaType(9);
    CListBoxGL& devices = library->GetDeviceList();
    EXPECT_EQ(devices.GetSelectedItemId(), 9);
    library->SelectMediaType(14);
    EXPECT_EQ(devices.GetSelectedItemId(), 14);
    EXPECT_EQ(devices.GetItem(0)->GetShownRightIcon()->GetImageId(), 9005);
    EXPECT_EQ(devices.GetItem(2)->GetShownRightIcon()->GetImageId(), 83);
    // The availability changing rebuilds the rows with the marks where they belong.
    library->SetSourceAvailable(8, 0);
    // Taking 8 away moves 14 from row 2 up to row 1. Selection and mark must follow the device id,
    // since a kept row number would now point at a blank row.
    EXPECT_EQ(RowIds(devices), (std::vector<int>{9, 14, 0, 0}));
    EXPECT_EQ(devices.GetSelectedItemId(), 14);
    EXPECT_EQ(devices.GetItem(1)->GetShownRightIcon()->GetImageId(), 83);
}

TEST_F(LibraryScreenTest, TheCategoryTabIsSelectedAndTheViewSwitchShowsTheView) {
    Select(8);
    EXPECT_EQ(library->GetButton(L::IDC_MUSIC).GetStatus(), CButtonGL::kSelected);
    EXPECT_EQ(library->GetButton(L::IDC_VIDEO).GetStatus(), CButtonGL::kNormal);
    EXPECT_EQ(std::u16string(library->GetButton(L::IDC_VIEW).GetCaption()), u"Tracks");
    library->SetMediaCategory(2);
    EXPECT_EQ(library->GetButton(L::IDC_MUSIC).GetStatus(), CButtonGL::kNormal);
    EXPECT_EQ(library->GetButton(L::IDC_VIDEO).GetStatus(), CButtonGL::kSelected);
    // The switch toggles: the first press goes from view 0 to 1, the second back to 0. Each press
    // also writes the view to the configuration.
    library->HandleControlMSG(L::IDC_VIEW, 1, 0, 0);
    EXPECT_EQ(library->GetViewMode(), 1);
    EXPECT_EQ(config.GetData().idMediaLibraryType, 1u) << "the view is kept for the next start";
    EXPECT_EQ(std::u16string(library->GetButton(L::IDC_VIEW).GetCaption()), u"Folders");
    // Two presses at the same moment would fall within the beep's minimum gap; 200 ms apart they
    // give the two beeps counted at the end.
    velmora::Clock::Advance(200);
    library->HandleControlMSG(L::IDC_VIEW, 1, 0, 0);
    EXPECT_EQ(library->GetViewMode(), 0);
    EXPECT_EQ(config.GetData().idMediaLibraryType, 0u);
    EXPECT_EQ(TakeBeeps(), 2u);
}

TEST_F(LibraryScreenTest, TopButtonsAreUsableOnlyOnAStorageDeviceAndVideoOnlyWhileAllowed) {
    // Bluetooth has no files to browse, so all five top buttons are off and the empty list says so
    // in its own words, different from those for a drive without playable files.
    library->SetSourceAvailable(11, 1);
    library->SelectMediaType(11);
    for (int id : {L::IDC_MUSIC, L::IDC_VIDEO, L::IDC_IMAGE, L::IDC_VIEW, L::IDC_SEARCH})
        EXPECT_FALSE(library->GetButton(id).IsEnabled()) << id;
    EXPECT_EQ(std::u16string(library->GetEmptyLabel().GetCaption()), u"No Items");
    // The ban is set while Bluetooth is still selected and must outlast the change to drive 8,
    // which enables the other four buttons.
    library->SetVideoAllowed(FALSE);
    Select(8);
    EXPECT_EQ(std::u16string(library->GetEmptyLabel().GetCaption()), u"No Supported File Found");
    for (int id : {L::IDC_MUSIC, L::IDC_IMAGE, L::IDC_VIEW, L::IDC_SEARCH})
        EXPECT_TRUE(library->GetButton(id).IsEnabled()) << id;
    EXPECT_FALSE(library->GetButton(L::IDC_VIDEO).IsEnabled());
}

TEST_F(LibraryScreenTest, ButtonsSendTheirCommandsAndPagesWithABeep) {
    ScanDrive({"a.mp3"});
    // The scan leaves commands and pages of its own behind; they are dropped so that the first tap
    // is compared with its own result alone.
    TakeCommands();
    TakePages();
    // Music and Video send a command with their category and open no page; the other three open a
    // page and send no command.
    const struct {
        int x, y;
        Commands commands;
        std::vector<DWORD> pages;
    } taps[] = {
        {TopX(0), kTopY, {{1, 1}}, {}},   // Music
        {TopX(1), kTopY, {{1, 2}}, {}},   // Video
        {TopX(2), kTopY, {}, {0x110001}}, // Image: the picture browser
        {kColumnX, 40, {}, {0x3020000}},  // Playing: the now-playing screen
        {kColumnX, 440, {}, {0x101ffff}}, // Home
    };
    for (const auto& t : taps) {
        Tap(t.x, t.y);
        EXPECT_EQ(TakeCommands(), t.commands) << t.x << "," << t.y;
        EXPECT_EQ(TakePages(), t.pages) << t.x << "," << t.y;
        EXPECT_EQ(TakeBeeps(), 1u) << t.x << "," << t.y;
    }
    // With Bluetooth audio chosen, Playing opens the Bluetooth music screen.
    library->SetSourceAvailable(11, 1);
    // The Playing button looks at the selected source when it is tapped: the same spot opened
    // 0x3020000 while the drive was selected.
    library->SelectMediaType(11);
    Tap(kColumnX, 40);
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x3040002}));
}

TEST_F(LibraryScreenTest, TheImageTabReadsKartaInRussian) {
    const struct {
        DWORD language;
        std::u16string caption;
    } cases[] = {{0, u"Image"}, {11, u"карта"}, {17, u"Image"}};
    for (const auto& c : cases) {
        // The language is set before the panel is built, and a new panel is made for each case,
        // because the caption is checked as Initialize leaves it.
        config.GetData().idLanguage = c.language;
        CPanelMediaLibrary panel;
        panel.Initialize(0x20001, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(std::u16string(panel.GetButton(L::IDC_IMAGE).GetCaption()), c.caption) << c.language;
    }
}
