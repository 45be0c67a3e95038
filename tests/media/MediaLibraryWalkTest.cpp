// How the controller walks through the library: next and previous with their wrap, the folder view's
// fall back to the tracks, random choice, files by index, failed files and the search.
#include <set>
#include <thread>

#include "MediaLibraryFixture.h"

namespace {

class MediaWalkTest : public MediaLibraryTest {
protected:
    // The drive's files, scanned in the view given.
    void Scan(const std::vector<std::string>& files, int view) {
        for (const std::string& file : files)
            Write("USB Disk/" + file);
        config.GetData().idMediaLibraryType = view;
        Select(8);
        ASSERT_EQ(FinishScan(), 1);
    }
    std::u16string Next(BOOL* pbPlayable = nullptr) { return Text(library->GetNextFile(pbPlayable)); }
    std::u16string Prev() { return Text(library->GetPrevFile(nullptr)); }
    static std::u16string Text(const CWideString& s) { return s.GetBuffer() ? s.GetBuffer() : u""; }
};

TEST_F(MediaWalkTest, TheFolderViewWrapsWithinTheFolderAndAnEmptyFolderFallsBackToTheTracks) {
    Scan({"d/so1.mp3", "d/so2.mp3", "d/so3.mp3", "e/f/so4.mp3"}, 1);
    library->SelectPlayingFile(u"\\USB Disk\\d\\so3.mp3");
    EXPECT_EQ(Next(), u"\\USB Disk\\d\\so1.mp3");
    EXPECT_EQ(Next(), u"\\USB Disk\\d\\so2.mp3");
    EXPECT_EQ(Prev(), u"\\USB Disk\\d\\so1.mp3");
    EXPECT_EQ(Prev(), u"\\USB Disk\\d\\so3.mp3");
    EXPECT_EQ(library->GetPlayingIndex(), 2);
    // A folder of folders only: the track view takes over at the track after the selected one.
    library->SelectPlayingFile(u"\\USB Disk\\d\\so2.mp3");
    library->OpenFolder(u"\\USB Disk\\e\\");
    ASSERT_EQ(library->GetFolderFiles(), 0);
    EXPECT_EQ(Next(), u"\\USB Disk\\d\\so3.mp3");
    EXPECT_EQ(library->GetViewMode(), 0);
    EXPECT_EQ(Next(), u"\\USB Disk\\e\\f\\so4.mp3");
    EXPECT_EQ(Next(), u"\\USB Disk\\d\\so1.mp3") << "the track list wraps too";
    EXPECT_EQ(Prev(), u"\\USB Disk\\e\\f\\so4.mp3");
}

TEST_F(MediaWalkTest, NothingToPlayGivesNoFile) {
    Scan({}, 0);
    BOOL bPlayable = TRUE;
    EXPECT_EQ(Next(&bPlayable), u"");
    EXPECT_EQ(Prev(), u"");
    EXPECT_EQ(Text(library->GetRandomFile(&bPlayable)), u""); // no division by an empty list
    EXPECT_EQ(Text(library->GetFileAt(0, &bPlayable)), u"");
    EXPECT_FALSE(bPlayable);
    library->SetViewMode(1);
    EXPECT_EQ(Text(library->GetRandomFile(nullptr)), u"");
    EXPECT_EQ(Next(), u"");
    EXPECT_EQ(library->GetViewMode(), 1) << "no track to fall back to";
}

// An index that names no row is no file, not the row selected before.
TEST_F(MediaWalkTest, FilesByIndex) {
    Scan({"a.mp3", "b.mp3"}, 0);
    BOOL bPlayable = FALSE;
    EXPECT_EQ(Text(library->GetFileAt(1, &bPlayable)), u"\\USB Disk\\b.mp3");
    EXPECT_TRUE(bPlayable);
    for (int index : {2, -1, 1000}) {
        EXPECT_EQ(Text(library->GetFileAt(index, &bPlayable)), u"") << index;
        EXPECT_FALSE(bPlayable);
    }
    Write("USB Disk/sub/c.mp3");
    library->SetViewMode(1); // the folder list's rows by their place
    library->BrowseFolder(u"\\USB Disk\\");
    EXPECT_EQ(Text(library->GetFileAt(0, &bPlayable)), u"") << "a folder row is no file";
    EXPECT_FALSE(bPlayable);
    EXPECT_EQ(Text(library->GetFileAt(1, &bPlayable)), u"\\USB Disk\\a.mp3");
    library->SelectFileRow(1);
    EXPECT_EQ(library->GetPlayingIndex(), 1);
    EXPECT_EQ(library->GetFolderList().GetCurSel(), 2);
}

// Drawn many times within one tick, a shuffle still moves: the generator is seeded once.
TEST_F(MediaWalkTest, RandomFilesDifferWithinOneTick) {
    Scan({"a0.mp3", "a1.mp3", "a2.mp3", "a3.mp3", "a4.mp3", "a5.mp3", "a6.mp3", "a7.mp3"}, 0);
    std::set<std::u16string> drawn;
    for (int i = 0; i < 20; ++i)
        drawn.insert(Text(library->GetRandomFile(nullptr)));
    EXPECT_GT(drawn.size(), 1u);
    EXPECT_EQ(drawn.count(u""), 0u);
    library->SetViewMode(1);
    drawn.clear();
    for (int i = 0; i < 20; ++i)
        drawn.insert(Text(library->GetRandomFile(nullptr)));
    EXPECT_GT(drawn.size(), 1u);
    EXPECT_EQ(library->GetFolderList().GetCurSel(), library->GetPlayingIndex());
}

// A failed file is grey and takes no touch in both lists; later scans and browses leave it out, its
// path compared without regard to case.
TEST_F(MediaWalkTest, AFailedFileIsGreyThenLeftOut) {
    Scan({"a.mp3", "b.mp3", "c.mp3"}, 1);
    library->MarkFileInvalid(u"\\USB DISK\\B.MP3"); // not the rows' own spelling: no row to grey
    EXPECT_EQ(library->GetTrackList().GetItemData(1), nullptr);
    library->MarkFileInvalid(u"\\USB Disk\\b.mp3");
    for (CListBoxGL* list : {&library->GetTrackList(), &library->GetFolderList()}) {
        CListItemGL* row = list->GetItem(1);
        EXPECT_EQ(reinterpret_cast<intptr_t>(row->GetData()), CPanelMediaLibrary::kInvalidMark);
        EXPECT_FALSE(row->IsClickable());
        EXPECT_EQ(list->GetCurSel(), 1);
    }
    BOOL bPlayable = TRUE;
    library->SetViewMode(0);
    EXPECT_EQ(Text(library->GetFileAt(1, &bPlayable)), u"\\USB Disk\\b.mp3");
    EXPECT_FALSE(bPlayable);
    library->StartScan();
    ASSERT_EQ(FinishScan(), 1);
    EXPECT_EQ(Paths(library->GetTrackList()),
              (std::vector<std::u16string>{u"\\USB Disk\\a.mp3", u"\\USB Disk\\c.mp3"}));
    library->BrowseFolder(u"\\USB Disk\\");
    EXPECT_EQ(Paths(library->GetFolderList()),
              (std::vector<std::u16string>{u"\\USB Disk\\a.mp3", u"\\USB Disk\\c.mp3"}));
}

TEST_F(MediaWalkTest, ASearchFindsTextAndPinyinInitialsInTrackOrder) {
    Scan({"xAby.mp3", "ABC.wma", "b a.mp3", "0/\xe9\x98\xbf\xe6\xb3\xa2.mp3"}, 0); // 阿波: a bo
    ASSERT_EQ(Captions(library->GetTrackList()),
              (std::vector<std::u16string>{u"ABC.wma", u"\u963f\u6ce2.mp3", u"b a.mp3", u"xAby.mp3"}));
    library->MarkFileInvalid(u"\\USB Disk\\xAby.mp3");
    EXPECT_EQ(library->SearchTracks(u"ab"), 3);
    EXPECT_TRUE(Logged("####SearchResultList: ab, cnt=3, take 0ms\r\n"));
    CListBoxGL& results = library->GetSearchList();
    EXPECT_EQ(Captions(results), (std::vector<std::u16string>{u"ABC.wma", u"\u963f\u6ce2.mp3", u"xAby.mp3"}));
    EXPECT_EQ(Ids(results), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(reinterpret_cast<intptr_t>(results.GetItemData(2)), CPanelMediaLibrary::kInvalidMark);
    // A result's id is its track's place: what a tap on it plays.
    library->SetViewMode(2);
    EXPECT_EQ(Text(library->GetFileAt(results.GetItem(1)->GetID(), nullptr)),
              u"\\USB Disk\\0\\\u963f\u6ce2.mp3");
    EXPECT_EQ(library->SearchTracks(u"zz"), 0);
    EXPECT_EQ(results.GetItemCount(), 0);
}

// The scanner inserts while the GUI thread marks files and walks the list: one lock keeps them apart.
TEST_F(MediaWalkTest, TheGuiThreadWalksAndMarksWhileTheScannerInserts) {
    for (int i = 0; i < 1500; ++i)
        Write("USB Disk/d" + std::to_string(i % 30) + "/t" + std::to_string(i) + ".mp3");
    Select(8);
    int rounds = 0;
    while (library->IsScanning() || rounds == 0) {
        const std::u16string path =
            u"\\USB Disk\\d1\\t" + velmora::Utf8ToUtf16(std::to_string(rounds % 1500)) + u".mp3";
        library->MarkFileInvalid(path.c_str());
        library->GetNextFile(nullptr);
        library->GetRandomFile(nullptr);
        library->FindTrack(path.c_str());
        library->GetFileCount();
        if (++rounds % 50 == 0)
            velmora::Clock::Advance(100); // lets the scanner's pauses out
        Pump();
    }
    ASSERT_TRUE(PumpUntil([] { return !Ends().empty(); }));
    EXPECT_EQ(Ends().back().lParam, 1);
    EXPECT_GT(rounds, 1);
    EXPECT_LE(library->GetTrackList().GetItemCount(), 1500);
}

} // namespace
