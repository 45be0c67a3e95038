// The iPod browse screen: the device column's order and padding, the category rows, the captions as the
// levels go down and back, the icons of the records, and what its taps send.
#include "gui/ListItemGL.h"
#include "iPodFixture.h"

using namespace ipod_test;

namespace {

using L = CPaneliPodLibrary;

// Calls the browse screen's methods directly and checks its rows, icons and captions and the
// messages, pages and beeps it produces. The tests play the iPod's part themselves: a tap just
// sends a command, and the level and the new rows change when the test calls SetBrowserLevel and
// adds them. Tap imitates what a control reports, and Sent turns the posted messages into pairs of
// wParam and lParam. Those results are used up by reading, so a later check sees what came after
// it.
class iPodLibraryTest : public iPodTest {
protected:
    std::vector<std::u16string> Rows(CListBoxGL& list) {
        std::vector<std::u16string> out;
        // A row without text reads as an empty string, which stays distinct from the single space
        // of a padding row.
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(list.GetItem(i)->GetText() ? list.GetItem(i)->GetText() : u"");
        return out;
    }
    std::vector<std::pair<int, LPARAM>> Sent(UINT message) {
        std::vector<std::pair<int, LPARAM>> out;
        for (const UIMessage& m : Take(message))
            out.emplace_back(static_cast<int>(m.wParam), m.lParam);
        return out;
    }
    void Tap(int idControl, int code, int index) {
        Run(200); // past the beep's 100 ms gap
        int id = 0;
        // For the two lists the handler gets the id of the tapped row as well as its index; for
        // buttons, or an index without a row, the id is 0.
        if (idControl == L::IDC_BROWSE_LIST || idControl == L::IDC_DEVICE_LIST) {
            CListBoxGL& list =
                idControl == L::IDC_BROWSE_LIST ? library.GetBrowseList() : library.GetDeviceList();
            id = list.GetItem(index) ? list.GetItem(index)->GetID() : 0;
        }
        // The id is passed by address and lives in this call, so it is valid just until
        // HandleControlMSG returns.
        library.HandleControlMSG(idControl, code, index, reinterpret_cast<LPARAM>(&id));
    }
    // Fills the list as the iPod's top menu: eight rows, with the row number also used as the
    // category.
    void Menu() {
        library.GetBrowseList().DeleteAllItems();
        for (int row = 0; row < 8; ++row)
            library.AddCategoryRow(row, row);
    }
};

using Pairs = std::vector<std::pair<int, LPARAM>>;

} // namespace

TEST_F(iPodLibraryTest, TheDeviceColumnListsWhatIsThereInItsOrderPaddedToFour) {
    EXPECT_EQ(Rows(library.GetDeviceList()), (std::vector<std::u16string>{u" ", u" ", u" ", u" "}));
    library.AttachGuiObject(6, 1);
    library.AttachGuiObject(14, 1);
    // The iPod (6) was attached first and still stands below USB (14): the column has its own
    // order, and spaces fill it up to four rows.
    EXPECT_EQ(Rows(library.GetDeviceList()), (std::vector<std::u16string>{u"USB", u"iPod", u" ", u" "}));
    EXPECT_EQ(library.GetDeviceList().GetSelectedItemId(), 6);
    for (int source : {11, 9, 8})
        library.AttachGuiObject(source, 1);
    // By id the rows are now 9, 8, 14, 11, 6. Five devices need no padding.
    EXPECT_EQ(Rows(library.GetDeviceList()),
              (std::vector<std::u16string>{u"SD", u"USB", u"USB", u"Bluetooth", u"iPod"}));
    EXPECT_EQ(library.GetDeviceList().GetIndexById(14), 2);
    // The selection follows the device, not the index: the iPod has moved from row 1 to row 4.
    EXPECT_EQ(library.GetDeviceList().GetSelectedItemId(), 6);
    library.AttachGuiObject(23, 1); // beyond the table
    library.AttachGuiObject(16, 1); // not a device of this column
    EXPECT_EQ(library.GetDeviceList().GetItemCount(), 5);
}

