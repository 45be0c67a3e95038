/*
 * Checks how device paths with either kind of slash become host paths below one root folder, and
 * which paths are refused. Resolve reports its outcome in a result with ok, error, reason,
 * hostPath and exists, while ToHost and CreateFile pass the same refusals on through the last
 * error. The fixture supplies a storage root, in which the tests create folders, files and links
 * before they resolve anything. The last test works without the fixture, because it needs a root
 * that does not exist.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "StorageTestRoot.h"
#include "velmora/UnitPath.h"
#include "windows.h"

using velmora::UnitPath;

class UnitPathTest : public ::testing::Test {
protected:
    StorageTestRoot root;
    // Expected host paths start with the root that UnitPath itself reports, so they can be
    // compared with hostPath character by character.
    std::string Real() const { return UnitPath::RootFolder(); }
};

// Malformed or climbing paths give ERROR_INVALID_NAME, while the private .velmora folder gives
// ERROR_ACCESS_DENIED in any letter case. A dot component is refused even where the path would
// stay inside the root, as in \Temp\.\x.txt.
TEST_F(UnitPathTest, RefusesPathsThatClimbOutOrNameADrive) {
    struct Case {
        const char* path;
        DWORD error;
    } cases[] = {
        {"\\Temp\\..\\..\\etc\\passwd", ERROR_INVALID_NAME},
        {"..", ERROR_INVALID_NAME},
        {"/ResidentFlash/../../x", ERROR_INVALID_NAME},
        {"\\Temp\\.\\x.txt", ERROR_INVALID_NAME},
        {"C:\\Windows\\x.dll", ERROR_INVALID_NAME},
        {"\\\\?\\C:\\x", ERROR_INVALID_NAME},
        {"\\Temp\\a:b", ERROR_INVALID_NAME},
        {"\\.velmora\\registry.db", ERROR_ACCESS_DENIED},
        {"\\.VELMORA", ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        auto r = UnitPath::Resolve(std::string_view(c.path));
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_EQ(r.error, static_cast<DWORD>(c.error)) << c.path;
        EXPECT_FALSE(r.reason.empty()) << c.path;
    }
}

TEST_F(UnitPathTest, RefusedPathSetsTheLastError) {
    std::string host;
    // Cleared first, so that the error found afterwards must come from ToHost.
    SetLastError(0);
    EXPECT_FALSE(UnitPath::ToHost(u"\\Temp\\..\\x", &host));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(CreateFile(u"\\USB Disk\\..\\..\\x", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

TEST_F(UnitPathTest, SymlinkOutOfTheRootIsRefused) {
    root.MakeDir("ResidentFlash");
    root.MakeDir("ResidentFlash/Real");
    // Four links cover the outcomes: one leads to an existing folder outside, one to a missing
    // place outside, one to a folder inside the root and one to the private folder. Only the third
    // may be followed.
    ASSERT_EQ(symlink("/tmp", root.Host("ResidentFlash/out").c_str()), 0);
    ASSERT_EQ(symlink("/tmp/velmora-no-such-place", root.Host("ResidentFlash/dangling").c_str()), 0);
    ASSERT_EQ(symlink(root.Host("ResidentFlash/Real").c_str(), root.Host("ResidentFlash/in").c_str()), 0);
    root.MakeDir(".velmora");
    ASSERT_EQ(symlink(root.Host(".velmora").c_str(), root.Host("ResidentFlash/private").c_str()), 0);

    for (const char* p : {"\\ResidentFlash\\out", "\\ResidentFlash\\OUT\\x.txt", "\\ResidentFlash\\dangling",
                          "\\ResidentFlash\\private\\registry.db"}) {
        auto r = UnitPath::Resolve(std::string_view(p));
        EXPECT_FALSE(r.ok) << p;
        EXPECT_EQ(r.error, static_cast<DWORD>(ERROR_ACCESS_DENIED)) << p;
    }
    // Creating through a dangling link would write outside the root.
    EXPECT_EQ(CreateFile(u"\\ResidentFlash\\dangling", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Checks the host itself, since a refused CreateFile must not have created the link's target
    // either.
    EXPECT_FALSE(std::filesystem::exists("/tmp/velmora-no-such-place"));

    // The link stays inside the root, so the path resolves even though new.txt does not exist yet.
    auto inside = UnitPath::Resolve(std::string_view("\\ResidentFlash\\in\\new.txt"));
    EXPECT_TRUE(inside.ok);
}

TEST_F(UnitPathTest, MatchesExistingComponentsCaseInsensitively) {
    root.Write("ResidentFlash/VelmoraUI/X.txt", "skin");
    auto r = UnitPath::Resolve(std::string_view("\\residentflash\\VELMORAUI\\x.txt"));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.exists);
    // The host path carries the spelling found on disk, not the one asked for, because host file
    // names may be case-sensitive.
    EXPECT_EQ(r.hostPath, Real() + "/ResidentFlash/VelmoraUI/X.txt");

    HANDLE h = CreateFile(u"\\residentflash\\VELMORAUI\\x.txt", GENERIC_READ, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "skin");
    CloseHandle(h);
}

TEST_F(UnitPathTest, NewComponentsKeepTheirCaseAndSeparatorsMix) {
    root.MakeDir("ResidentFlash");
    // In the first case RESIDENTFLASH matches the existing folder and takes its spelling, while
    // NewDir and File.TXT match nothing and stay as given. Repeated and trailing separators add no
    // component, and an empty path means the root itself.
    struct Case {
        const char* path;
        const char* host;
        bool exists;
    } cases[] = {
        {"\\RESIDENTFLASH\\NewDir\\File.TXT", "/ResidentFlash/NewDir/File.TXT", false},
        {"residentflash/NewDir", "/ResidentFlash/NewDir", false},
        {"\\\\ResidentFlash//", "/ResidentFlash", true},
        {"\\", "", true},
        {"", "", true},
        {"\\USB Disk\\shot0001.bmp", "/USB Disk/shot0001.bmp", false},
    };
    for (const auto& c : cases) {
        auto r = UnitPath::Resolve(std::string_view(c.path));
        ASSERT_TRUE(r.ok) << c.path;
        EXPECT_EQ(r.hostPath, Real() + c.host) << c.path;
        EXPECT_EQ(r.exists, c.exists) << c.path;
    }
    // The way back turns a host path below the root into a device path. A path outside the root
    // has no device name and gives an empty string.
    EXPECT_EQ(UnitPath::FromHost(Real() + "/ResidentFlash/BT"), u"\\ResidentFlash\\BT");
    EXPECT_EQ(UnitPath::FromHost("/etc/passwd"), u"");
}

// Even a well-formed path fails when the root folder is absent, and the error is
// ERROR_PATH_NOT_FOUND rather than one of the refusal codes.
TEST(UnitPathRoot, MissingRootResolvesNothing) {
    velmora::Config().root = "/tmp/velmora-no-such-root-for-tests";
    auto r = UnitPath::Resolve(std::string_view("\\Temp\\x"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}
