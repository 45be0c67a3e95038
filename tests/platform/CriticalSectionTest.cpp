/*
 * Checks critical sections and the Interlocked functions from one thread and from several.
 * Ownership is probed by short-lived threads that try to enter and are joined before the next
 * step, so each result is settled when it is read. The last test runs both mechanisms under
 * contention and compares their totals with the number of rounds.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "windows.h"

TEST(CriticalSection, RecursiveAndExclusive) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs)) << "the owner enters again";
    EXPECT_EQ(cs.LockCount, 2u);
    std::atomic<BOOL> other{TRUE};
    // The owner's own try succeeds by recursion, so exclusion can be seen only from another
    // thread.
    std::thread t([&] { other = TryEnterCriticalSection(&cs); });
    t.join();
    EXPECT_FALSE(other.load());
    LeaveCriticalSection(&cs);
    std::thread t2([&] { other = TryEnterCriticalSection(&cs); });
    t2.join();
    EXPECT_FALSE(other.load()) << "held until the last leave";
    LeaveCriticalSection(&cs);
    std::thread t3([&] {
        other = TryEnterCriticalSection(&cs);
        // The thread that entered has to leave as well: a leave from the main thread would change
        // nothing and the section would still be held when it is deleted.
        LeaveCriticalSection(&cs);
    });
    t3.join();
    EXPECT_TRUE(other.load());
    DeleteCriticalSection(&cs);
}

TEST(CriticalSection, LeaveByAThreadThatDoesNotHoldItChangesNothing) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    std::thread t([&] { LeaveCriticalSection(&cs); });
    t.join();
    EXPECT_EQ(cs.LockCount, 1u);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs); // one too many: ignored
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
}

TEST(Interlocked, ReturnValuesAsOnTheUnit) {
    LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 9);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 12) << "no match: unchanged";
    EXPECT_EQ(v, 12);
    // Both compare-exchanges return the old value 12, so the return value does not tell success
    // here; v does, going from 12 to 1.
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 12), 12);
    EXPECT_EQ(v, 1);
    int a = 0, b = 0;
    PVOID p = &a;
    EXPECT_EQ(InterlockedExchangePointer(&p, &b), &a);
    EXPECT_EQ(p, &b);
    EXPECT_EQ(InterlockedCompareExchangePointer(&p, &a, &a), &b);
    EXPECT_EQ(p, &b);
}

TEST(Interlocked, NoLostUpdatesUnderContention) {
    LONG counter = 0;
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    long guarded = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int n = 0; n < 20000; ++n) {
                InterlockedIncrement(&counter);
                EnterCriticalSection(&cs);
                // A plain increment, exact only because the lock is held: 4 threads of 20000
                // rounds give 80000.
                ++guarded;
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
    EXPECT_EQ(guarded, 80000);
    DeleteCriticalSection(&cs);
}
