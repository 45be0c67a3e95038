// The picture browser with its controller and viewer: which files it lists, the device list and its
// automatic choice, a removal, the folder walk for the viewer, the search, the row taps, and a scan that
// a new choice, a removal or the panel's end cuts short.
#include "media/MediaFileType.h"
#include "PictureFixture.h"

namespace {

using L = CPanelImageLibrary;

// Most of these tests go the same way: files are laid down, a device is reported present, its scan
// is waited for, and then the browser's lists are read by id, caption or path. The scan runs
// beside the test, so a list is compared after FinishScan or Insert, or the test deliberately acts
// while the scan is still running.
class BrowserTest : public PictureTest {
protected:
    // The ids in row order. A blank padding row reads as 0, so one comparison covers the order and
    // the padding.
    std::vector<int> DeviceRows() {
        std::vector<int> out;
        for (int i = 0; i < library->GetDeviceList().GetItemCount(); ++i)
            out.push_back(library->GetDeviceList().GetItem(i)->GetID());
        return out;
    }
    // Waits until the running scan has walked its device and begun its closing pause.
    bool AtClosingPause(int pauses) {
        // The count goes on over all scans of one panel, so the caller adds the scans already
        // finished: 2 means the second scan's pause, and a new panel starts again at 1.
        return PumpUntil([&] { return library->GetScanPauses() >= pauses; });
    }
};

} // namespace

// What follows the last dot must match whole: "a.jpg.txt" fails on txt, "a.jpgx" is no longer jpg,
// and "jpg" has no dot at all. The four letters of "jpeg" are refused too.
TEST(PictureFileType, OnlyBmpGifJpgAndPngAnyCase) {
    const struct {
        const WCHAR* name;
        BOOL picture;
    } cases[] = {
        {u"IMG.JPG", TRUE},   {u"logo.Png", TRUE},    {u"a.bmp", TRUE},      {u"a.GIF", TRUE},
        {u"scan.tif", FALSE}, {u"photo.jpeg", FALSE}, {u"a.jpg.txt", FALSE}, {u"jpg", FALSE},
        {u"a.", FALSE},       {u"a.jpgx", FALSE},     {nullptr, FALSE},
    };
    // gtest builds the message only when a check fails, so the null name of the last row is not
    // converted on a pass.
    for (const auto& c : cases)
        EXPECT_EQ(L::IsPictureFile(c.name), c.picture) << velmora::Utf16ToUtf8(c.name);
}

TEST_F(BrowserTest, TheScanListsThePicturesOfTheCardInOrder) {
    for (const char* name : {"IMG.JPG", "logo.Png", "b/banana.gif"})
        Picture(std::string("MEDIA CARD/") + name);
    // None of these may be listed: three have other extensions, and .hidden.png has the right one
    // but starts with a dot.
    for (const char* name : {"scan.tif", "photo.jpeg", ".hidden.png", "song.mp3"})
        File(std::string("MEDIA CARD/") + name);
    Insert(9);
    EXPECT_EQ(library->GetCurDevice(), 9);
    EXPECT_EQ(wrapper.GetCurDevice(), 9) << "the controller is told";
    EXPECT_EQ(Paths(library->GetPictureList()),
              (std::vector<std::u16string>{u"\\MEDIA CARD\\b\\banana.gif", u"\\MEDIA CARD\\IMG.JPG",
                                           u"\\MEDIA CARD\\logo.Png"}));
    EXPECT_EQ(Captions(library->GetFolderList()),
              (std::vector<std::u16string>{u"b", u"IMG.JPG", u"logo.Png"}));
    // Both counts are for the shown folder's own level: b is the one folder, and banana.gif inside
    // it is not among the two pictures.
    EXPECT_EQ(library->GetFolderDirs(), 1);
    EXPECT_EQ(library->GetFolderPictures(), 2);
    EXPECT_TRUE(Logged("MSG:[CPanelImageLibrary::SelectDevice]: 9"));
}

