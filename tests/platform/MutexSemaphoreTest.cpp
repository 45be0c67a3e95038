/*
 * Checks mutexes and semaphores inside one process: who owns a mutex, what its owner's end leaves
 * behind, and how a semaphore counts. Short-lived threads play the other parties, hand their
 * results back through atomics and are joined before these are compared. Most waits have a zero
 * timeout and so only probe, but a probe that succeeds also takes the object, and the later steps
 * count on that.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "KernelTestSupport.h"
#include "WaitEngine.h"
#include "windows.h"

using velmora::WaitEngine;
using velmora::test::Eventually;
using velmora::test::TempRoot;

TEST(Mutex, RecursiveOwnershipAndOwnerOnlyRelease) {
    HANDLE m = CreateMutex(nullptr, TRUE, nullptr);
    ASSERT_TRUE(m);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "the owner may take it again";
    std::atomic<DWORD> other{0};
    std::atomic<BOOL> otherRelease{TRUE};
    std::atomic<DWORD> otherError{0};
    std::thread t([&] {
        other = WaitForSingleObject(m, 0);
        otherRelease = ReleaseMutex(m);
        // The last error belongs to the thread, so it is read in the thread whose release failed.
        otherError = GetLastError();
    });
    t.join();
    EXPECT_EQ(other.load(), WAIT_TIMEOUT);
    EXPECT_FALSE(otherRelease.load());
    EXPECT_EQ(otherError.load(), static_cast<DWORD>(ERROR_NOT_OWNER));
    // Taken twice (create + wait): free only after the second release.
    EXPECT_TRUE(ReleaseMutex(m));
    // One of the two holds is left at this point, so another thread still gets nothing.
    std::thread t2([&] { other = WaitForSingleObject(m, 0); });
    t2.join();
    EXPECT_EQ(other.load(), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    std::thread t3([&] {
        other = WaitForSingleObject(m, 0);
        ReleaseMutex(m);
    });
    t3.join();
    EXPECT_EQ(other.load(), WAIT_OBJECT_0);
    CloseHandle(m);
}

TEST(Mutex, OwnerEndingAbandonsIt) {
    HANDLE m = CreateMutex(nullptr, FALSE, nullptr);
    // A host thread and one of ours both leave it abandoned.
    std::thread host([&] { WaitForSingleObject(m, 0); });
    host.join();
    // An abandoned result still hands over ownership, which makes the next wait a recursive one.
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "reported once; the new owner holds it";
    // Two releases for two waits, the one that reported the abandonment included.
    ReleaseMutex(m);
    ReleaseMutex(m);

    HANDLE t = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            WaitForSingleObject(static_cast<HANDLE>(p), INFINITE);
            return 7;
        },
        m, 0, nullptr);
    // The thread must have ended before the combined wait. Its handle stays signalled, so it can
    // be waited for again below.
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    HANDLE both[2] = {t, m};
    // The abandoned object is reported by its place in the list, and m is at index 1.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_ABANDONED_0 + 1);
    ReleaseMutex(m);
    CloseHandle(t);
    CloseHandle(m);
}

TEST(Mutex, NamedMutexIsOneObjectAndInitialOwnershipOnlyWhenCreated) {
    TempRoot root;
    HANDLE a = CreateMutex(nullptr, TRUE, u"MTX_SHARED");
    // The name differs only in case and must find the same mutex. The call still returns a usable
    // handle; only the last error tells that nothing was created.
    HANDLE b = CreateMutex(nullptr, TRUE, u"mtx_shared");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    std::atomic<DWORD> other{0};
    std::thread t([&] { other = WaitForSingleObject(b, 0); });
    t.join();
    EXPECT_EQ(other.load(), WAIT_TIMEOUT) << "owned through the first handle";
    EXPECT_TRUE(ReleaseMutex(b)) << "ownership belongs to the thread, not the handle";
    EXPECT_FALSE(ReleaseMutex(a)) << "the second create did not take it again";
    CloseHandle(a);
    CloseHandle(b);
}

TEST(Semaphore, CountsAndLimits) {
    // The initial count must lie between 0 and the maximum, and the maximum must be at least 1.
    struct BadCreate {
        LONG initial, maximum;
    } bad[] = {{-1, 5}, {6, 5}, {0, 0}, {0, -1}};
    for (auto c : bad) {
        EXPECT_EQ(CreateSemaphore(nullptr, c.initial, c.maximum, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    HANDLE s = CreateSemaphore(nullptr, 1, 3, nullptr);
    LONG previous = -1;
    // The count goes from 1 to 3, which is the maximum, and previous receives the 1.
    EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
    EXPECT_EQ(previous, 1);
    // No count is ever -1, so a write by the failing call would show.
    previous = -1;
    EXPECT_FALSE(ReleaseSemaphore(s, 1, &previous)) << "past the maximum";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    EXPECT_EQ(previous, -1) << "untouched on failure";
    EXPECT_FALSE(ReleaseSemaphore(s, 0, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Exactly three waits succeed, so neither refused release changed the count.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0) << i;
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseSemaphore(s, 3, &previous));
    EXPECT_EQ(previous, 0);
    CloseHandle(s);
}

TEST(Semaphore, ReleaseWakesAsManyWaitersAsCounted) {
    HANDLE s = CreateSemaphore(nullptr, 0, 10, nullptr);
    std::atomic<int> woke{0};
    std::thread a([&] { woke += WaitForSingleObject(s, INFINITE) == WAIT_OBJECT_0; });
    std::thread b([&] { woke += WaitForSingleObject(s, INFINITE) == WAIT_OBJECT_0; });
    // Both threads must be blocked first, or one could take its count without ever having been
    // woken.
    ASSERT_TRUE(Eventually([] { return WaitEngine::Blocked() == 2; }));
    ReleaseSemaphore(s, 2, nullptr);
    a.join();
    b.join();
    EXPECT_EQ(woke.load(), 2);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
    CloseHandle(s);
}
