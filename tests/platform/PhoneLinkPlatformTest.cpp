// What the phone-link panels need of the platform: point-to-point message queues of the data root
// (whole messages, one read end per name, a close that ends a blocked read), programs started with
// argument words no shell sees, and the version record of a library.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "StorageTestRoot.h"
#include "windows.h"
#include "winver.h"

namespace {

// Opens one end of a named queue, the read end when read is true. A message may hold up to 64
// bytes, and the 0 before that sets no limit on their number. With the default flag an end can be
// open while the other one is missing.
HANDLE Open(const WCHAR* name, bool read, DWORD flags = MSGQUEUE_ALLOW_BROKEN) {
    MSGQUEUEOPTIONS options = {sizeof options, flags, 0, 64, read};
    return CreateMsgQueue(name, &options);
}

class PhoneLinkPlatform : public ::testing::Test {
protected:
    StorageTestRoot root;
};

TEST_F(PhoneLinkPlatform, WholeMessagesArriveInOrderAndTooLargeOnesAreRefused) {
    HANDLE reader = Open(u"TestQ", true);
    HANDLE writer = Open(u"TestQ", false);
    ASSERT_TRUE(reader && writer);
    EXPECT_EQ(Open(u"TestQ", true), nullptr) << "one read end per name";
    char first[] = "first", second[] = "two";
    ASSERT_TRUE(WriteMsgQueue(writer, first, 5, 0, 0));
    ASSERT_TRUE(WriteMsgQueue(writer, second, 3, 0, 0));
    // One byte more than the 64 that Open allows. The refused message must leave no part behind:
    // after "first" and "two" the queue has to be empty.
    std::string big(65, 'x');
    EXPECT_FALSE(WriteMsgQueue(writer, big.data(), 65, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char buffer[64];
    DWORD read = 0, flags = 0;
    ASSERT_TRUE(ReadMsgQueue(reader, buffer, sizeof buffer, &read, 0, &flags));
    EXPECT_EQ(std::string(buffer, read), "first");
    ASSERT_TRUE(ReadMsgQueue(reader, buffer, sizeof buffer, &read, 0, &flags));
    EXPECT_EQ(std::string(buffer, read), "two");
    // The timeout of 0 makes the read return at once, so an empty queue shows as ERROR_TIMEOUT
    // instead of a blocked test.
    EXPECT_FALSE(ReadMsgQueue(reader, buffer, sizeof buffer, &read, 0, &flags));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    // Both ends are closed so that the strict writer below finds no reader left under this name.
    CloseMsgQueue(writer);
    CloseMsgQueue(reader);
    // Without a reader a queue that allows it drops the message; one that does not says so.
    HANDLE strict = Open(u"TestQ", false, 0);
    EXPECT_FALSE(WriteMsgQueue(strict, first, 5, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_NOT_CONNECTED));
    CloseMsgQueue(strict);
}

TEST_F(PhoneLinkPlatform, ClosingEndsABlockedReadWithInvalidHandle) {
    HANDLE reader = Open(u"BlockQ", true);
    ASSERT_NE(reader, nullptr);
    DWORD error = 0;
    // Starts as TRUE, the opposite of what is expected, so a read that never stored its result
    // cannot pass.
    BOOL result = TRUE;
    std::thread blocked([&] {
        char buffer[64];
        DWORD read = 0, flags = 0;
        result = ReadMsgQueue(reader, buffer, sizeof buffer, &read, INFINITE, &flags);
        // The last error belongs to the thread that made the call, so it has to be fetched here
        // and carried out in a variable. The join makes both variables readable for the test.
        error = GetLastError();
    });
    // The read may not have begun yet: a close before it starts ends it the same way.
    CloseMsgQueue(reader);
    blocked.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(PhoneLinkPlatform, ProgramsGetTheirArgumentWordsAndNoShellSeesThem) {
    // The program is a script that writes each argument it receives on a line of its own in
    // brackets, which shows exactly where one word ends and the next begins.
    root.Write("ResidentFlash/echo.exe",
               "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$VELMORA_ROOT/seen\"\n");
    // The script is started as a program, which needs the execute permission.
    chmod(root.Host("ResidentFlash/echo.exe").c_str(), 0755);
    SHELLEXECUTEINFO info = {};
    info.cbSize = sizeof info;
    // Without this flag hProcess is not filled in, and there would be nothing to wait for.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = u"\\ResidentFlash\\echo.exe";
    // The quotes join "a b;rm -rf x" into one word and are dropped themselves. A shell would have
    // replaced $HOME and, without the quotes, split at the semicolon; here both arrive as plain
    // characters, five words in all.
    info.lpParameters = u"-lan 1033 -h \"a b;rm -rf x\" $HOME";
    ASSERT_TRUE(ShellExecuteEx(&info));
    ASSERT_NE(info.hProcess, nullptr);
    EXPECT_NE(GetProcessId(info.hProcess), 0u);
    // The script writes its file while it runs, so the file is read only after the process has
    // ended.
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 60000), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    EXPECT_EQ(root.Read("seen"), "[-lan]\n[1033]\n[-h]\n[a b;rm -rf x]\n[$HOME]\n");
}

TEST_F(PhoneLinkPlatform, TheAndroidAutoLibraryCarriesItsProductVersion) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSize(u"AndroidAutoAPI.dll", &handle);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfo(u"AndroidAutoAPI.dll", handle, size, block.data()));
    // VerQueryValue hands out pointers into block, so block has to outlive each use of value.
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), u"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    auto* fixed = static_cast<VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(fixed->dwProductVersionMS, 1u << 16 | 14);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    ASSERT_TRUE(VerQueryValue(block.data(), u"\\StringFileInfo\\040904e4\\ProductVersion", &value, &length));
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(value)), u"1.14.0.0");
    EXPECT_FALSE(VerQueryValue(block.data(), u"\\StringFileInfo\\040904e4\\Nothing", &value, &length));
    EXPECT_EQ(GetFileVersionInfoSize(u"NoSuchLibrary.dll", &handle), 0u);
}

} // namespace