// SD, USB, second USB in that order, padded with blank rows to four; the first present is chosen by
// itself, and again after the current one went.
TEST_F(BrowserTest, TheDeviceListAndTheAutomaticChoice) {
    EXPECT_EQ(DeviceRows(), (std::vector<int>{0, 0, 0, 0}));
    library->SetSourceAvailable(14, 1);
    FinishScan();
    EXPECT_EQ(library->GetCurDevice(), 14) << "only the second USB drive";
    library->SetSourceAvailable(8, 1);
    library->SetSourceAvailable(9, 1);
    EXPECT_EQ(DeviceRows(), (std::vector<int>{9, 8, 14, 0}));
    EXPECT_EQ(library->GetCurDevice(), 14) << "a current device stays";
    // Checked by id, since rows shift as devices come: 14 is in the third row now that 9 and 8
    // stand before it.
    EXPECT_EQ(library->GetDeviceList().GetSelectedItemId(), 14);
    EXPECT_FALSE(library->GetDeviceList().GetItem(3)->IsClickable());
    // The current device goes while 9 and 8 are both present, so the choice falls on 9, the first
    // in list order.
    library->SetSourceAvailable(14, 0);
    FinishScan();
    EXPECT_EQ(library->GetCurDevice(), 9);
    EXPECT_EQ(DeviceRows(), (std::vector<int>{9, 8, 0, 0}));
    // Ids other than the three listed devices add no row, even when reported present.
    library->SetSourceAvailable(30, 1);
    library->SetSourceAvailable(-1, 1);
    EXPECT_EQ(DeviceRows(), (std::vector<int>{9, 8, 0, 0}));
}

// Removing the drive whose pictures are shown returns to the browser, empties the list and picks the next
// drive at the next availability report; another drive's removal leaves them.
TEST_F(BrowserTest, RemovingTheShownDriveEmptiesTheListUntilTheNextReport) {
    Picture("USB Disk/a.png");
    Picture("MEDIA CARD/c.png");
    // The USB drive is reported first and so becomes current. The card inserted afterwards does
    // not take over, which makes its removal below that of another drive.
    library->SetSourceAvailable(8, 1);
    FinishScan();
    Insert(9);
    ASSERT_EQ(library->GetCurDevice(), 8);
    // The viewer's own page. Stopping the slide show asks for the browser page only while the
    // viewer is the current panel, and the page request checked below depends on that.
    config.GetData().idCurPanel = 0x110000;
    viewer->HandleControlMSG(CPanelImageMain::IDC_PLAY, 1, 0, 0);
    s_messages.clear();
    // The drive's name is matched in either case, and its number is not the device id: DSK2 is
    // device 8, while dsk9 is device 9.
    wrapper.OnDeviceRemovedReady(u"dsk9:");
    EXPECT_TRUE(viewer->IsImagePlaying()) << "the SD card's removal leaves the USB pictures alone";
    EXPECT_EQ(Paths(library->GetPictureList()), std::vector<std::u16string>{u"\\USB Disk\\a.png"});
    wrapper.OnDeviceRemovedReady(u"DSK2:");
    EXPECT_FALSE(viewer->IsImagePlaying());
    EXPECT_TRUE(Paths(library->GetPictureList()).empty());
    EXPECT_EQ(TakePages(), std::vector<DWORD>{0x110001u | (1u << 24)});
    std::vector<std::pair<WPARAM, LPARAM>> posted;
    for (const UIMessage& m : Take(WM_MSG_AVAILABLE_SOURCE_CHANGED))
        posted.emplace_back(m.wParam, m.lParam);
    // Both removals post a change to "not available", in order, including the one whose pictures
    // were not shown.
    EXPECT_EQ(posted, (std::vector<std::pair<WPARAM, LPARAM>>{{9, 0}, {8, 0}}));
    // The test window only records the posted message, so the test makes the report itself. Device
    // 9 can still be chosen here although its removal was announced above: it counts as present
    // until its own report further down.
    wrapper.AttachGuiObject(8, 0);
    EXPECT_EQ(library->GetCurDevice(), 9) << "the next drive at the next report";
    // The folder list is already filled by the choice, before the new scan has been waited for.
    EXPECT_EQ(Captions(library->GetFolderList()), std::vector<std::u16string>{u"c.png"});
    FinishScan();
    EXPECT_EQ(Paths(library->GetPictureList()), std::vector<std::u16string>{u"\\MEDIA CARD\\c.png"});
    wrapper.AttachGuiObject(9, 0);
    EXPECT_EQ(library->GetCurDevice(), 0);
    EXPECT_TRUE(Captions(library->GetFolderList()).empty()) << "no folder of a drive gone";
    // A drive name that is not known, or none at all, posts nothing.
    wrapper.OnDeviceRemovedReady(u"DSK7:");
    wrapper.OnDeviceRemovedReady(nullptr);
    EXPECT_TRUE(Take(WM_MSG_AVAILABLE_SOURCE_CHANGED).empty());
}

