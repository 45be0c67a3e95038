// What the explorer lists of a folder tree under a temporary data root, and its path rules.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gui/ExplorerFolder.h"
#include "GuiTestSupport.h"

namespace {

// These tests put real files into a temporary data root and compare what CExplorerFolder reports
// through its callback with expected "type:name" strings. The fixture's List collects the entries
// in the order they arrive and stores the call's result in m_bListed, which tells an empty folder
// from an unreadable one and is overwritten by the next call. The tests outside the fixture need
// no files, as they check path and extension rules on strings alone.
class ExplorerFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "USB Disk2" and "My SDMMC backup" merely contain a storage name, yet the root listing is
        // expected to show them as storage. "Windows" is expected to be missing from it.
        for (const char* dir :
             {"USB Disk/Music", "USB Disk2", "MEDIA CARD", "GPS CARD", "SDMMC", "Windows", "My SDMMC backup"})
            m_root.MakeDir(dir);
        // The folders have to exist by now, because opening a stream for writing does not create
        // them. ".hidden.exe" appears in no expected list, not even the unfiltered one.
        for (const char* file :
             {"boot.txt", "USB Disk/navi.exe", "USB Disk/song.mp3", "USB Disk/a.x", "USB Disk/film.MP4",
              "USB Disk/noext", "USB Disk/.hidden.exe", "USB Disk/photo.jpg"})
            std::ofstream(m_root.Host(file)) << "x";
    }

    // "type:name" of every entry listed.
    std::vector<std::string> List(const WCHAR* folder, const WCHAR* filter) {
        std::vector<std::string> out;
        m_bListed =
            CExplorerFolder::List(folder, filter, [&](CExplorerFolder::EntryType type, const WCHAR* name) {
                out.push_back(std::to_string(type) + ":" + velmora::Utf16ToUtf8(name));
            });
        return out;
    }

    guitest::TempRoot m_root;
    BOOL m_bListed = FALSE;
};

std::string Entry(CExplorerFolder::EntryType type, const char* name) {
    // The type goes through std::to_string just as in List, so the expected strings do not depend
    // on the numbers behind the enum.
    return std::to_string(type) + ":" + name;
}

} // namespace

TEST_F(ExplorerFolderTest, RootListsStorageFoldersAndFiles) {
    std::vector<std::string> got = List(u"\\", nullptr);
    EXPECT_TRUE(m_bListed);
    // The order is by name regardless of case or type: "boot.txt" precedes "GPS CARD", and the
    // file is not moved behind the folders.
    std::vector<std::string> want = {
        Entry(CExplorerFolder::ENTRY_FILE, "boot.txt"),
        Entry(CExplorerFolder::ENTRY_STORAGE, "GPS CARD"),
        Entry(CExplorerFolder::ENTRY_STORAGE, "MEDIA CARD"),
        Entry(CExplorerFolder::ENTRY_STORAGE, "My SDMMC backup"),
        Entry(CExplorerFolder::ENTRY_STORAGE, "SDMMC"),
        Entry(CExplorerFolder::ENTRY_STORAGE, "USB Disk"),
        Entry(CExplorerFolder::ENTRY_STORAGE, "USB Disk2"),
    };
    EXPECT_EQ(got, want);
}

TEST_F(ExplorerFolderTest, FilterMatchesWholeExtensions) {
    struct Case {
        const WCHAR* filter;
        std::vector<std::string> want;
    } cases[] = {
        // a.x is no program file although X occurs in EXE.
        {u"EXE",
         {Entry(CExplorerFolder::ENTRY_FOLDER, "Music"), Entry(CExplorerFolder::ENTRY_FILE, "navi.exe")}},
        {u"MP3;MP4",
         {Entry(CExplorerFolder::ENTRY_VIDEO, "film.MP4"), Entry(CExplorerFolder::ENTRY_FOLDER, "Music"),
          Entry(CExplorerFolder::ENTRY_AUDIO, "song.mp3")}},
        {u"*.JPG",
         {Entry(CExplorerFolder::ENTRY_FOLDER, "Music"), Entry(CExplorerFolder::ENTRY_PICTURE, "photo.jpg")}},
        // Without a filter every file is listed, with the plain file icon.
        {u"",
         {Entry(CExplorerFolder::ENTRY_FILE, "a.x"), Entry(CExplorerFolder::ENTRY_FILE, "film.MP4"),
          Entry(CExplorerFolder::ENTRY_FOLDER, "Music"), Entry(CExplorerFolder::ENTRY_FILE, "navi.exe"),
          Entry(CExplorerFolder::ENTRY_FILE, "noext"), Entry(CExplorerFolder::ENTRY_FILE, "photo.jpg"),
          Entry(CExplorerFolder::ENTRY_FILE, "song.mp3")}},
    };
    // "Music" is expected in every case, since a filter applies to files and not to folders.
    // "film.MP4" is a video under "MP3;MP4" but a plain file under the empty filter.
    for (const Case& c : cases)
        EXPECT_EQ(List(u"\\USB Disk\\", c.filter), c.want) << velmora::Utf16ToUtf8(c.filter);
}