TEST_F(iPodLibraryTest, CategoryRowsAndTheirIcons) {
    Menu();
    library.AddCategoryRow(8, 8); // no such category
    EXPECT_EQ(Rows(library.GetBrowseList()),
              (std::vector<std::u16string>{u"Playlists", u"Artists", u"Albums", u"Genres", u"Tracks",
                                           u"Composers", u"Audiobooks", u"Podcasts"}));
    // Composers share the artist icon, and audiobooks and podcasts the track icon.
    const int icons[] = {L::kIconPlaylist, L::kIconArtist, L::kIconAlbum, L::kIconGenre,
                         L::kIconTrack,    L::kIconArtist, L::kIconTrack, L::kIconTrack};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(library.RowIcon(i), icons[i]) << i;
        EXPECT_EQ(library.GetBrowseList().GetItem(i)->GetID(), i);
    }
}

// Down: the tapped row names the level it leads to; back: the name of the row that led there, and at
// the menu the iPod's.
TEST_F(iPodLibraryTest, CaptionsDownAndBack) {
    EXPECT_EQ(std::u16string(library.GetCaption()), u"iPod");
    library.SetBrowserLevel(1);
    Menu();
    Tap(L::IDC_BROWSE_LIST, 1, 1);
    // The pair is the command 1 with the index of the tapped row.
    EXPECT_EQ(Sent(WM_MSG_IPOD_COMMAND), (Pairs{{1, 1}}));
    EXPECT_EQ(TakeBeeps(), 1u);
    EXPECT_EQ(std::u16string(library.GetLevelName(1)), u"Artists");
    // The caption changes with the tap itself, before the new level is set; reaching level 2 then
    // leaves it as it is.
    EXPECT_EQ(std::u16string(library.GetCaption()), u"Artists");
    library.SetBrowserLevel(2);
    EXPECT_EQ(std::u16string(library.GetCaption()), u"Artists");
    library.GetBrowseList().DeleteAllItems();
    library.AddRecordRow(0, "The Velmoras");
    // The bytes C3 89 are UTF-8 for U+00C9: record names come in as UTF-8 and are shown as UTF-16.
    library.AddRecordRow(1, "\xC3\x89lan");
    EXPECT_EQ(library.RowIcon(0), L::kIconArtist);
    EXPECT_EQ(std::u16string(library.GetBrowseList().GetItem(1)->GetText()), u"\u00C9lan");
    // Code 4 on a browse row works like code 1: it sends the command and sets the caption.
    Tap(L::IDC_BROWSE_LIST, 4, 0);
    EXPECT_EQ(Sent(WM_MSG_IPOD_COMMAND), (Pairs{{1, 0}}));
    EXPECT_EQ(std::u16string(library.GetCaption()), u"The Velmoras");
    library.SetBrowserLevel(3);
    library.GetBrowseList().DeleteAllItems();
    library.AddRecordRow(0, "Open Road");
    EXPECT_EQ(library.RowIcon(0), L::kIconTrack); // level 3: the track icon whatever the caption
    library.SetBrowserLevel(2);
    // Going back uses the name stored when the row on level 1 was tapped, not the latest caption,
    // "The Velmoras".
    EXPECT_EQ(std::u16string(library.GetCaption()), u"Artists");
    library.SetBrowserLevel(1);
    EXPECT_EQ(std::u16string(library.GetCaption()), u"iPod");
    library.SetBrowserLevel(-1);
    EXPECT_EQ(library.GetBrowserLevel(), -1);
    EXPECT_EQ(std::u16string(library.GetCaption()), u"iPod");
}

TEST_F(iPodLibraryTest, RecordIconsAtLevelTwoFollowTheCategory) {
    // The row tapped in the menu and the icon its records must get on level 2. Row 1, the artists,
    // is checked in CaptionsDownAndBack.
    const struct {
        int row, icon;
    } rows[] = {{0, L::kIconPlaylist}, {2, L::kIconAlbum}, {3, L::kIconGenre},
                {5, L::kIconArtist},   {4, L::kIconTrack}, {6, L::kIconTrack}};
    for (const auto& r : rows) {
        // Back to the menu for each case, since the tap has to happen on level 1 to choose the
        // category.
        library.SetBrowserLevel(1);
        Menu();
        Tap(L::IDC_BROWSE_LIST, 1, r.row);
        library.SetBrowserLevel(2);
        library.GetBrowseList().DeleteAllItems();
        library.AddRecordRow(0, "x");
        EXPECT_EQ(library.RowIcon(0), r.icon) << r.row;
    }
}