TEST_F(BrowserTest, ControllerCommandsTakeTheirPictureFromTheBrowser) {
    // With an empty list the viewer ends up with the same texts as after ShowImage(nullptr): the
    // error as title and an empty info line.
    EXPECT_EQ(wrapper.OnImagePlayerCommand(4, 3), 0) << "no pictures";
    EXPECT_EQ(std::u16string(viewer->GetTitle()), u"Invalid Media file");
    EXPECT_EQ(std::u16string(viewer->GetInfo()), u"");
    const std::u16string a = Picture("MEDIA CARD/a.png"), b = Picture("MEDIA CARD/b.png");
    Insert(9);
    // The rows run in order on one viewer, each starting from the picture the row before left.
    // Command 7 takes an index into the list, so 1 shows b.png; then 4 with 3 steps on and wraps
    // to a.png, and 4 with 4 steps back and wraps to b.png. Index 2 is past the end of two
    // pictures and replaces the title, whereas a null path for command 3 leaves it alone.
    const struct {
        WPARAM command;
        LPARAM parameter;
        LRESULT result;
        const char16_t* shown;
    } cases[] = {
        {7, 1, 1, u"b.png"},
        {4, 3, 1, u"a.png"},
        {4, 4, 1, u"b.png"},
        {4, 5, 0, u"b.png"},
        {7, 2, 0, u"Invalid Media file"},
        {3, reinterpret_cast<LPARAM>(a.c_str()), 1, u"a.png"},
        {3, 0, 0, u"a.png"},
        {9, 1, 0, u"a.png"},
        {2, 14, 1, u"a.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrapper.OnImagePlayerCommand(c.command, c.parameter), c.result)
            << c.command << " " << c.parameter;
        EXPECT_EQ(std::u16string(viewer->GetTitle()), c.shown) << c.command << " " << c.parameter;
    }
    EXPECT_EQ(wrapper.GetCurDevice(), 14);
    // A controller that was given no panels answers 0, both for a path and for an index.
    CPanelImageWrapper unlinked;
    EXPECT_EQ(unlinked.OnImagePlayerCommand(3, reinterpret_cast<LPARAM>(a.c_str())), 0);
    EXPECT_EQ(unlinked.OnImagePlayerCommand(7, 0), 0);
}

// In folder view the viewer walks the folder's pictures, wrapping; the other views the picture list.
TEST_F(BrowserTest, TheViewerWalksTheFolderOrThePictureList) {
    for (const char* name : {"p1.png", "p2.png", "p3.png", "p4.png", "sub/s.png"})
        Picture(std::string("MEDIA CARD/") + name);
    Insert(9);
    library->HandleControlMSG(L::IDC_VIEW, 1, 0, 0);
    ASSERT_EQ(library->GetViewMode(), 1);
    ASSERT_EQ(Captions(library->GetFolderList()),
              (std::vector<std::u16string>{u"sub", u"p1.png", u"p2.png", u"p3.png", u"p4.png"}));
    // Rows count the folders too: sub is row 0, so row 3 is p3.png.
    library->GetFolderList().SelectItem(3, 0, FALSE);
    library->HandleControlMSG(L::IDC_FOLDER_LIST, 1, 3, 0);
    EXPECT_EQ(std::u16string(viewer->GetTitle()), u"p3.png");
    EXPECT_EQ(TakePages(), std::vector<DWORD>{0x110000u | (1u << 24)});
    std::vector<std::u16string> shown;
    for (int i = 0; i < 3; ++i) {
        viewer->HandleControlMSG(CPanelImageMain::IDC_NEXT, 1, 0, 0);
        // The button does not ask for the picture at once but a moment later on the manual clock,
        // so without this step the title would still be the old one.
        Run(10);
        shown.push_back(viewer->GetTitle());
    }
    viewer->HandleControlMSG(CPanelImageMain::IDC_PREV, 1, 0, 0);
    Run(10);
    shown.push_back(viewer->GetTitle());
    // From p3.png three steps forward give p4, p1 and p2, passing over the folder row at the wrap,
    // and one step back gives p1.
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"p4.png", u"p1.png", u"p2.png", u"p1.png"}));
    library->HandleControlMSG(L::IDC_VIEW, 1, 0, 0);
    library->HandleControlMSG(L::IDC_PICTURE_LIST, 1, 1, 0);
    EXPECT_EQ(std::u16string(viewer->GetTitle()), u"p2.png");
    viewer->HandleControlMSG(CPanelImageMain::IDC_PLAY, 1, 0, 0);
    shown.clear();
    for (int i = 0; i < 6; ++i) {
        Run(CPanelImageMain::kSlideShowMs);
        shown.push_back(viewer->GetTitle());
    }
    // Six steps over five pictures, to cross the end. The picture list is in path order, so
    // sub/s.png comes after p4.png, although its folder stands first in folder view.
    EXPECT_EQ(shown,
              (std::vector<std::u16string>{u"p3.png", u"p4.png", u"s.png", u"p1.png", u"p2.png", u"p3.png"}))
        << "the slide show wraps from the last picture to the first";
}

