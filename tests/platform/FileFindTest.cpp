/*
 * Checks the FindFirstFile, FindNextFile and FindClose search over a small folder tree built
 * afresh for each test. Find runs a whole search and gathers its entries or its error, and Names
 * reduces them to a list in the order found, so comparing lists also checks sorting. The tests
 * cover wildcards, attributes, errors, the platform's own folder and symbolic links. One table
 * calls the matcher directly, without touching the disk.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FileFind.h"
#include "StorageTestRoot.h"
#include "windows.h"

namespace {

struct Found {
    std::string name;
    DWORD attributes;
    DWORD size;
};

// Every entry FindFirstFile/FindNextFile give for pattern; empty with *error set when none.
std::vector<Found> Find(const WCHAR* pattern, DWORD* error = nullptr) {
    std::vector<Found> out;
    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile(pattern, &data);
    // The error is read at once, before another call can replace it. When the search succeeds
    // *error is left alone, so callers set it to 0 beforehand.
    if (h == INVALID_HANDLE_VALUE) {
        if (error)
            *error = GetLastError();
        return out;
    }
    // FindFirstFile has already filled data with the first entry, so the body must run once before
    // FindNextFile is asked for more.
    do {
        out.push_back({velmora::Utf16ToUtf8(data.cFileName), data.dwFileAttributes, data.nFileSizeLow});
    } while (FindNextFile(h, &data));
    // A FALSE from FindNextFile can mean the end or a failure, and the last error tells them
    // apart. It is checked before FindClose, which could change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return out;
}

std::vector<std::string> Names(const std::vector<Found>& found) {
    std::vector<std::string> names;
    for (const auto& f : found)
        names.push_back(f.name);
    return names;
}

// Builds the tree the tests count on: names in mixed case, one without an extension, a subfolder,
// an empty Temp and a file in the platform folder. The contents have different lengths on purpose,
// such as the 3 bytes of c.Mp3, so that sizes can be checked.
class FileFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.Write("ResidentFlash/Music/b.mp3", "bb");
        root.Write("ResidentFlash/Music/A.MP3", "a");
        root.Write("ResidentFlash/Music/c.Mp3", "ccc");
        root.Write("ResidentFlash/Music/readme", "r");
        root.Write("ResidentFlash/Music/a1.wma", "w");
        root.MakeDir("ResidentFlash/Music/Sub");
        root.Write(".velmora/registry.db", "private");
        root.MakeDir("Temp");
    }
    StorageTestRoot root;
};

TEST_F(FileFindTest, ListsInCaseInsensitiveOrderWithoutDotEntries) {
    auto all = Find(u"\\ResidentFlash\\Music\\*.*");
    // With case ignored, A.MP3 comes before a1.wma because '.' sorts below '1', and Sub comes
    // last. Plain byte order would put Sub right after A.MP3.
    EXPECT_EQ(Names(all), (std::vector<std::string>{"A.MP3", "a1.wma", "b.mp3", "c.Mp3", "readme", "Sub"}));
    EXPECT_EQ(Names(Find(u"\\residentflash\\music\\*")), Names(all));
    for (const auto& f : all) {
        if (f.name == "Sub") {
            EXPECT_EQ(f.attributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
            EXPECT_EQ(f.size, 0u);
        } else {
            EXPECT_EQ(f.attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << f.name;
        }
        if (f.name == "c.Mp3") {
            EXPECT_EQ(f.size, 3u);
        }
    }
}

TEST_F(FileFindTest, WildcardsMatchCaseInsensitively) {
    struct Case {
        const WCHAR* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {u"\\ResidentFlash\\Music\\*.mp3", {"A.MP3", "b.mp3", "c.Mp3"}},
        {u"\\ResidentFlash\\Music\\?.MP3", {"A.MP3", "b.mp3", "c.Mp3"}},
        {u"\\ResidentFlash\\Music\\a*", {"A.MP3", "a1.wma"}},
        {u"\\ResidentFlash\\Music\\??.*", {"a1.wma"}},
        {u"\\ResidentFlash\\Music\\readme.*", {"readme"}},
        {u"\\ResidentFlash\\Music\\*u*", {"Sub"}},
        {u"/ResidentFlash/Music/B.MP3", {"b.mp3"}}, // an exact name reports the name as stored
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(Find(c.pattern)), c.names) << velmora::Utf16ToUtf8(c.pattern);
}

TEST_F(FileFindTest, MatcherTable) {
    // A pattern must use up the whole name: *a*b fits xxaxxb, but the c left over in xxaxxbc makes
    // it fail. Case is ignored beyond ASCII too, as Ä against ä shows.
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool match;
    } cases[] = {
        {u"*.*", u"noext", true},   {u"*.*", u"a.b.c", true},
        {u"*.txt", u"A.TXT", true}, {u"*.txt", u"a.txt.bak", false},
        {u"?", u"ab", false},       {u"a?c", u"abc", true},
        {u"*a*b", u"xxaxxb", true}, {u"*a*b", u"xxaxxbc", false},
        {u"", u"a", false},         {u"x.*", u"x", true},
        {u"x.*", u"xy", false},     {u"Ä*", u"äpfel", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velmora::FileFind::Matches(c.pattern, c.name), c.match)
            << velmora::Utf16ToUtf8(c.pattern) << " vs " << velmora::Utf16ToUtf8(c.name);
}

TEST_F(FileFindTest, ThePlatformFolderIsNeverListed) {
    // The fixture also created .velmora here, so its absence from the list is what is being
    // tested.
    EXPECT_EQ(Names(Find(u"\\*.*")), (std::vector<std::string>{"ResidentFlash", "Temp"}));
    DWORD error = 0;
    // Naming the folder outright gives access denied and not an empty result, so a caller can tell
    // the two apart.
    EXPECT_TRUE(Find(u"\\.velmora\\*", &error).empty());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(FileFindTest, HiddenEntriesAreListedWithTheirAttribute) {
    ASSERT_TRUE(SetFileAttributes(u"\\ResidentFlash\\Music\\readme", FILE_ATTRIBUTE_HIDDEN));
    for (const auto& f : Find(u"\\ResidentFlash\\Music\\readme"))
        EXPECT_EQ(f.attributes, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

TEST_F(FileFindTest, NothingFoundAndBadHandles) {
    // A folder that exists but holds no match gives ERROR_FILE_NOT_FOUND, while a missing folder
    // gives ERROR_PATH_NOT_FOUND, even for an exact file name. A path with .. is rejected as a
    // name.
    struct Case {
        const WCHAR* pattern;
        DWORD error;
    } cases[] = {
        {u"\\Temp\\*.*", ERROR_FILE_NOT_FOUND},
        {u"\\ResidentFlash\\Music\\*.ogg", ERROR_FILE_NOT_FOUND},
        {u"\\ResidentFlash\\Music\\none.mp3", ERROR_FILE_NOT_FOUND},
        {u"\\NoFolder\\*.*", ERROR_PATH_NOT_FOUND},
        {u"\\NoFolder\\x.mp3", ERROR_PATH_NOT_FOUND},
        {u"\\ResidentFlash\\Music\\", ERROR_FILE_NOT_FOUND},
        {u"\\ResidentFlash\\..\\*.*", ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        // Reset for each row so that an error left by the previous row can't satisfy the check.
        DWORD error = 0;
        EXPECT_TRUE(Find(c.pattern, &error).empty()) << velmora::Utf16ToUtf8(c.pattern);
        EXPECT_EQ(error, c.error) << velmora::Utf16ToUtf8(c.pattern);
    }
    WIN32_FIND_DATA data;
    EXPECT_FALSE(FindNextFile(reinterpret_cast<HANDLE>(0x1234), &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    HANDLE file = CreateFile(u"\\Temp\\f", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    EXPECT_FALSE(FindClose(file)); // a file handle is not a search
    // The handle still closes, so the refused FindClose did not use it up.
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileFindTest, LinksOutOfTheRootAreNotListed) {
    // This link leads outside the root, while the next one leads to a file inside it. Both targets
    // are absolute host paths, so what decides is where a link ends and not how it is written.
    ASSERT_EQ(symlink("/etc", root.Host("ResidentFlash/Music/etc").c_str()), 0);
    ASSERT_EQ(symlink(root.Host("ResidentFlash/Music/b.mp3").c_str(),
                      root.Host("ResidentFlash/Music/link.mp3").c_str()),
              0);
    auto names = Names(Find(u"\\ResidentFlash\\Music\\*"));
    EXPECT_EQ(std::count(names.begin(), names.end(), "etc"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "link.mp3"), 1);
}

// A link is listed as what it leads to and marked as a link, so that a walk of the folders can leave
// a link to a folder (here to its own parent) alone instead of entering it again and again.
TEST_F(FileFindTest, LinksAreMarkedAsLinks) {
    // The target is relative to Sub, so up leads back to Music.
    ASSERT_EQ(symlink("..", root.Host("ResidentFlash/Music/Sub/up").c_str()), 0);
    ASSERT_EQ(symlink(root.Host("ResidentFlash/Music/b.mp3").c_str(),
                      root.Host("ResidentFlash/Music/link.mp3").c_str()),
              0);
    // Looking up a name that was not listed yields 0, which equals none of the values expected
    // below, so a missing entry fails as well.
    std::map<std::string, DWORD> attributes;
    for (const auto& f : Find(u"\\ResidentFlash\\Music\\*.*"))
        attributes[f.name] = f.attributes;
    for (const auto& f : Find(u"\\ResidentFlash\\Music\\Sub\\*.*"))
        attributes["Sub/" + f.name] = f.attributes;
    EXPECT_EQ(attributes["Sub/up"],
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_EQ(attributes["link.mp3"],
              static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_EQ(attributes["b.mp3"], static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE)); // what it leads to is no link
    EXPECT_EQ(attributes["Sub"], static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    // Through the link the parent's entries are found, as before.
    EXPECT_EQ(Names(Find(u"\\ResidentFlash\\Music\\Sub\\up\\b.*")), std::vector<std::string>{"b.mp3"});
}

} // namespace
