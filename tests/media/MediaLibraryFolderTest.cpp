// The folder list: a folder's folders first, then its files; up and into folders; the playing file
// found again.
#include "MediaLibraryFixture.h"

namespace {

// Base for the folder list tests: it puts the library in the folder view before a test selects a
// device, and its helper walks into folders by caption.
class MediaFolderTest : public MediaLibraryTest {
protected:
    void SetUp() override {
        MediaLibraryTest::SetUp();
        config.GetData().idMediaLibraryType = 1; // the folder view
    }
    // Opens the folder row of that caption in the folder view.
    void Open(const std::u16string& caption) {
        // A caption that is not listed gives a negative row. The fatal assert then leaves only
        // this helper, so the calling test runs on in the folder it was in.
        const int row = library->GetFolderList().FindItemByText(caption.c_str());
        ASSERT_GE(row, 0) << velmora::Utf16ToUtf8(caption);
        // OpenSubfolder takes no row of its own, so the row has to be selected first.
        library->GetFolderList().SelectItem(row, 0, FALSE);
        library->OpenSubfolder();
    }
};

TEST_F(MediaFolderTest, FoldersComeFirstThenFilesAndTheUpRowBelowTheRoot) {
    for (const char* name : {"b.mp3", "a/x.mp3", "a/b/y.mp3", "a/b/z.mp3", "zz/n.mp3", "a.mp3", "c.avi"})
        Write(std::string("USB Disk/") + name);
    // The link's target is relative to the folder holding it: ".." inside a leads back to the
    // drive's root, a loop if it were followed.
    std::filesystem::create_directory_symlink("..", Host("USB Disk/a/loop"));
    Select(8);
    EXPECT_EQ(library->GetViewMode(), 1);
    EXPECT_EQ(library->GetCurFolder().GetBuffer(), std::u16string(u"\\USB Disk\\"));
    EXPECT_TRUE(library->IsAtRoot());
    // The list is checked before FinishScan, so it must be filled by the selection itself and not
    // by the scan. zz stands before a.mp3 because folders precede files whatever their letters,
    // and c.avi is left out as it is no audio file.
    EXPECT_EQ(Captions(library->GetFolderList()),
              (std::vector<std::u16string>{u"a", u"zz", u"a.mp3", u"b.mp3"}));
    // A folder row has id 0, an audio file id 1.
    EXPECT_EQ(Ids(library->GetFolderList()), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(library->GetFolderDirs(), 2);
    EXPECT_EQ(library->GetFolderFiles(), 2);
    library->GoUpFolder(); // at the root: nothing
    EXPECT_EQ(library->GetCurFolder().GetBuffer(), std::u16string(u"\\USB Disk\\"));
    Open(u"a");
    Open(u"b");
    EXPECT_EQ(library->GetCurFolder().GetBuffer(), std::u16string(u"\\USB Disk\\a\\b\\"));
    EXPECT_EQ(Captions(library->GetFolderList()), (std::vector<std::u16string>{u"..", u"y.mp3", u"z.mp3"}));
    library->GoUpFolder();
    EXPECT_EQ(library->GetCurFolder().GetBuffer(), std::u16string(u"\\USB Disk\\a\\"));
    EXPECT_EQ(Captions(library->GetFolderList()), (std::vector<std::u16string>{u"..", u"b", u"x.mp3"}))
        << "the link back to the root is not offered";
    library->GoUpFolder();
    EXPECT_TRUE(library->IsAtRoot());
    FinishScan();
}

// A path cut to fit names another folder: a subfolder whose pattern with "*.*" would not fit in 260
// characters is not opened, as the walk does not enter it.
TEST_F(MediaFolderTest, ASubfolderTooLongForItsPatternIsNotOpened) {
    // 256 characters and the three of "*.*" make 259, which with the terminating null just fills
    // 260. One letter more, 246, needs 261.
    const std::string fits(245, 'f'); // "\USB Disk\" + name + "\": 256 characters
    // The folder s makes the path 258 characters, 262 with pattern and null, so the walk stops
    // above x.mp3 and the scan below lists r.mp3 alone.
    Write("USB Disk/" + fits + "/s/x.mp3");
    for (size_t length : {246, 250})
        Write("USB Disk/" + std::string(length, 'o') + "/deep.mp3");
    Write("USB Disk/r.mp3");
    Select(8);
    ASSERT_EQ(FinishScan(), 1);
    EXPECT_EQ(Paths(library->GetTrackList()), std::vector<std::u16string>{u"\\USB Disk\\r.mp3"});
    for (size_t length : {246, 250}) {
        Open(std::u16string(length, u'o'));
        EXPECT_EQ(library->GetCurFolder().GetBuffer(), std::u16string(u"\\USB Disk\\")) << length;
        // Still the root's rows: three folders and r.mp3, with no up row.
        EXPECT_EQ(library->GetFolderList().GetItemCount(), 4) << length;
    }
    Open(std::u16string(fits.begin(), fits.end()));
    EXPECT_EQ(library->GetCurFolder().GetLength(), 256);
    EXPECT_EQ(Captions(library->GetFolderList()), (std::vector<std::u16string>{u"..", u"s"}));
}

TEST_F(MediaFolderTest, ThePlayingFileIsSelectedInItsFolderAndInTheTrackList) {
    for (const char* name : {"a/p1.mp3", "a/p2.mp3", "a/p3.mp3", "q.mp3"})
        Write(std::string("USB Disk/") + name);
    Select(8);
    ASSERT_EQ(FinishScan(), 1);
    library->SelectPlayingFile(u"\\USB Disk\\a\\p2.mp3");
    EXPECT_EQ(library->GetCurFolder().GetBuffer(), std::u16string(u"\\USB Disk\\a\\"));
    EXPECT_EQ(library->GetFolderList().GetSelectedSubText(), std::u16string(u"\\USB Disk\\a\\p2.mp3"));
    // The index counts files only: p2.mp3 is file 1, though the up row puts it in row 2.
    EXPECT_EQ(library->GetPlayingIndex(), 1);
    EXPECT_EQ(library->GetTrackList().GetCurSel(), 1);
    EXPECT_EQ(library->GetCurrentIndex(), 1);
    EXPECT_EQ(library->GetFileCount(), 3) << "the folder's files in the folder view";
    library->SetViewMode(0);
    EXPECT_EQ(library->GetFileCount(), 4);
    library->SelectPlayingFile(u"\\USB Disk\\gone.mp3"); // not listed: the first rows
    EXPECT_EQ(library->GetTrackList().GetCurSel(), 0);
    // The tracks run p1, p2, p3, q, so q.mp3 has index 3 and 4 is the first index past the end.
    EXPECT_EQ(library->FindTrack(u"\\USB Disk\\q.mp3"), 3);
    EXPECT_EQ(library->FindTrack(u"\\USB DISK\\q.mp3"), -1) << "paths compare exactly";
    EXPECT_TRUE(library->SelectTrack(3));
    EXPECT_FALSE(library->SelectTrack(4));
}

} // namespace
