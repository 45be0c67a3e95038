// The library's scan: which files it lists, in which order, how it tells its end, and how a new scan
// or a stop ends a running one.
#include "media/MediaFileType.h"
#include "MediaLibraryFixture.h"

namespace {

using Lib = CPanelMediaLibrary;

TEST(MediaFileType, ExtensionsByCategory) {
    struct Case {
        const WCHAR* name;
        int audio, video, both;
    } cases[] = {
        {u"clip.MP4", -1, 2, 2},      {u"song.Mp3", 1, -1, 1},       {u"a.flac", 1, -1, 1},
        {u"a.FLA", 1, -1, 1},         {u"x.rmvb", -1, 2, 2},         {u"x.3gp", -1, 2, 2},
        {u"archive.zip", -1, -1, -1}, {u"song.mp3.bak", -1, -1, -1}, {u"name.", -1, -1, -1},
        {u"mp3", -1, -1, -1},         {u"a.mp3x", -1, -1, -1},       {u"a.mp3xxxxxxxxxxxxxxxx", -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMediaFileType::RowOf(c.name, 1), c.audio) << velmora::Utf16ToUtf8(c.name);
        EXPECT_EQ(CMediaFileType::RowOf(c.name, 2), c.video) << velmora::Utf16ToUtf8(c.name);
        EXPECT_EQ(CMediaFileType::RowOf(c.name, 4), c.both) << velmora::Utf16ToUtf8(c.name);
        EXPECT_EQ(CMediaFileType::RowOf(c.name, 3), -1) << "the picture tab lists no media";
    }
    EXPECT_FALSE(Lib::IsAudioFile(nullptr));
}

TEST_F(MediaLibraryTest, CategoryFourListsVideoAndAudioAndNothingElse) {
    for (const char* name : {"clip.MP4", "song.Mp3", "archive.zip", "song.mp3.bak", "name.", "noext"})
        Write(std::string("USB Disk/") + name);
    library->SetMediaCategory(4);
    Select(8);
    ASSERT_EQ(FinishScan(), 1);
    EXPECT_EQ(Paths(library->GetTrackList()),
              (std::vector<std::u16string>{u"\\USB Disk\\clip.MP4", u"\\USB Disk\\song.Mp3"}));
    EXPECT_EQ(Ids(library->GetTrackList()), (std::vector<int>{2, 1}));
    EXPECT_EQ(Captions(library->GetTrackList()), (std::vector<std::u16string>{u"clip.MP4", u"song.Mp3"}));
    library->SetMediaCategory(2);
    ASSERT_EQ(FinishScan(), 1);
    EXPECT_EQ(Paths(library->GetTrackList()), std::vector<std::u16string>{u"\\USB Disk\\clip.MP4"});
}

// Names of one sort key keep the order of the walk: every subfolder is walked when it is met. A link
// to a parent folder is not entered, hidden files and dot names are left out, a hidden folder is not.
TEST_F(MediaLibraryTest, TheWalkIsDepthFirstAndEntersNoFolderLink) {
    for (const char* name : {"so1.mp3", "so5/so2.mp3", "so5/so3/so1.mp3", "so5/so3/so7.mp3", "so5/so4.mp3",
                             "so9.mp3", "so5/.so0.mp3", "so5/so3/hidden.mp3", "sh/so8.mp3"})
        Write(std::string("USB Disk/") + name);
    std::filesystem::create_directory_symlink("..", Host("USB Disk/so5/so3/up"));
    ASSERT_TRUE(SetFileAttributes(u"\\USB Disk\\so5\\so3\\hidden.mp3", FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributes(u"\\USB Disk\\sh", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
    Select(8);
    ASSERT_EQ(FinishScan(), 1);
    EXPECT_EQ(Paths(library->GetTrackList()),
              (std::vector<std::u16string>{u"\\USB Disk\\sh\\so8.mp3", u"\\USB Disk\\so1.mp3",
                                           u"\\USB Disk\\so5\\so2.mp3", u"\\USB Disk\\so5\\so3\\so1.mp3",
                                           u"\\USB Disk\\so5\\so3\\so7.mp3", u"\\USB Disk\\so5\\so4.mp3",
                                           u"\\USB Disk\\so9.mp3"}));
}

// Only the first two index letters decide; rows of one key keep the order they were found in.
TEST_F(MediaLibraryTest, RowsSortByTheirFirstTwoLettersAndKeepTheWalkOrderOtherwise) {
    struct Case {
        std::vector<std::string> files; // found in this order (folders 0 and 1 are walked first)
        std::vector<std::u16string> captions;
    } cases[] = {
        {{"Alpha.mp3", "Alps.mp3", "beta.mp3"}, {u"Alpha.mp3", u"Alps.mp3", u"beta.mp3"}},
        {{"0/beta.mp3", "1/Alps.mp3", "Alpha.mp3"}, {u"Alps.mp3", u"Alpha.mp3", u"beta.mp3"}},
        {{"0/Beta.mp3", "1/alps.mp3", "ALPHA.mp3"}, {u"alps.mp3", u"ALPHA.mp3", u"Beta.mp3"}},
    };
    int device = 8;
    for (const Case& c : cases) {
        const std::string drive = device == 8 ? "USB Disk/" : "USB Disk2/";
        std::filesystem::remove_all(Host(drive));
        for (const std::string& file : c.files)
            Write(drive + file);
        Select(device);
        ASSERT_EQ(FinishScan(), 1);
        EXPECT_EQ(Captions(library->GetTrackList()), c.captions) << c.files[0];
        device = device == 8 ? 14 : 8;
    }
}

// With nothing found the scanner waits 100 ms, then 1500 ms, and posts 1: a device without files, one
// whose root is missing.
TEST_F(MediaLibraryTest, AScanThatFindsNothingEndsAfter1600Ms) {
    struct Case {
        int device;
        int category;
    } cases[] = {{11, 2}, {6, 1}, {8, 2}};
    for (const Case& c : cases) {
        library->SetSourceAvailable(c.device, 1);
        library->SelectMediaType(c.device);
        if (library->IsScanning()) {
            ASSERT_EQ(FinishScan(), 1);
        }
        int pauses = library->GetScanPauses();
        const uint64_t start = velmora::Clock::NowMs();
        s_messages.clear();
        library->SetMediaCategory(c.category); // scans whatever the device
        EXPECT_EQ(Browsing(), std::vector<LPARAM>{0}) << "sent before the scan";
        ASSERT_TRUE(AtPause(++pauses));
        velmora::Clock::Advance(100);
        ASSERT_TRUE(AtPause(++pauses));
        velmora::Clock::Advance(1499);
        Pump();
        EXPECT_TRUE(Ends().empty()) << c.device;
        EXPECT_TRUE(library->IsScanning());
        velmora::Clock::Advance(1);
        ASSERT_TRUE(PumpUntil([] { return !Ends().empty(); }));
        EXPECT_EQ(Ends().back().lParam, 1);
        EXPECT_EQ(Ends().back().atMs, start + 1600) << c.device;
        EXPECT_FALSE(library->IsScanning());
        EXPECT_EQ(library->GetTrackList().GetItemCount(), 0);
        EXPECT_TRUE(library->IsAutoReturnArmed());
        EXPECT_EQ(library->GetAutoReturnTick(), start + 1600);
    }
}

// The stopped scan's message reaches the controller before the new scan's start, and the stop ends
// the scanner's pause without the clock moving on.
TEST_F(MediaLibraryTest, SelectingAnotherDeviceDuringAScanStopsItFirst) {
    Write("USB Disk/one.mp3");
    Write("USB Disk2/two.mp3");
    library->SetSourceAvailable(14, 1);
    Select(8);
    ASSERT_TRUE(AtPause(1));
    library->SelectMediaType(14);
    EXPECT_EQ(Browsing(), (std::vector<LPARAM>{0, 2, 0}));
    ASSERT_EQ(FinishScan(), 1);
    EXPECT_EQ(Paths(library->GetTrackList()), std::vector<std::u16string>{u"\\USB Disk2\\two.mp3"});
    EXPECT_EQ(library->GetRootFolder().GetBuffer(), std::u16string(u"\\USB Disk2\\"));
}

TEST_F(MediaLibraryTest, StopScanEndsTheScanAtOnceWithTwo) {
    Write("USB Disk/one.mp3");
    Select(8);
    ASSERT_TRUE(AtPause(1));
    const uint64_t before = velmora::Clock::NowMs();
    library->StopScan();
    EXPECT_FALSE(library->IsScanning());
    ASSERT_TRUE(PumpUntil([] { return !Ends().empty(); }));
    EXPECT_EQ(Ends().back().lParam, 2);
    EXPECT_EQ(velmora::Clock::NowMs(), before);
    library->StopScan(); // nothing runs: nothing more
    library->ClearLists();
    EXPECT_EQ(library->GetTrackList().GetItemCount(), 0);
    EXPECT_EQ(library->GetFolderList().GetItemCount(), 0);
    EXPECT_EQ(library->GetCurFolder().GetBuffer(), nullptr);
}

TEST_F(MediaLibraryTest, TheFactoryTrackIsListedOnlyInFactoryMode) {
    Write("USB Disk/z.mp4");
    library->SetMediaCategory(2);
    Select(8);
    ASSERT_EQ(FinishScan(), 1);
    EXPECT_EQ(Paths(library->GetTrackList()), std::vector<std::u16string>{u"\\USB Disk\\z.mp4"});
    EXPECT_TRUE(Logged("no activate factorytest. \r\n"));
    config.GetData().bActiveFactory = 1;
    library->StartScan();
    ASSERT_EQ(FinishScan(), 1);
    EXPECT_TRUE(Logged("Add test.mp4 \r\n"));
    EXPECT_EQ(Paths(library->GetTrackList()),
              (std::vector<std::u16string>{u"\\ResidentFlash\\Media\\Test.mp4", u"\\USB Disk\\z.mp4"}));
    EXPECT_EQ(Ids(library->GetTrackList()), (std::vector<int>{2, 2}));
}

TEST_F(MediaLibraryTest, AMissingDeviceFallsBackToItsPartner) {
    Write("USB Disk2/two.mp3");
    library->SetSourceAvailable(14, 1);
    library->SelectMediaType(8);
    EXPECT_TRUE(Logged("==SelectMediaType: 8, valid=0, actual select=14\r\n"));
    EXPECT_EQ(library->GetCurDevice(), 14);
    EXPECT_FALSE(library->IsPlayUIEnabled());
    ASSERT_EQ(FinishScan(), 1);
    EXPECT_EQ(Paths(library->GetTrackList()), std::vector<std::u16string>{u"\\USB Disk2\\two.mp3"});
    library->SelectMediaType(9); // neither card: only logged
    EXPECT_TRUE(Logged("==SelectMediaType: 9, valid=0, no valid src selected\r\n"));
    EXPECT_EQ(library->GetCurDevice(), 14);
    library->SelectMediaType(20); // the factory device without its file
    EXPECT_TRUE(Logged("==SelectMediaType: 20, valid=0, actual select=14\r\n"));
    FinishScan();
}

} // namespace
