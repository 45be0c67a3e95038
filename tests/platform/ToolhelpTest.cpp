// Another program's threads: the snapshot lists them with their owner, OpenThread reaches them,
// GetThreadTimes reads their busy time, and the unit's priorities map to their nice values.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "StorageTestRoot.h"
#include "tlhelp32.h"
#include "windows.h"

namespace {

// Lists the threads that a system snapshot holds at this moment, so each call sees programs
// started or ended since the last. The walk ends when Thread32Next fails, and the last error must
// then be ERROR_NO_MORE_FILES. That is read before the snapshot is closed, as a later call could
// replace it.
std::vector<THREADENTRY32> Threads() {
    std::vector<THREADENTRY32> out;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
    THREADENTRY32 e = {};
    // The size has to be set before the first walk call, because an entry with a wrong size is
    // refused.
    e.dwSize = sizeof e;
    for (BOOL more = Thread32First(snapshot, &e); more; more = Thread32Next(snapshot, &e))
        out.push_back(e);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(CloseToolhelp32Snapshot(snapshot));
    return out;
}

// Joins the two 32-bit halves of the user time into one 64-bit count of 100-nanosecond units. The
// high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t UserTime(HANDLE thread) {
    FILETIME creation, exit, kernel, user;
    EXPECT_TRUE(GetThreadTimes(thread, &creation, &exit, &kernel, &user));
    return (static_cast<uint64_t>(user.dwHighDateTime) << 32) | user.dwLowDateTime;
}

} // namespace

TEST(Toolhelp, AStartedProgramsBusyThreadIsFoundTimedAndLowered) {
    StorageTestRoot root;
    // The script loops on a shell builtin and starts no child, so all its user time falls on its
    // own single thread.
    root.Write("ResidentFlash/Navi/Navi.exe", "#!/bin/sh\nwhile :; do :; done\n");
    chmod(root.Host("ResidentFlash/Navi/Navi.exe").c_str(), 0755);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcess(u"\\ResidentFlash\\Navi\\Navi.exe", nullptr, nullptr, nullptr, FALSE, 0,
                              nullptr, nullptr, nullptr, &pi));
    DWORD busy = 0;
    bool ours = false;
    // One pass looks for both owners. For the program it keeps the last matching thread id, which
    // is enough for a script with one thread.
    for (const THREADENTRY32& e : Threads()) {
        if (e.th32OwnerProcessID == pi.dwProcessId)
            busy = e.th32ThreadID;
        ours = ours || e.th32OwnerProcessID == static_cast<DWORD>(getpid());
    }
    ASSERT_NE(busy, 0u) << "the program's thread is listed with its owner";
    EXPECT_TRUE(ours) << "and this process's own";
    HANDLE thread = OpenThread(THREAD_ALL_ACCESS, FALSE, busy);
    ASSERT_NE(thread, nullptr);
    // Its user time grows as it spins (a guard of a minute, no fixed wait).
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (UserTime(thread) == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(UserTime(thread), 0u);
    EXPECT_EQ(CeGetThreadPriority(thread), 251) << "nice 0 is the unit's normal priority";
    ASSERT_TRUE(CeSetThreadPriority(thread, 253));
    EXPECT_EQ(CeGetThreadPriority(thread), 253);
    // On Linux getpriority accepts a thread id here and reads that thread's own nice value.
    // Priority 253 is two steps below 251 and gives 10, so one step is worth 5.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(busy)), 10) << "two steps down, in nice";
    ASSERT_TRUE(CeSetThreadPriority(thread, 255));
    EXPECT_EQ(CeGetThreadPriority(thread), 255);
    // Four steps down would be 20, but nice values end at 19.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(busy)), 19);
    CloseHandle(thread);

    ASSERT_TRUE(TerminateProcess(pi.hProcess, 0));
    // The end is awaited before the second snapshot, since termination need not be complete when
    // TerminateProcess returns.
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    for (const THREADENTRY32& e : Threads())
        EXPECT_NE(e.th32OwnerProcessID, pi.dwProcessId) << "an ended program is no longer listed";
    EXPECT_EQ(OpenThread(THREAD_ALL_ACCESS, FALSE, busy), nullptr);
    EXPECT_EQ(OpenThread(THREAD_ALL_ACCESS, FALSE, 1), nullptr) << "not a thread of ours";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

TEST(Toolhelp, RefusesASnapshotOfOtherKindsAndShortEntries) {
    EXPECT_EQ(CreateToolhelp32Snapshot(0x2, 0), INVALID_HANDLE_VALUE);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 e = {};
    // Thread32First has to reject this size itself, and the snapshot must still close normally
    // after the refusal.
    e.dwSize = 28;
    EXPECT_FALSE(Thread32First(snapshot, &e));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(CloseToolhelp32Snapshot(snapshot));
}