TEST_F(BrowserTest, FoldersOpenAndGoUpAndALongPathIsNotCut) {
    Picture("USB Disk/a/b/deep.png");
    // "\USB Disk\a\" has 12 characters; with 245 more and a closing backslash that makes 258,
    // which leaves two of the 260 for a search pattern.
    const std::string longName(245, 'n');
    Picture("USB Disk/a/" + longName + "/x.png");
    Insert(8);
    library->SetViewMode(1);
    // The same row leads down and up in turn: at the drive's root row 0 is the folder a, inside a
    // it is "..".
    const struct {
        int row;
        const char16_t* folder;
    } steps[] = {{0, u"\\USB Disk\\a\\"}, {0, u"\\USB Disk\\"}, {0, u"\\USB Disk\\a\\"}};
    for (const auto& s : steps) {
        library->GetFolderList().SelectItem(s.row, 0, FALSE);
        library->HandleControlMSG(L::IDC_FOLDER_LIST, 4, s.row, 0);
        EXPECT_EQ(std::u16string(library->GetCurFolder().GetBuffer()), s.folder);
    }
    EXPECT_EQ(Captions(library->GetFolderList()),
              (std::vector<std::u16string>{u"..", u"b", velmora::Utf8ToUtf16(longName)}));
    library->GetFolderList().SelectItem(2, 0, FALSE);
    library->OpenPictureSubfolder();
    EXPECT_EQ(std::u16string(library->GetCurFolder().GetBuffer()), u"\\USB Disk\\a\\")
        << "a folder whose pattern would pass 260 characters is not opened";
    library->SetViewMode(0);
    // Row 1 is the folder b, which could be opened in folder view, so the unchanged folder below
    // is due to the view alone.
    library->GetFolderList().SelectItem(1, 0, FALSE);
    library->OpenPictureSubfolder();
    EXPECT_EQ(std::u16string(library->GetCurFolder().GetBuffer()), u"\\USB Disk\\a\\") << "folder view only";
    // The picture in the folder with the long name is missing here as well: the scan does not list
    // it either.
    EXPECT_EQ(Paths(library->GetPictureList()), std::vector<std::u16string>{u"\\USB Disk\\a\\b\\deep.png"});
}

