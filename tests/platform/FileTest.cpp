/*
 * Checks the file calls from opening to deleting against a temporary storage root. Files are
 * prepared and inspected on the host side through root, while the calls under test use backslash
 * paths, so the two views confirm each other. Many tests are tables whose rows pair a request with
 * the last error it must leave, and that error is read before another call can change it. Later
 * tests cover C streams, refusal of anything that is not a regular file, and device names routed
 * to a driver.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "StorageTestRoot.h"
#include "velmora/StreamDriver.h"
#include "windows.h"

namespace {

// Gives each test its own root with an empty Temp folder, plus short helpers for opening, reading
// back and writing.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override { root.MakeDir("Temp"); }

    HANDLE Open(const WCHAR* path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
        return CreateFile(path, access, share, nullptr, disposition, flags, nullptr);
    }
    static std::string ReadAll(HANDLE h) {
        // Rewinds first, so the result does not depend on where the caller left the file pointer.
        // The pointer is moved by this call, and at most 256 bytes are returned.
        SetFilePointer(h, 0, nullptr, FILE_BEGIN);
        std::string out(256, '\0');
        DWORD got = 0;
        ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &got, nullptr);
        out.resize(got);
        return out;
    }
    static void Put(HANDLE h, const std::string& s) {
        DWORD put = 0;
        // A failed ASSERT leaves just this helper, and the calling test goes on. The macro also
        // requires the function to return void.
        ASSERT_TRUE(WriteFile(h, s.data(), static_cast<DWORD>(s.size()), &put, nullptr));
        ASSERT_EQ(put, s.size());
    }

    StorageTestRoot root;
};

TEST_F(FileTest, DispositionsAndTheirLastErrors) {
    // Opening and error are separate columns because a successful CREATE_ALWAYS or OPEN_ALWAYS on
    // an existing file still reports ERROR_ALREADY_EXISTS. The contents column tells those two
    // apart: the first empties the file and the second keeps "old".
    struct Case {
        DWORD disposition;
        bool existsBefore;
        bool opens;
        DWORD error;
        const char* contentsAfter; // null: no file afterwards
    } cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.existsBefore);
        // Clears what the previous row left behind. Removing a file that is not there is no error.
        std::filesystem::remove(root.Host("Temp/f.bin"));
        if (c.existsBefore)
            root.Write("Temp/f.bin", "old");
        // Rows that expect ERROR_SUCCESS can pass only if the open itself resets the last error,
        // since this value would otherwise remain.
        SetLastError(12345);
        HANDLE h = Open(u"\\Temp\\f.bin", GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        EXPECT_EQ(root.Exists("Temp/f.bin"), c.contentsAfter != nullptr);
        if (c.contentsAfter) {
            EXPECT_EQ(root.Read("Temp/f.bin"), c.contentsAfter);
        }
    }
}

TEST_F(FileTest, MissingFolderDirectoryAndBadDispositionAreRefused) {
    root.MakeDir("Temp/Folder");
    // The dispositions run from CREATE_NEW, 1, to TRUNCATE_EXISTING, 5, so 0 and 6 lie just
    // outside on either side.
    struct Case {
        const WCHAR* path;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        {u"\\Temp\\NoFolder\\f.bin", CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {u"\\Temp\\NoFolder\\f.bin", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {u"\\Temp\\Folder", OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {u"\\Temp\\f.bin", 0, ERROR_INVALID_PARAMETER},
        {u"\\Temp\\f.bin", 6, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Open(c.path, GENERIC_READ, 0, c.disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error) << velmora::Utf16ToUtf8(c.path) << " " << c.disposition;
    }
    root.Write("Temp/g.bin", "x");
    // Truncating needs write access. With GENERIC_READ alone the request is invalid, and the file
    // must keep its byte.
    EXPECT_EQ(Open(u"\\Temp\\g.bin", GENERIC_READ, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(root.Read("Temp/g.bin"), "x");
}

TEST_F(FileTest, ReadWriteSeekSizeAndEnd) {
    HANDLE h = Open(u"\\Temp\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    Put(h, "hello world");
    EXPECT_EQ(GetFileSize(h, nullptr), 11u);
    // The file has 11 bytes, so 5 back from the end is position 6, where "world" begins.
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
    char buffer[16] = {};
    DWORD got = 0;
    // Asks for 16 bytes with 5 left: a short read is a success, and got carries the real count.
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "world");
    // At the end a read succeeds with no bytes.
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 0u);

    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    // Moving by 0 from the current position reads the pointer. It is still 11, so the refused seek
    // changed nothing.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 11u);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, 7), INVALID_SET_FILE_POINTER);

    EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
    // Cuts the file at the current pointer, which the line above put at 5.
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(ReadAll(h), "hello");

    // A 64-bit position past 4 GiB: the high part comes back too (the file stays sparse).
    LONG high = 1;
    // The target is 1 * 4294967296 + 16. The return value carries the low half, 16, and high
    // carries the upper half.
    EXPECT_EQ(SetFilePointer(h, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    EXPECT_TRUE(FlushFileBuffers(h));
    CloseHandle(h);
}

TEST_F(FileTest, AccessOfTheHandleIsEnforced) {
    root.Write("Temp/r.bin", "abc");
    HANDLE reader = Open(u"\\Temp\\r.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    // Starts at a value other than 0 to show that a refused write sets the count to 0.
    DWORD put = 7;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &put, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(put, 0u);
    EXPECT_FALSE(SetEndOfFile(reader));
    // Both handles share reading and writing, because otherwise this second open would fail on
    // sharing before access could be tested.
    HANDLE writer = Open(u"\\Temp\\r.bin", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    char c;
    DWORD got = 7;
    EXPECT_FALSE(ReadFile(writer, &c, 1, &got, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(reader);
    CloseHandle(writer);
}

TEST_F(FileTest, ShareModesOfOpenFiles) {
    root.Write("Temp/s.bin", "abc");
    // Sharing is checked both ways: the second access against the first share mode, and the first
    // access against the second share mode. In the fourth row the first handle writes but the
    // second shares only reading, so the second open fails. Adding FILE_SHARE_WRITE to it makes
    // the fifth row succeed.
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    } cases[] = {
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
        {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false}, // second must share writing
        {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {GENERIC_READ, FILE_SHARE_READ, 0, 0, true}, // attributes only
    };
    for (const auto& c : cases) {
        HANDLE a = Open(u"\\Temp\\s.bin", c.firstAccess, c.firstShare, OPEN_EXISTING);
        ASSERT_NE(a, INVALID_HANDLE_VALUE);
        // The other spelling shows that the conflict is found by the file and not by the text of
        // the path.
        HANDLE b = Open(u"\\Temp\\S.BIN", c.secondAccess, c.secondShare, OPEN_EXISTING);
        EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.secondOpens)
            << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/" << c.secondShare;
        if (b == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        } else {
            CloseHandle(b);
        }
        CloseHandle(a);
    }
    // A refused CREATE_ALWAYS leaves the file as it was.
    HANDLE holder = Open(u"\\Temp\\s.bin", GENERIC_READ, 0, OPEN_EXISTING);
    // The sharing check has to come before the contents are emptied, or "abc" would already be
    // lost when the call fails.
    EXPECT_EQ(Open(u"\\Temp\\s.bin", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(root.Read("Temp/s.bin"), "abc");
    CloseHandle(holder);

    HANDLE open = Open(u"\\Temp\\s.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // Sharing for reading does not cover deleting or moving, so both fail while the handle is
    // open.
    EXPECT_FALSE(DeleteFile(u"\\Temp\\s.bin"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFile(u"\\Temp\\s.bin", u"\\Temp\\t.bin"));
    CloseHandle(open);
    // Works once the handle is closed, and also shows that the refused move left the file under
    // its old name.
    EXPECT_TRUE(DeleteFile(u"\\Temp\\s.bin"));
}

// A privileged process passes the host's permission bits, so the refusals here must come from the
// stored attribute itself.
TEST_F(FileTest, ReadOnlyAttributeHoldsForAPrivilegedProcess) {
    root.Write("Temp/ro.txt", "keep");
    ASSERT_TRUE(SetFileAttributes(u"\\Temp\\ro.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes(u"\\Temp\\ro.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Open(u"\\Temp\\ro.txt", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // CREATE_ALWAYS would empty the file, so it is refused even though the handle asks just for
    // reading.
    EXPECT_EQ(Open(u"\\Temp\\ro.txt", GENERIC_READ, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFile(u"\\Temp\\ro.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The C stream route has to respect the attribute too, and the contents check below would
    // reveal a truncation.
    EXPECT_EQ(velmora::UnitFopen("\\Temp\\ro.txt", "w"), nullptr);
    EXPECT_EQ(root.Read("Temp/ro.txt"), "keep");
    HANDLE h = Open(u"\\Temp\\ro.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // Setting FILE_ATTRIBUTE_NORMAL clears the read-only mark, and after that the delete goes
    // through.
    ASSERT_TRUE(SetFileAttributes(u"\\Temp\\ro.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes(u"\\Temp\\ro.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFile(u"\\Temp\\ro.txt"));
}

TEST_F(FileTest, AttributesKeptAndReported) {
    root.Write("Temp/plain.txt", "x");
    root.MakeDir("Temp/Dir");
    EXPECT_EQ(GetFileAttributes(u"\\Temp\\plain.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributes(u"\\temp\\dir"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    // The given attributes replace the old set, so the archive attribute seen above is gone
    // afterwards.
    ASSERT_TRUE(SetFileAttributes(u"\\Temp\\plain.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(GetFileAttributes(u"\\Temp\\plain.txt"),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    // The caller passes no directory bit, yet it is reported: it comes from what the entry is and
    // can't be cleared this way.
    ASSERT_TRUE(SetFileAttributes(u"\\Temp\\Dir", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetFileAttributes(u"\\Temp\\Dir"),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));

    // A file created with an attribute gets the archive bit as well, unlike one whose attributes
    // are set afterwards.
    HANDLE h = Open(u"\\Temp\\new.txt", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
    CloseHandle(h);
    EXPECT_EQ(GetFileAttributes(u"\\Temp\\new.txt"),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));

    EXPECT_EQ(GetFileAttributes(u"\\Temp\\none.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Here the folder is missing too, so the error names the path and not the file.
    EXPECT_EQ(GetFileAttributes(u"\\Nowhere\\none.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesEx(u"\\Temp\\plain.txt", GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 1u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_FALSE(GetFileAttributesEx(u"\\Temp\\plain.txt", GetFileExMaxInfoLevel, &data));
}

TEST_F(FileTest, FileTimesAreHundredNanosecondsSince1601) {
    HANDLE h = Open(u"\\Temp\\t.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // 1970-01-01 00:00:01.5 UTC and 2020-01-01 00:00:00 UTC.
    const uint64_t unixOneAndAHalf = 116444736000000000ull + 15000000ull;
    // 1577836800 seconds after 1970, times 10000000, plus the 116444736000000000 units between
    // 1601 and 1970.
    const uint64_t y2020 = 132223104000000000ull;
    // A FILETIME holds the 64-bit count as two 32-bit halves: the cast keeps the low one and the
    // shift brings down the high one.
    FILETIME access{static_cast<DWORD>(unixOneAndAHalf), static_cast<DWORD>(unixOneAndAHalf >> 32)};
    FILETIME write{static_cast<DWORD>(y2020), static_cast<DWORD>(y2020 >> 32)};
    // A null pointer leaves that time unchanged, here the creation time.
    ASSERT_TRUE(SetFileTime(h, nullptr, &access, &write));
    FILETIME c{}, a{}, w{};
    ASSERT_TRUE(GetFileTime(h, &c, &a, &w));
    EXPECT_EQ(a.dwLowDateTime, access.dwLowDateTime);
    EXPECT_EQ(a.dwHighDateTime, access.dwHighDateTime);
    EXPECT_EQ(w.dwLowDateTime, write.dwLowDateTime);
    EXPECT_EQ(w.dwHighDateTime, write.dwHighDateTime);
    // Only the write time given changes; the other stays.
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &access));
    // The write time now equals the earlier access value, while the access time is still what it
    // was.
    ASSERT_TRUE(GetFileTime(h, nullptr, &a, &w));
    EXPECT_EQ(w.dwLowDateTime, access.dwLowDateTime);
    EXPECT_EQ(a.dwLowDateTime, access.dwLowDateTime);
    CloseHandle(h);
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Reads the time by path after the handle is closed, so it must have been stored with the file
    // and not just in the open handle.
    ASSERT_TRUE(GetFileAttributesEx(u"\\Temp\\t.bin", GetFileExInfoStandard, &data));
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, access.dwLowDateTime);
    EXPECT_FALSE(GetFileTime(nullptr, &c, &a, &w));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FileTest, DeleteCopyMoveAndTheirErrors) {
    root.Write("Temp/a.txt", "alpha");
    root.Write("Temp/b.txt", "beta");
    root.MakeDir("Temp/Dir");

    // TRUE means fail if the target exists. The same copy with FALSE below overwrites it.
    EXPECT_FALSE(CopyFile(u"\\Temp\\a.txt", u"\\Temp\\b.txt", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(root.Read("Temp/b.txt"), "beta");
    EXPECT_TRUE(CopyFile(u"\\temp\\A.TXT", u"\\Temp\\b.txt", FALSE));
    EXPECT_EQ(root.Read("Temp/b.txt"), "alpha");
    EXPECT_TRUE(CopyFile(u"\\Temp\\a.txt", u"\\Temp\\Dir\\c.txt", TRUE));
    EXPECT_EQ(root.Read("Temp/Dir/c.txt"), "alpha");
    EXPECT_FALSE(CopyFile(u"\\Temp\\none.txt", u"\\Temp\\d.txt", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // MoveFile has no overwrite choice and reports ERROR_ALREADY_EXISTS, where CopyFile reports
    // ERROR_FILE_EXISTS.
    EXPECT_FALSE(MoveFile(u"\\Temp\\a.txt", u"\\Temp\\b.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFile(u"\\Temp\\a.txt", u"\\Temp\\Dir\\moved.txt"));
    EXPECT_FALSE(root.Exists("Temp/a.txt"));
    EXPECT_EQ(root.Read("Temp/Dir/moved.txt"), "alpha");
    // A move that only changes the case of the name.
    EXPECT_TRUE(MoveFile(u"\\Temp\\b.txt", u"\\Temp\\B.TXT"));
    // The host tells case apart, so this pair of checks proves that the stored name really
    // changed.
    EXPECT_TRUE(root.Exists("Temp/B.TXT"));
    EXPECT_FALSE(root.Exists("Temp/b.txt"));
    EXPECT_FALSE(MoveFile(u"\\Temp\\none.txt", u"\\Temp\\x.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Replacing puts the new file in the old one's place in one step; a folder is never replaced.
    root.Write("Temp/new.txt", "fresh");
    // The target is given as b.txt but stored as B.TXT. The replacement takes the stored name, so
    // no second file differing in case alone appears.
    EXPECT_TRUE(MoveFileEx(u"\\Temp\\new.txt", u"\\temp\\b.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(root.Read("Temp/B.TXT"), "fresh");
    EXPECT_FALSE(root.Exists("Temp/new.txt"));
    root.Write("Temp/new.txt", "again");
    // The source must survive the failed replacement, as the next line checks.
    EXPECT_FALSE(MoveFileEx(u"\\Temp\\new.txt", u"\\Temp\\Dir", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(root.Read("Temp/new.txt"), "again");

    EXPECT_FALSE(DeleteFile(u"\\Temp\\none.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(DeleteFile(u"\\Gone\\none.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(DeleteFile(u"\\Temp\\Dir"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(DeleteFile(u"\\TEMP\\b.txt"));
}

TEST_F(FileTest, FoldersCreateAndRemove) {
    EXPECT_TRUE(CreateDirectory(u"\\Temp\\New", nullptr));
    EXPECT_FALSE(CreateDirectory(u"\\temp\\NEW", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Just the last folder of a path is created, so a missing parent is an error.
    EXPECT_FALSE(CreateDirectory(u"\\Temp\\Missing\\Child", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    root.Write("Temp/New/file.txt", "x");
    EXPECT_FALSE(RemoveDirectory(u"\\Temp\\New"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    // Removing a file as a folder gives ERROR_DIRECTORY. The opposite mistake, DeleteFile on a
    // folder, gives access denied.
    EXPECT_FALSE(RemoveDirectory(u"\\Temp\\New\\file.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_TRUE(DeleteFile(u"\\Temp\\New\\file.txt"));
    EXPECT_TRUE(RemoveDirectory(u"\\Temp\\new"));
    // The parent exists and just the last name is missing, hence file not found and not path not
    // found.
    EXPECT_FALSE(RemoveDirectory(u"\\Temp\\new"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(RemoveDirectory(u"\\"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(FileTest, CStreamsOnUnitPaths) {
    root.MakeDir("ResidentFlash/Radio");
    FILE* f = velmora::UnitFopen("\\residentflash\\RADIO\\presets.dat", "wb");
    ASSERT_NE(f, nullptr);
    fputs("FM1", f);
    fclose(f);
    EXPECT_EQ(root.Read("ResidentFlash/Radio/presets.dat"), "FM1");
    // Opens the same file in another case and through the wide-character call, so both C stream
    // routes must resolve paths alike.
    f = _wfopen(u"\\ResidentFlash\\Radio\\PRESETS.DAT", u"rb");
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    // Asks for 8 items of one byte, and the 3 returned are the whole file.
    EXPECT_EQ(fread(buffer, 1, sizeof buffer, f), 3u);
    fclose(f);
    // A path that climbs with .. is rejected as a name, not looked up and reported as missing.
    EXPECT_EQ(_wfopen(u"\\ResidentFlash\\..\\..\\etc\\passwd", u"rb"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(velmora::UnitFopen("\\ResidentFlash\\Radio\\none.dat", "rb"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Runs open on a thread of its own; one that blocks on the FIFO is let go (by opening both of its ends)
// and counts as opened.
bool OpensWithoutBlocking(const std::function<bool()>& open, const std::string& fifo) {
    // The async policy forces a separate thread. A deferred call would run inside get and could
    // block the test itself.
    auto done = std::async(std::launch::async, open);
    if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready)
        return done.get();
    // The reader has to come first: a non-blocking open for reading a FIFO succeeds at once, while
    // one for writing fails when nobody is reading. With both ends open, a blocked open of either
    // kind can return.
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    // The ends stay open until the stuck call has returned, and the caller's variables captured by
    // reference are no longer in use after that.
    done.wait();
    close(reader);
    close(writer);
    ADD_FAILURE() << "the open blocked";
    return true;
}

TEST_F(FileTest, OnlyRegularFilesOpenAsFiles) {
    root.MakeDir("Temp/Folder");
    std::string fifo = root.Host("Temp/pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Each run closes what it managed to open and returns whether it opened, so a wrong success
    // leaves no handle behind for the next row. Inside this test the name hides the fixture's
    // Open.
    struct Open {
        const char* what;
        std::function<bool(const WCHAR*)> run;
    } opens[] = {
        {"CreateFile read",
         [](const WCHAR* p) {
             HANDLE h = CreateFile(p, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
             return h != INVALID_HANDLE_VALUE && CloseHandle(h);
         }},
        {"CreateFile write",
         [](const WCHAR* p) {
             HANDLE h = CreateFile(p, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
             return h != INVALID_HANDLE_VALUE && CloseHandle(h);
         }},
        {"_wfopen rb",
         [](const WCHAR* p) {
             FILE* f = _wfopen(p, u"rb");
             return f && !fclose(f);
         }},
        {"_wfopen wb",
         [](const WCHAR* p) {
             FILE* f = _wfopen(p, u"wb");
             return f && !fclose(f);
         }},
        {"_wfopen a+",
         [](const WCHAR* p) {
             FILE* f = _wfopen(p, u"a+");
             return f && !fclose(f);
         }},
    };
    // A folder, the root (an empty path names it too) and a FIFO: the unit answers access denied.
    for (const WCHAR* path : {u"\\Temp\\Folder", u"\\", u"", u"\\Temp\\pipe"}) {
        for (const Open& open : opens) {
            SCOPED_TRACE(testing::Message() << open.what << " " << velmora::Utf16ToUtf8(path));
            DWORD error = 0;
            int err = 0;
            EXPECT_FALSE(OpensWithoutBlocking(
                [&] {
                    // The last error and errno belong to the thread that made the call, so both
                    // are copied here on the worker thread. Reading them after the helper returns
                    // would give the test thread's values.
                    bool opened = open.run(path);
                    error = GetLastError();
                    err = errno;
                    return opened;
                },
                fifo));
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
            // The leading underscore picks out the C stream rows, which must report the refusal
            // through errno as well.
            if (open.what[0] == '_') {
                EXPECT_EQ(err, EACCES);
            }
        }
    }
    // Some of the opens create or truncate, so this confirms that they did not put a regular file
    // in place of the pipe.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_directory(root.Host("Temp/Folder")));
}

// A driver that accepts each request and appends the written bytes to a string, so a test can see
// what reached it through a file handle.
class RecordingDriver : public velmora::StreamDriver {
public:
    DWORD Open(DWORD, DWORD) override { return 7; }
    BOOL Close(DWORD) override { return TRUE; }
    DWORD Write(DWORD, const void* buffer, DWORD size) override {
        written.append(static_cast<const char*>(buffer), size);
        // Reports everything as written, which the count check in Put relies on.
        return size;
    }
    BOOL IoControl(DWORD, DWORD, void*, DWORD, void*, DWORD, DWORD*) override { return TRUE; }
    std::string written;
};

TEST_F(FileTest, DeviceNamesOpenTheirDriver) {
    auto driver = std::make_shared<RecordingDriver>();
    ASSERT_TRUE(velmora::DeviceManager::Register(u"TST1:", driver));
    // The name was registered in capitals and is opened in lower case, so the lookup must ignore
    // case.
    HANDLE h =
        Open(u"tst1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    Put(h, "on");
    EXPECT_EQ(driver->written, "on");
    CloseHandle(h);
    // The name has the form of a device but no driver is registered for it, so the error is about
    // the device and not about a missing file.
    EXPECT_EQ(Open(u"XYZ9:", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
    // Registration goes through a static call and is not tied to the fixture, so the test takes it
    // back itself.
    velmora::DeviceManager::Unregister(u"TST1:");
    // Digits inside the prefix name a device too (the coprocessor's bus "I2C1:"); a leading one does not.
    EXPECT_TRUE(velmora::DeviceManager::IsDeviceName(u"I2C1:"));
    EXPECT_FALSE(velmora::DeviceManager::IsDeviceName(u"2CC1:"));
}

} // namespace
