// The platform's own folder <root>/.velmora: out of reach of every file call, whatever link a drive
// brings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "StorageTestRoot.h"
#include "windows.h"

namespace {

// A directory iterator gives its entries in no fixed order; sorting makes the result comparable
// with a written list.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PlatformFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.Write(".velmora/registry.db", "private");
        // Stays empty on purpose: a folder with content could not be removed anyway, and the
        // RemoveDirectory call would then fail for the wrong reason.
        root.MakeDir(".velmora/sim");
        root.Write("Temp/mine.txt", "mine");
        root.MakeDir("USB Disk/Music");
        // Links an ext-formatted stick can carry.
        Link("..", "USB Disk/up");
        Link("../.velmora", "USB Disk/private");
        Link("Music/../up", "USB Disk/around");
        Link(root.Path(), "USB Disk/absolute");
    }
    // The target is stored as it is given, and a relative one is resolved from the folder that
    // holds the link. So ".." in USB Disk means the root, and "Music/../up" gets there by a detour
    // through a second link.
    void Link(const std::string& target, const std::string& at) {
        ASSERT_EQ(symlink(target.c_str(), root.Host(at).c_str()), 0) << at;
    }
    // The platform's folder as it was made: nothing added, taken, moved or changed.
    void ExpectUntouched() {
        EXPECT_EQ(Entries(root.Host(".velmora")), (std::vector<std::string>{"registry.db", "sim"}));
        EXPECT_TRUE(Entries(root.Host(".velmora/sim")).empty());
        EXPECT_EQ(root.Read(".velmora/registry.db"), "private");
        // Setting the read-only attribute would change neither names nor content; the owner's
        // write permission is what would show it.
        auto perms = std::filesystem::status(root.Host(".velmora/registry.db")).permissions();
        EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
        // Something moved or copied out of the folder would appear in Temp, and mine.txt would be
        // missing if it had been moved in.
        EXPECT_EQ(Entries(root.Host("Temp")), (std::vector<std::string>{"mine.txt"}));
    }

    StorageTestRoot root;
};

// Each file call on a unit path: true when it did what it was asked.
struct Call {
    const char* name;
    std::function<bool(std::u16string folder)> run; // folder: a unit path of the platform's folder
    bool keepsALastLink = false;                    // a link named last is what it acts on, as on the unit
};

// Opens with share mode 0, so the handle has to be closed before the same file is opened again;
// Opened does that.
HANDLE OpenFor(const std::u16string& path, DWORD access, DWORD disposition) {
    return CreateFile(path.c_str(), access, 0, nullptr, disposition, 0, nullptr);
}