TEST_F(iPodLibraryTest, APlayableRowOpensTheNowPlayingPage) {
    library.SetBrowserLevel(3);
    // With TRUE the rows can be played, so a tap opens a page as well as sending the command.
    library.SetRecordCount(2, TRUE);
    library.AddRecordRow(0, "Track");
    // A copy of the text, so the comparison below does not depend on the panel's own buffer.
    const std::u16string before = library.GetCaption();
    Tap(L::IDC_BROWSE_LIST, 1, 0);
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x30d0000}));
    EXPECT_EQ(Sent(WM_MSG_IPOD_COMMAND), (Pairs{{1, 0}}));
    // A playable row leads to no deeper level, so its name does not become the caption.
    EXPECT_EQ(std::u16string(library.GetCaption()), before);
    Tap(L::IDC_BROWSE_LIST, 5, 0); // a release after scrolling: nothing, no beep
    EXPECT_TRUE(Sent(WM_MSG_IPOD_COMMAND).empty());
    // One beep for the two taps: the first gave it, the second was silent.
    EXPECT_EQ(TakeBeeps(), 1u);
}

TEST_F(iPodLibraryTest, DeviceRows) {
    for (int source : {6, 8, 11})
        library.AttachGuiObject(source, 1);
    // USB, Bluetooth, iPod.
    Tap(L::IDC_DEVICE_LIST, 1, 1);
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x3040002}));
    // The lParam is the source id of the row, not its index: row 1 is Bluetooth, 11.
    EXPECT_EQ(Sent(WM_MSG_MEDIA_COMMAND), (Pairs{{2, 11}}));
    Tap(L::IDC_DEVICE_LIST, 1, 0);
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x3020000}));
    EXPECT_EQ(Sent(WM_MSG_MEDIA_COMMAND), (Pairs{{2, 8}}));
    // Row 2 is the iPod, whose screen this already is: the tap beeps and is logged but opens no
    // page and sends no command.
    Tap(L::IDC_DEVICE_LIST, 4, 2);
    EXPECT_TRUE(TakePages().empty());
    EXPECT_TRUE(Sent(WM_MSG_MEDIA_COMMAND).empty());
    EXPECT_EQ(TakeBeeps(), 3u);
    EXPECT_TRUE(Logged("###ipod list select device:6"));
}

TEST_F(iPodLibraryTest, ReturnHomeAndPlaying) {
    library.SetBrowserLevel(1);
    Tap(L::IDC_RETURN, 1, 0);
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x30d0000})); // at the menu: the now-playing page
    library.SetBrowserLevel(2);
    Tap(L::IDC_RETURN, 1, 0);
    // Below the menu, return asks the iPod to go up with command 4 and opens no page.
    EXPECT_EQ(Sent(WM_MSG_IPOD_COMMAND), (Pairs{{4, 0}}));
    EXPECT_TRUE(TakePages().empty());
    Tap(L::IDC_PLAYING, 1, 0);
    Tap(L::IDC_HOME, 1, 0);
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x30d0000, 0x101ffff}));
    // One for each of the four button taps: return twice, playing and home.
    EXPECT_EQ(TakeBeeps(), 4u);
    library.OnGestureMsg(52, 0);
    library.OnGestureMsg(60, 0);
    // The two gestures open one page between them.
    EXPECT_EQ(TakePages(), (std::vector<DWORD>{0x3030000}));
}

TEST_F(iPodLibraryTest, EnteringSelectsTheiPodRow) {
    library.AttachGuiObject(8, 1);
    library.AttachGuiObject(6, 1);
    // The selection is first moved to row 0, the USB device, so the check passes only if entering
    // the panel brings it back to the iPod.
    library.GetDeviceList().SelectItem(0, 0, FALSE);
    library.OnEnterPanel(0, 0, nullptr);
    EXPECT_EQ(library.GetDeviceList().GetSelectedItemId(), 6);
}