// A search result's tap shows the picture but stays on the browser, back in view 0; an empty result
// returns to view 0 after 3 s.
TEST_F(BrowserTest, SearchFindsByNameAndItsTapStaysOnTheBrowser) {
    for (const char* name : {"xAby.png", "ABC.gif", "other.jpg"})
        Picture(std::string("MEDIA CARD/") + name);
    Insert(9);
    library->HandleControlMSG(L::IDC_SEARCH, 1, 0, 0);
    // The button only asks for the keyboard. The typed text comes back later as a control message
    // with its pointer in lParam.
    const auto keyboards = Take(WM_MSG_SHOW_KEYBOARD);
    ASSERT_EQ(keyboards.size(), 1u);
    library->HandleControlMSG(L::IDC_KEYBOARD_ANSWER, 1, 0, reinterpret_cast<LPARAM>(u"ab"));
    EXPECT_EQ(library->GetViewMode(), 2);
    // The text may stand anywhere in the name and in either case: at the start of ABC.gif, in the
    // middle of xAby.png.
    EXPECT_EQ(Captions(library->GetSearchList()), (std::vector<std::u16string>{u"ABC.gif", u"xAby.png"}));
    // Drops earlier page requests, so that the emptiness check below speaks for the tap alone.
    TakePages();
    library->GetSearchList().SelectItem(1, 0, FALSE);
    library->HandleControlMSG(L::IDC_SEARCH_LIST, 1, 1, 0);
    EXPECT_EQ(std::u16string(viewer->GetTitle()), u"xAby.png");
    EXPECT_TRUE(TakePages().empty());
    EXPECT_EQ(library->GetViewMode(), 0);
    EXPECT_TRUE(Logged("search media file :[ab]"));
    // The log counts from 1: the tapped row 1 is written as 2.
    EXPECT_TRUE(Logged("click search media file index :[2]"));
    library->HandleControlMSG(L::IDC_KEYBOARD_ANSWER, 1, 0, reinterpret_cast<LPARAM>(u"zz"));
    ASSERT_EQ(library->GetViewMode(), 2);
    if (!screen->IsReady())
        GTEST_SKIP() << "no GL screen";
    library->OnEnterPanel(0, 0, nullptr);
    // One look on each side of the 3 s: after 2999 ms the empty result still stands, after 3001 ms
    // it is gone.
    Run(2999);
    library->Render();
    EXPECT_EQ(library->GetViewMode(), 2);
    Run(2);
    library->Render();
    EXPECT_EQ(library->GetViewMode(), 0);
}

TEST_F(BrowserTest, TabsAndButtonsGoWhereTheySay) {
    Insert(9);
    // Music and video ask for the same page and differ only in the parameter of their media
    // command, 1 or 2. The image tab is the page already shown, so it sends nothing and does not
    // beep.
    const struct {
        int id;
        std::vector<DWORD> pages;
        std::vector<std::pair<int, LPARAM>> media;
        size_t beeps;
    } cases[] = {
        {L::IDC_HOME, {MAKE_PANEL_ID(UI_CLASS_HOME, -1) | (1u << 24)}, {}, 1},
        {L::IDC_PLAYING, {0x20000u | (3u << 24)}, {}, 1},
        {L::IDC_MUSIC, {0x20001u}, {{1, 1}}, 1},
        {L::IDC_VIDEO, {0x20001u}, {{1, 2}}, 1},
        {L::IDC_IMAGE, {}, {}, 0},
    };
    for (const auto& c : cases) {
        library->HandleControlMSG(c.id, 1, 0, 0);
        // Each of these calls removes only its own kind of message from the recording, so the
        // three can be read one after another for the same press.
        EXPECT_EQ(TakePages(), c.pages) << c.id;
        EXPECT_EQ(TakeCommands(), c.media) << c.id;
        EXPECT_EQ(TakeBeeps(), c.beeps) << c.id;
        Run(200);
    }
}