bool Opened(HANDLE h) {
    // On failure the helper returns without another call, so the last error is still the one of
    // the call under test. Found does the same.
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

bool Found(const std::u16string& pattern) {
    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    return true;
}

bool StreamOpened(const std::u16string& path, const char16_t* mode) {
    FILE* f = _wfopen(path.c_str(), mode);
    if (f)
        fclose(f);
    return f != nullptr;
}

// Each call would succeed on an ordinary folder with the same content: the files it names exist,
// and the new names are free. A refusal can then come only from where the path leads. Most of
// those that change something would leave a trace for ExpectUntouched to find.
const Call kCalls[] = {
    {"CreateFile read",
     [](std::u16string f) { return Opened(OpenFor(f + u"\\registry.db", GENERIC_READ, OPEN_EXISTING)); }},
    {"CreateFile write",
     [](std::u16string f) {
         return Opened(OpenFor(f + u"\\registry.db", GENERIC_WRITE, TRUNCATE_EXISTING));
     }},
    {"CreateFile new",
     [](std::u16string f) { return Opened(OpenFor(f + u"\\new.db", GENERIC_WRITE, CREATE_NEW)); }},
    {"_wfopen read", [](std::u16string f) { return StreamOpened(f + u"\\registry.db", u"rb"); }},
    {"_wfopen write", [](std::u16string f) { return StreamOpened(f + u"\\registry.db", u"wb"); }},
    {"FindFirstFile list", [](std::u16string f) { return Found(f + u"\\*"); }},
    {"FindFirstFile name", [](std::u16string f) { return Found(f + u"\\registry.db"); }},
    {"FindFirstFile folder", [](std::u16string f) { return Found(f); }},
    {"DeleteFile", [](std::u16string f) { return DeleteFile((f + u"\\registry.db").c_str()) != FALSE; }},
    {"MoveFile out",
     [](std::u16string f) { return MoveFile((f + u"\\registry.db").c_str(), u"\\Temp\\r.db") != FALSE; }},
    {"MoveFile in",
     [](std::u16string f) { return MoveFile(u"\\Temp\\mine.txt", (f + u"\\mine.txt").c_str()) != FALSE; }},
    {"MoveFile folder", [](std::u16string f) { return MoveFile(f.c_str(), u"\\Temp\\taken") != FALSE; },
     true},
    {"CopyFile out",
     [](std::u16string f) {
         // TRUE refuses to overwrite, but \Temp\r.db does not exist, so that is no reason to fail.
         return CopyFile((f + u"\\registry.db").c_str(), u"\\Temp\\r.db", TRUE) != FALSE;
     }},
    {"CopyFile in",
     [](std::u16string f) {
         // FALSE allows overwriting; otherwise the copy would fail simply because registry.db is
         // there.
         return CopyFile(u"\\Temp\\mine.txt", (f + u"\\registry.db").c_str(), FALSE) != FALSE;
     }},
    {"CreateDirectory",
     [](std::u16string f) { return CreateDirectory((f + u"\\new").c_str(), nullptr) != FALSE; }},
    {"RemoveDirectory", [](std::u16string f) { return RemoveDirectory((f + u"\\sim").c_str()) != FALSE; }},
    {"GetFileAttributes",
     [](std::u16string f) {
         return GetFileAttributes((f + u"\\registry.db").c_str()) != INVALID_FILE_ATTRIBUTES;
     }},
    {"GetFileAttributes folder",
     [](std::u16string f) { return GetFileAttributes(f.c_str()) != INVALID_FILE_ATTRIBUTES; }},
    {"SetFileAttributes",
     [](std::u16string f) {
         return SetFileAttributes((f + u"\\registry.db").c_str(), FILE_ATTRIBUTE_READONLY) != FALSE;
     }},
};

TEST_F(PlatformFolderTest, NoFileCallReachesItThroughLinks) {
    // Different spellings of one folder: through a relative link, in other letter case, by a
    // detour over two links, through an absolute link and directly. The last two end in a link
    // that itself points at the folder.
    const struct {
        std::u16string folder;
        bool endsInALink;
    } ways[] = {
        {u"\\USB Disk\\up\\.velmora", false},
        {u"\\usb disk\\UP\\.VELMORA", false},
        {u"\\USB Disk\\around\\.velmora", false},
        {u"\\USB Disk\\absolute\\.velmora", false},
        {u"\\.velmora", false},
        {u"\\USB Disk\\private", true},
        {u"\\USB Disk\\up\\USB Disk\\private", true},
    };
    for (const auto& [folder, endsInALink] : ways) {
        for (const Call& call : kCalls) {
            // Moving a path that ends in a link moves the link and not the folder behind it, so no
            // refusal is expected there.
            if (endsInALink && call.keepsALastLink)
                continue;
            SCOPED_TRACE(testing::Message() << call.name << " on " << velmora::Utf16ToUtf8(folder));
            // Many calls in a row expect the same error. Without the reset, a call that fails and
            // sets no error would pass with the one left by the call before.
            SetLastError(0);
            EXPECT_FALSE(call.run(folder));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        }
    }
    ExpectUntouched();
}

TEST_F(PlatformFolderTest, ALinkToTheRootStillReachesTheStorage) {
    EXPECT_TRUE(Opened(OpenFor(u"\\USB Disk\\up\\Temp\\mine.txt", GENERIC_READ, OPEN_EXISTING)));
    EXPECT_TRUE(
        CopyFile(u"\\USB Disk\\absolute\\Temp\\mine.txt", u"\\USB Disk\\around\\Temp\\copy.txt", TRUE));
    // The copy was read through one link and written through another, yet it lies in the real Temp
    // folder.
    EXPECT_EQ(root.Read("Temp/copy.txt"), "mine");
    EXPECT_TRUE(DeleteFile(u"\\USB Disk\\up\\Temp\\copy.txt"));
    // Listed through the link, the root shows what it does directly: never the platform's folder.
    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile(u"\\USB Disk\\up\\*", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<std::string> names;
    do {
        names.push_back(velmora::Utf16ToUtf8(data.cFileName));
    } while (FindNextFile(h, &data));
    FindClose(h);
    // The names are compared as they come, unsorted, so this also holds the listing to its order
    // and to having no dot entries.
    EXPECT_EQ(names, (std::vector<std::string>{"Temp", "USB Disk"}));
    ExpectUntouched();
}

// The folder is told by what it is, not by its name: the platform may keep it elsewhere through a link.
TEST(PlatformFolderElsewhere, IsUnreachableUnderItsOtherName) {
    StorageTestRoot root;
    root.Write("ResidentFlash/Private/registry.db", "private");
    // The link is resolved from the root, so .velmora and ResidentFlash/Private are the same
    // folder.
    ASSERT_EQ(symlink("ResidentFlash/Private", root.Host(".velmora").c_str()), 0);
    // No call is skipped here: the path ends in the real folder and not in a link, so even moving
    // it has to be refused.
    for (const Call& call : kCalls) {
        SCOPED_TRACE(call.name);
        EXPECT_FALSE(call.run(u"\\ResidentFlash\\Private"));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(root.Read("ResidentFlash/Private/registry.db"), "private");
    // The refusal covers only the folder itself: a new file right beside it can still be made.
    EXPECT_TRUE(Opened(OpenFor(u"\\ResidentFlash\\other.txt", GENERIC_WRITE, CREATE_NEW)));
}

} // namespace
