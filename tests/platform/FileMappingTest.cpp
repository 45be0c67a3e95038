/*
 * Checks file mappings backed by shared memory or by a file, across views, handles and processes.
 * MemoryFile stands in for a file behind a handle, so the tests can look at its bytes and position
 * directly after a view is flushed or unmapped. The named tests show that a mapping lives as long
 * as a handle or a view refers to it. The last test looks into /dev/shm itself to change
 * permissions and plant a file.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HandleTable.h"
#include "KernelTestSupport.h"
#include "windows.h"

using velmora::HandleTable;
using velmora::KernelObject;
using velmora::test::TempRoot;

namespace {

// A file held in memory, enough to stand for a file handle.
class MemoryFile : public KernelObject {
public:
    explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
    BOOL Read(void* buffer, DWORD size, DWORD* read) override {
        // Clamping the position to the size keeps the subtraction from wrapping, so a read beyond
        // the end yields 0 bytes. With 14 bytes, position 10 and size 8, n is min(8, 4) = 4.
        size_t n = std::min<size_t>(size, bytes_.size() - std::min(pos_, bytes_.size()));
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        *read = static_cast<DWORD>(n);
        return TRUE;
    }
    BOOL Write(const void* buffer, DWORD size, DWORD* written) override {
        // A write past the end grows the contents first: 14 bytes, position 12 and size 5 give 17.
        // Any gap before the position is filled with zeros by resize.
        if (bytes_.size() < pos_ + size)
            bytes_.resize(pos_ + size);
        std::memcpy(bytes_.data() + pos_, buffer, size);
        pos_ += size;
        *written = size;
        return TRUE;
    }
    DWORD Seek(LONG distance, LONG* high, DWORD method) override {
        // Joins the two halves into one 64-bit distance, so high 1 with distance 16 gives
        // 0x100000010. The cast through uint32_t keeps the sign of the low half from spreading
        // into the high half.
        uint64_t d = (static_cast<uint64_t>(high ? static_cast<uint32_t>(*high) : 0) << 32) |
                     static_cast<uint32_t>(distance);
        pos_ = static_cast<size_t>(method == FILE_BEGIN ? d : pos_ + d);
        if (high)
            *high = 0;
        return static_cast<DWORD>(pos_);
    }
    DWORD Size(DWORD* high) override {
        if (high)
            *high = 0;
        return static_cast<DWORD>(bytes_.size());
    }
    // The contents and position are public so that a test can set and compare them without going
    // through the handle, which would move the position.
    std::string bytes_;
    size_t pos_ = 0;
};

// The 36-byte record the touch driver shares with the shell.
struct TouchRecord {
    BYTE bytes[36];
};

} // namespace

TEST(FileMapping, NamedMappingWrittenByAnotherProcess) {
    TempRoot root;
    // Parent and child ask for different protections and spell the name in different case, yet
    // must reach the same 36 bytes.
    HANDLE map =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 36, u"TOUCH_SHARE_MEM_NAME");
    ASSERT_TRUE(map);
    auto* shared = static_cast<TouchRecord*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 36));
    ASSERT_TRUE(shared);
    // Created before the fork, because the child opens it by name and fails with exit code 3 if it
    // is not there.
    HANDLE touched = CreateEvent(nullptr, FALSE, FALSE, u"TOUCH_EVENT_NAME");
    pid_t child = fork();
    if (child == 0) {
        HANDLE m =
            CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 36, u"touch_share_mem_name");
        // The parent made the mapping first, so the child must be told that it already exists.
        // Exit codes 1, 2 and 3 tell the parent which step failed. _exit ends the child without
        // running destructors or the rest of the test program, which belong to the parent.
        if (!m || GetLastError() != ERROR_ALREADY_EXISTS)
            _exit(1);
        // A length of 0 maps everything from the offset to the end of the mapping.
        auto* view = static_cast<TouchRecord*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        if (!view)
            _exit(2);
        // The largest value is 35 * 7 = 245, which fits a byte, so all 36 values differ and a
        // shifted copy would be noticed.
        for (int i = 0; i < 36; ++i)
            view->bytes[i] = static_cast<BYTE>(i * 7);
        HANDLE e = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"TOUCH_EVENT_NAME");
        _exit(e && SetEvent(e) ? 0 : 3);
    }
    // The child signals after its last write, so the bytes are complete once this wait returns.
    ASSERT_EQ(WaitForSingleObject(touched, INFINITE), WAIT_OBJECT_0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(shared->bytes[i], static_cast<BYTE>(i * 7)) << i;
    EXPECT_TRUE(UnmapViewOfFile(shared));
    CloseHandle(map);
    CloseHandle(touched);
}

TEST(FileMapping, ViewsOfOneMappingShareTheirBytes) {
    HANDLE map = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 10000, nullptr);
    ASSERT_TRUE(map);
    auto* whole = static_cast<char*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    // tail[0] is whole[5000] and tail[99] is whole[5099], the two bytes written below.
    auto* tail = static_cast<char*>(MapViewOfFile(map, FILE_MAP_READ, 0, 5000, 100)); // not page aligned
    ASSERT_TRUE(whole && tail);
    EXPECT_EQ(whole[9999], 0) << "new memory reads as zeros";
    whole[5000] = 'x';
    whole[5099] = 'y';
    EXPECT_EQ(tail[0], 'x');
    EXPECT_EQ(tail[99], 'y');
    CloseHandle(map);
    whole[1] = 'z'; // views outlive the handle
    // The address may lie inside the view and need not be its start.
    EXPECT_TRUE(FlushViewOfFile(whole + 10, 0));
    EXPECT_TRUE(UnmapViewOfFile(tail));
    EXPECT_TRUE(UnmapViewOfFile(whole));
}

TEST(FileMapping, NamedMappingLivesWhileAViewIsMapped) {
    TempRoot root;
    HANDLE map = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, u"MAP_VIEWED");
    auto* view = static_cast<char*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    std::strcpy(view, "kept");
    // From here the first view alone keeps the mapping and its name alive, and the open below
    // depends on that.
    CloseHandle(map);
    HANDLE again = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, u"MAP_VIEWED");
    ASSERT_TRUE(again);
    auto* second = static_cast<char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
    EXPECT_STREQ(second, "kept");
    UnmapViewOfFile(second);
    CloseHandle(again);
    // Drops the last reference: the second view and its handle are already gone, so the name must
    // now be unknown.
    UnmapViewOfFile(view);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, u"MAP_VIEWED"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    HANDLE fresh = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, u"MAP_VIEWED");
    auto* clean = static_cast<char*>(MapViewOfFile(fresh, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    EXPECT_EQ(clean[0], 0) << "a new mapping, not the old bytes";
    UnmapViewOfFile(clean);
    CloseHandle(fresh);
}

TEST(FileMapping, RefusedRequests) {
    TempRoot root;
    HANDLE map = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    // Each request goes beyond the 4096 bytes or leaves nothing to map: 4097 bytes from 0, the
    // rest from 4096 or 4097, and 4000 + 200 = 4200.
    struct ViewCase {
        DWORD offset;
        SIZE_T bytes;
    } views[] = {{0, 4097}, {4096, 0}, {4097, 0}, {4000, 200}};
    for (auto c : views) {
        EXPECT_EQ(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, c.offset, c.bytes), nullptr) << c.offset;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // The largest request that still fits at this offset: 4000 + 96 = 4096.
    EXPECT_TRUE(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 4000, 96));
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"NOT_A_MAPPING");
    // Without a file there is nothing to take a size from, so size 0 is refused. With a file
    // handle size 0 is a proper request, so the last row fails because of its handle.
    struct CreateCase {
        const char* what;
        HANDLE file;
        DWORD protect, size;
        const WCHAR* name;
        DWORD error;
    } creates[] = {
        {"no size", INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, nullptr, ERROR_INVALID_PARAMETER},
        {"named, no size", INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, u"MAP_EMPTY", ERROR_INVALID_PARAMETER},
        {"bad protection", INVALID_HANDLE_VALUE, PAGE_NOACCESS, 16, nullptr, ERROR_INVALID_PARAMETER},
        {"name of an event", INVALID_HANDLE_VALUE, PAGE_READWRITE, 16, u"NOT_A_MAPPING",
         ERROR_INVALID_HANDLE},
        {"bad file handle", reinterpret_cast<HANDLE>(0x7777), PAGE_READONLY, 0, nullptr,
         ERROR_INVALID_HANDLE},
    };
    for (const CreateCase& c : creates) {
        EXPECT_EQ(CreateFileMapping(c.file, nullptr, c.protect, 0, c.size, c.name), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, u"MAP_MISSING"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(MapViewOfFile(event, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
    // An address that no MapViewOfFile call returned, so there is no view to unmap or flush.
    char local = 0;
    EXPECT_FALSE(UnmapViewOfFile(&local));
    EXPECT_FALSE(FlushViewOfFile(&local, 1));
    CloseHandle(event);
    CloseHandle(map);
}

TEST(FileMapping, FileMappingReadsTheFileAndWritesViewsBack) {
    auto file = std::make_shared<MemoryFile>("header:payload");
    // A position other than 0 makes it visible if the mapping's own reads and writes fail to
    // restore it.
    file->pos_ = 3;
    // The test keeps its own shared pointer, so it can inspect the object while the handle is in
    // use.
    HANDLE hFile = HandleTable::Insert(file);
    HANDLE ro = CreateFileMapping(hFile, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_TRUE(ro);
    auto* bytes = static_cast<char*>(MapViewOfFile(ro, FILE_MAP_READ, 0, 0, 0));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes, 14), "header:payload");
    EXPECT_EQ(file->pos_, 3u) << "mapping does not move the file pointer";
    bytes[0] = 'H';
    UnmapViewOfFile(bytes);
    EXPECT_EQ(file->bytes_, "header:payload") << "a read-only mapping never writes";
    CloseHandle(ro);

    HANDLE rw = CreateFileMapping(hFile, nullptr, PAGE_READWRITE, 0, 0, nullptr);
    // Offset 7 skips "header:" and the 7 bytes that follow are "payload". Writing back must
    // therefore add the view's offset to reach the right place in the file.
    auto* part = static_cast<char*>(MapViewOfFile(rw, FILE_MAP_ALL_ACCESS, 0, 7, 7));
    ASSERT_TRUE(part);
    std::memcpy(part, "PAY", 3);
    EXPECT_TRUE(FlushViewOfFile(part, 3));
    EXPECT_EQ(file->bytes_, "header:PAYload");
    // Index 6 of the view is byte 13 of the file. There is no flush this time, so unmapping has to
    // write it back.
    part[6] = 'D';
    UnmapViewOfFile(part);
    EXPECT_EQ(file->bytes_, "header:PAYloaD");
    EXPECT_EQ(file->pos_, 3u);
    CloseHandle(rw);

    auto empty = std::make_shared<MemoryFile>("");
    HANDLE hEmpty = HandleTable::Insert(empty);
    EXPECT_EQ(CreateFileMapping(hEmpty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
    CloseHandle(hEmpty);
    CloseHandle(hFile);
}

// Shared-memory names can be guessed and the folder is open to every user: a file that someone else
// may write is never taken as ours.
TEST(FileMapping, SharedMemoryOthersCanWriteIsRefused) {
    TempRoot root;
    std::string ns = velmora::KernelSegment::NamespaceOf(root.Path());
    HANDLE map = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, u"MAP_SHARED");
    ASSERT_TRUE(map);
    int opened = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 tests for a prefix. The namespace derived from the root's path
        // picks out this test's mapping among whatever else is in the folder.
        if (name.rfind(ns + "-map", 0) == 0) {
            ASSERT_EQ(chmod(entry.path().c_str(), 0666), 0);
            ++opened;
        }
    }
    // Proves that the loop found and changed the mapping's file. Without this the refusal below
    // could have another cause.
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, u"MAP_SHARED"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(map);

    TempRoot other; // a table of named objects planted before any process of ours made it
    std::string table = "/dev/shm/" + velmora::KernelSegment::NamespaceOf(other.Path()) + "-kernel1";
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before its mode is changed.
    std::ofstream(table) << std::string(4096, '\0');
    ASSERT_EQ(chmod(table.c_str(), 0666), 0);
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, u"PLANTED_TABLE"), nullptr);
    HANDLE unnamed = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_TRUE(unnamed) << "unnamed objects need no table";
    CloseHandle(unnamed);
    // The test planted this file itself, so it also has to remove it.
    std::filesystem::remove(table);
}