TEST_F(BrowserTest, TheImageTabSaysKartaInRussianAndTheViewSwitchNamesTheOtherView) {
    EXPECT_EQ(std::u16string(library->GetImageTab().GetCaption()), u"Image");
    EXPECT_EQ(std::u16string(library->GetViewSwitch().GetCaption()), u"Tracks");
    library->SetViewMode(1);
    EXPECT_EQ(std::u16string(library->GetViewSwitch().GetCaption()), u"Folders");
    config.GetData().idLanguage = 11;
    // A second panel, so that its Initialize runs with the language already changed.
    CPanelImageLibrary russian;
    russian.Initialize(0x110001, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(std::u16string(russian.GetImageTab().GetCaption()), u"карта");
}

// A drive chosen while a scan runs lists its own pictures: the running scan is stopped, not left to
// fill the list with the other drive's.
TEST_F(BrowserTest, ADriveChosenDuringAScanListsItsOwnPictures) {
    Picture("USB Disk/one.png");
    Picture("USB Disk2/two.png");
    library->SetSourceAvailable(14, 1);
    // Device 14 was there first and stays current, but 8 goes before it in the list: row 0 is now
    // 8 and row 1 is 14.
    library->SetSourceAvailable(8, 1);
    FinishScan();
    ASSERT_EQ(library->GetCurDevice(), 14);
    library->GetDeviceList().SelectItem(0, 0, FALSE); // the first USB drive
    library->HandleControlMSG(L::IDC_DEVICE_LIST, 1, 0, 0);
    // The finished scan of 14 counted the first pause. At the second, the scan of 8 has walked its
    // drive but has not ended, so the next choice arrives when one.png has already been found.
    ASSERT_TRUE(AtClosingPause(2));
    library->GetDeviceList().SelectItem(1, 0, FALSE);
    library->HandleControlMSG(L::IDC_DEVICE_LIST, 1, 1, 0);
    ASSERT_TRUE(FinishScan());
    EXPECT_EQ(library->GetCurDevice(), 14);
    EXPECT_EQ(Paths(library->GetPictureList()), std::vector<std::u16string>{u"\\USB Disk2\\two.png"});
}

TEST_F(BrowserTest, ARemovalDuringAScanStopsItAndTheListStaysEmpty) {
    for (int i = 0; i < 40; ++i)
        Picture("USB Disk/p" + std::to_string(i) + ".png");
    wrapper.AttachGuiObject(8, 1);
    ASSERT_TRUE(library->IsScanning());
    wrapper.OnDeviceRemovedReady(u"DSK2:");
    // Checked with no pumping in between: the scan must have stopped by the time the removal call
    // returns.
    EXPECT_FALSE(library->IsScanning());
    // Gives anything the stopped scan may have left in the message queue the chance to arrive,
    // since a late delivery would show in the list.
    Run(1000);
    EXPECT_TRUE(Paths(library->GetPictureList()).empty());
}

// The panel's end stops the scan and waits for its thread, which would otherwise touch a panel gone.
TEST_F(BrowserTest, ThePanelsEndWaitsForItsScan) {
    for (int i = 0; i < 40; ++i)
        Picture("USB Disk/d" + std::to_string(i % 4) + "/p" + std::to_string(i) + ".png");
    // Takes the browser out of the controller before it is destroyed, so that the controller keeps
    // no pointer to it.
    wrapper.SetChildPanels(viewer.get(), nullptr);
    library->SetSourceAvailable(8, 1);
    // The first of two moments for the panel's end: right after the scan began. The second panel
    // below ends in the scan's closing pause instead.
    library.reset();
    // Messages still queued for the panel are delivered now, while none exists.
    Run(1000);
    library = std::make_unique<CPanelImageLibrary>();
    library->Initialize(0x110001, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    library->SetSourceAvailable(8, 1);
    ASSERT_TRUE(AtClosingPause(1));
    library.reset();
}

// Every hard case of the picture corpus ends in "Invalid Media file" or a picture shown, never in a
// fault; the big folder is listed whole, the deep one to its bottom and the link to its parent not
// entered.
TEST_F(BrowserTest, EveryHardCaseEndsInAPictureOrInvalidMediaFile) {
    std::string why;
    ASSERT_TRUE(PictureCorpus::Write((m_root / "USB Disk").string(), true, true, &why)) << why;
    Insert(8);
    const std::vector<PictureEntry> plan = PictureCorpus::Plan(true);
    EXPECT_EQ(library->GetPictureList().GetItemCount(), static_cast<int>(plan.size()))
        << "every entry has a picture's name, the deepest too, and none comes twice through the link";
    for (const PictureEntry& entry : plan) {
        // The pictures of the big folder are covered by the count above; opening the first stands
        // for the rest.
        if (entry.path.rfind("big/", 0) == 0 && entry.path != "big/p0000.png")
            continue;
        const std::u16string path = UnitPath("USB Disk/" + entry.path);
        const BOOL shown = viewer->ShowImage(path.c_str());
        EXPECT_EQ(shown, entry.decodable) << entry.path;
        if (!shown) {
            EXPECT_EQ(std::u16string(viewer->GetInfo()), u"Invalid Media file") << entry.path;
        }
    }
}