TEST_F(ExplorerFolderTest, FilterAcceptsTable) {
    // Only the part after the last dot counts, so "a.exe.bak" is refused, as are names with
    // nothing after the dot or no dot at all. Filters may separate extensions with a space or
    // begin with a dot, and case does not matter.
    struct Case {
        const WCHAR* filter;
        const WCHAR* name;
        BOOL want;
    } cases[] = {
        {u"EXE", u"navi.exe", TRUE},  {u"EXE", u"a.x", FALSE},       {u"EXE", u"a.exe.bak", FALSE},
        {u"EXE", u"noext", FALSE},    {u"EXE", u"trailing.", FALSE}, {u"AVCC", u"clip.avcc", TRUE},
        {u"MP3 WMA", u"b.wma", TRUE}, {u".H264", u"c.h264", TRUE},   {nullptr, u"anything", TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CExplorerFolder::FilterAccepts(c.filter, c.name), c.want) << velmora::Utf16ToUtf8(c.name);
}

TEST_F(ExplorerFolderTest, UnreadableFolderListsNothing) {
    EXPECT_TRUE(List(u"\\Missing\\", nullptr).empty());
    EXPECT_FALSE(m_bListed);
}

TEST(ExplorerFolder, TooLongPathIsRefused) {
    // 256 characters and "*.*" fill MAX_PATH with the terminator; one more does not fit.
    std::u16string folder = u"\\" + std::u16string(254, u'd') + u"\\";
    EXPECT_TRUE(CExplorerFolder::IsUsablePath(folder.c_str()));
    // This one has 257 characters; with "*.*" and the terminator that makes 261, one above
    // MAX_PATH.
    std::u16string longer = u"\\" + std::u16string(255, u'd') + u"\\";
    EXPECT_FALSE(CExplorerFolder::IsUsablePath(longer.c_str()));
    // The buffer starts with known text to show that a refused path leaves the caller's buffer
    // unchanged.
    WCHAR pattern[MAX_PATH] = u"untouched";
    EXPECT_FALSE(CExplorerFolder::MakePattern(longer.c_str(), pattern));
    EXPECT_EQ(std::u16string(pattern), u"untouched");
    // A usable path must both begin and end with a backslash.
    EXPECT_FALSE(CExplorerFolder::IsUsablePath(u"relative\\"));
    EXPECT_FALSE(CExplorerFolder::IsUsablePath(u"\\no slash"));
    EXPECT_FALSE(CExplorerFolder::IsUsablePath(nullptr));
}

TEST(ExplorerFolder, ParentFolders) {
    struct Case {
        const WCHAR* folder;
        BOOL moved;
        std::u16string want;
    } cases[] = {
        {u"\\USB Disk\\Music\\", TRUE, u"\\USB Disk\\"},
        {u"\\USB Disk\\", TRUE, u"\\"},
        {u"\\", FALSE, u"\\"},
    };
    for (const Case& c : cases) {
        // ToParent changes the string it is given, so each case gets its own copy. From "\USB
        // Disk\Music\" it drops the last folder and keeps the backslash before it; the root has
        // nothing to drop and stays as it is.
        CWideString folder(c.folder);
        EXPECT_EQ(CExplorerFolder::ToParent(folder), c.moved);
        // A null buffer is read as empty text, because a std::u16string must not be built from a
        // null pointer.
        EXPECT_EQ(std::u16string(folder.GetBuffer() ? folder.GetBuffer() : u""), c.want);
    }
}

TEST(ExplorerFolder, FileTypesByExtension) {
    EXPECT_TRUE(CExplorerFolder::IsAudioFile(u"x.Mp3"));
    EXPECT_TRUE(CExplorerFolder::IsVideoFile(u"x.rmvb"));
    // The last dot decides, so "a.b.GIF" has the extension GIF. Below, "mp3" fails because without
    // a dot it is only a name.
    EXPECT_TRUE(CExplorerFolder::IsPictureFile(u"a.b.GIF"));
    EXPECT_FALSE(CExplorerFolder::IsAudioFile(u"mp3"));
    EXPECT_FALSE(CExplorerFolder::IsVideoFile(nullptr));
    EXPECT_FALSE(CExplorerFolder::IsPictureFile(u"x.jpeg"));
}
