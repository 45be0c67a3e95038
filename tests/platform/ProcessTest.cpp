// CreateProcess of a program under the data root: its argument words only, none of our handles, the
// data root passed on; the process handle is signalled at its end with its exit code; TerminateProcess.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "StorageTestRoot.h"
#include "windows.h"

namespace {

// gtest builds a new fixture object for each test, so every test has its own root. Program puts a
// script there and Start launches it by its Windows-style path.
class ProcessTest : public ::testing::Test {
protected:
    // A shell script as the unit's program at rel (a path under the root).
    void Program(const std::string& rel, const std::string& body) {
        root.Write(rel, "#!/bin/sh\n" + body + "\n");
        // The execute bit lets the script be run directly; its first line then names the
        // interpreter.
        chmod(root.Host(rel).c_str(), 0755);
    }
    // Passes the path alone, with no command line and no handle inheritance. After a success the
    // caller owns both handles in pi and has to close them.
    bool Start(const WCHAR* path, PROCESS_INFORMATION* pi) {
        return CreateProcess(path, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, pi);
    }

    StorageTestRoot root;
};

TEST_F(ProcessTest, TheProgramRunsInTheRootWithNothingOfOursAndEndsWithItsCode) {
    int ours = open("/dev/null", O_RDONLY); // not close-on-exec: only CreateProcess keeps it from the child
    // Numbers 0 to 2 are the standard streams, which a child may well have open itself, so the
    // probe needs a descriptor from 3 up.
    ASSERT_GE(ours, 3);
    // $# is the argument count and $$ the shell's own pid, so /proc/$$/fd/N exists only if
    // descriptor N is open in the child. A leak would add a second line to seen and break the
    // exact comparison below.
    Program("ResidentFlash/Navi/Navi.exe", "echo \"$# $VELMORA_ROOT\" > \"$VELMORA_ROOT/seen\"\n"
                                           "[ -e /proc/$$/fd/" +
                                               std::to_string(ours) +
                                               " ] && echo leaked >> \"$VELMORA_ROOT/seen\"\n"
                                               "exit 7");
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(Start(u"\\ResidentFlash\\NAVI\\navi.exe", &pi))
        << GetLastError() << " (paths match any case)";
    EXPECT_NE(pi.dwProcessId, 0u);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0) << "its main thread ended with it";
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 7u);
    // The expected path is made canonical because the child is given the root with its symbolic
    // links resolved.
    EXPECT_EQ(root.Read("seen"), "0 " + std::filesystem::canonical(root.Path()).string() + "\n")
        << "no arguments, the data root, no descriptor of ours";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    close(ours);
}

TEST_F(ProcessTest, TerminateProcessEndsItWithTheGivenCode) {
    // With exec, sleep takes over the shell's process, so TerminateProcess hits the sleeper
    // itself; otherwise it would end the shell and could leave sleep running.
    Program("ResidentFlash/Navi/Navi.exe", "exec sleep 60");
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(Start(u"\\ResidentFlash\\Navi\\Navi.exe", &pi));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // A time-out of 0 only polls, so this shows the process still running without waiting for it.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(TerminateProcess(pi.hProcess, 5));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 5u);
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 9)) << "an ended process";
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 5u) << "keeps its first code";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_FALSE(GetExitCodeProcess(pi.hProcess, &code)) << "a closed handle";
}

TEST_F(ProcessTest, RefusesWhatTheShellDoesNotAskFor) {
    Program("ResidentFlash/Navi/Navi.exe", "exit 0");
    root.Write("ResidentFlash/Navi/NotAProgram.exe", "plain text");
    // Each row fails for one cause. The fourth names a program that does exist, so only its
    // inherit flag can explain the refusal.
    const struct {
        const WCHAR* path;
        LPWSTR cmdLine;
        BOOL inherit;
        DWORD error;
    } cases[] = {
        {u"\\ResidentFlash\\Navi\\Missing.exe", nullptr, FALSE, ERROR_FILE_NOT_FOUND},
        {u"\\ResidentFlash\\Navi\\NotAProgram.exe", nullptr, FALSE, ERROR_ACCESS_DENIED},
        {u"\\..\\..\\..\\bin\\sh", nullptr, FALSE, ERROR_INVALID_NAME}, // never outside the root
        {u"\\ResidentFlash\\Navi\\Navi.exe", nullptr, TRUE, ERROR_INVALID_PARAMETER},
        {nullptr, nullptr, FALSE, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        PROCESS_INFORMATION pi = {};
        // Clears the error of the row before. The last two rows expect the same code, so a stale
        // one would otherwise pass for a fresh one.
        SetLastError(0);
        EXPECT_FALSE(
            CreateProcess(c.path, c.cmdLine, nullptr, nullptr, c.inherit, 0, nullptr, nullptr, nullptr, &pi));
        EXPECT_EQ(GetLastError(), c.error) << (c.path ? velmora::Utf16ToUtf8(c.path) : "null");
        EXPECT_EQ(pi.hProcess, nullptr);
    }
}

} // namespace
