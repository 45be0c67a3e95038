/*
 * Runs the Win32 thread calls on live threads: creation, exit codes, suspension, termination,
 * priorities and sleep. The thread routines publish their progress in a Probe's atomics, and the
 * tests poll those with Eventually before acting, since the host decides when a thread gets to
 * run. WaitEngine::Blocked shows that a thread has come to rest in a wait. The sleep tests use a
 * manual clock, so a sleep ends only after they advance it.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

#include "KernelTestSupport.h"
#include "WaitEngine.h"
#include "windows.h"

using velmora::Clock;
using velmora::WaitEngine;
using velmora::test::AdvanceUntil;
using velmora::test::Eventually;

namespace {

// The thread works on this through a plain pointer, so a test waits for the thread to end before
// its Probe goes out of scope. The event is auto-reset and starts unsignalled: one SetEvent lets
// one wait through.
struct Probe {
    std::atomic<DWORD> tid{0};
    std::atomic<int> steps{0};
    HANDLE go = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    ~Probe() { CloseHandle(go); }
};

DWORD WINAPI RecordAndWait(LPVOID p) {
    auto* probe = static_cast<Probe*>(p);
    // Stored before the wait, so a tid other than 0 tells the test that the routine has begun.
    probe->tid = GetCurrentThreadId();
    WaitForSingleObject(probe->go, INFINITE);
    return 42;
}

DWORD WINAPI CountInSleeps(LPVOID p) {
    auto* probe = static_cast<Probe*>(p);
    for (;;) {
        // Counted before the sleep, so under a manual clock the count stands still until time is
        // advanced.
        ++probe->steps;
        Sleep(1);
    }
}

} // namespace

TEST(Thread, RunsWithItsKernelIdAndEndsWithItsExitCode) {
    Probe probe;
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, RecordAndWait, &probe, 0, &id);
    ASSERT_TRUE(t);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    ASSERT_TRUE(Eventually([&] { return probe.tid.load() != 0; }));
    EXPECT_EQ(probe.tid.load(), id);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // A timeout of 0 only polls: the thread still waits for go, so its handle is not signalled.
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
    SetEvent(probe.go);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0) << "stays signalled";
    ASSERT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    CloseHandle(t);
    EXPECT_FALSE(GetExitCodeThread(t, &code));
}

TEST(Thread, ExitThreadEndsItWithTheGivenCodeAndUnwinds) {
    // Static, so that the lambda can reach it without a capture; only a captureless lambda
    // converts to a thread routine.
    static std::atomic<bool> unwound{false};
    HANDLE t = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            struct Guard {
                ~Guard() { unwound = true; }
            } guard;
            ExitThread(9);
        },
        nullptr, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 9u);
    // Polled, because the handle may be signalled before the guard's destructor has run.
    EXPECT_TRUE(Eventually([] { return unwound.load(); }));
    CloseHandle(t);
}

TEST(Thread, CreatedSuspendedRunsOnlyWhenResumed) {
    Probe probe;
    HANDLE t = CreateThread(nullptr, 0, RecordAndWait, &probe, CREATE_SUSPENDED, nullptr);
    // A thread held at its start counts as blocked, which shows that it exists and has stopped
    // before its routine.
    ASSERT_TRUE(Eventually([] { return WaitEngine::Blocked() == 1; }));
    EXPECT_EQ(probe.tid.load(), 0u) << "held before its routine";
    // Both calls return the suspend count from before the change: 1 here, then 2 and 1 on the way
    // down. The thread runs only once the count reaches 0.
    EXPECT_EQ(SuspendThread(t), 1u);
    EXPECT_EQ(ResumeThread(t), 2u);
    EXPECT_EQ(probe.tid.load(), 0u);
    EXPECT_EQ(ResumeThread(t), 1u);
    ASSERT_TRUE(Eventually([&] { return probe.tid.load() != 0; }));
    EXPECT_EQ(ResumeThread(t), 0u) << "not suspended: nothing to undo";
    SetEvent(probe.go);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
}

TEST(Thread, SuspendHoldsItInSleepPastItsTimeUntilResumed) {
    Clock::UseManual(0);
    Probe probe;
    HANDLE t = CreateThread(nullptr, 0, CountInSleeps, &probe, 0, nullptr);
    // The step alone could be seen before Sleep has begun, and the sleep would then start from the
    // advanced clock. Waiting for the block too makes sure the time passes during the sleep.
    ASSERT_TRUE(Eventually([&] { return probe.steps.load() == 1 && WaitEngine::Blocked() == 1; }));
    EXPECT_EQ(SuspendThread(t), 0u);
    EXPECT_EQ(SuspendThread(t), 1u);
    Clock::Advance(1000); // its Sleep(1) is long over, but it is suspended
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // room for a wrong step; none expected
    EXPECT_EQ(probe.steps.load(), 1);
    EXPECT_EQ(ResumeThread(t), 2u);
    EXPECT_EQ(probe.steps.load(), 1) << "still suspended once";
    EXPECT_EQ(ResumeThread(t), 1u);
    // The first sleep is long over, so the loop goes on at once. The next Sleep(1) starts at 1000
    // and the clock moves no more, so the count rests at 2.
    ASSERT_TRUE(Eventually([&] { return probe.steps.load() == 2; }));
    TerminateThread(t, 5);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 5u);
    CloseHandle(t);
}

TEST(Thread, TerminateEndsItAtItsNextWaitEvenWhenSuspended) {
    Probe probe;
    HANDLE t = CreateThread(nullptr, 0, RecordAndWait, &probe, 0, nullptr);
    ASSERT_TRUE(Eventually([&] { return probe.tid.load() != 0; }));
    // The thread is never resumed and go is never set, so only the termination can end the wait
    // below.
    SuspendThread(t);
    EXPECT_TRUE(TerminateThread(t, 77));
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 77u);
    CloseHandle(t);
}

TEST(Thread, PseudoHandleMeansTheCallingThread) {
    HANDLE self = GetCurrentThread();
    EXPECT_EQ(CeGetThreadPriority(self), 251) << "normal until set";
    EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_NORMAL);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(self, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(ResumeThread(self), 0u);
}

// The value is kept as set; the host nice value follows where the host allows it.
TEST(Thread, PrioritiesAreKeptAndMappedToNice) {
    Probe probe;
    HANDLE t = CreateThread(nullptr, 0, RecordAndWait, &probe, 0, nullptr);
    ASSERT_TRUE(Eventually([&] { return probe.tid.load() != 0; }));
    // On the ce scale a lower number is more urgent and 251 is normal. Everything from 248 down
    // reads as time critical on the coarser win scale, so 100 and 248 look alike there while the
    // ce value is kept exactly.
    struct Case {
        int ce;
        int win;
    } cases[] = {{250, THREAD_PRIORITY_ABOVE_NORMAL},
                 {248, THREAD_PRIORITY_TIME_CRITICAL},
                 {100, THREAD_PRIORITY_TIME_CRITICAL},
                 {253, THREAD_PRIORITY_LOWEST}};
    // The row with 253 has to stay last: the nice value checked after the loop belongs to it.
    for (auto c : cases) {
        EXPECT_TRUE(CeSetThreadPriority(t, c.ce));
        EXPECT_EQ(CeGetThreadPriority(t), c.ce);
        EXPECT_EQ(GetThreadPriority(t), c.win);
    }
    // Less urgent is always allowed on the host: 253 is nice 10.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(probe.tid.load())), 10);
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_IDLE));
    EXPECT_EQ(CeGetThreadPriority(t), 255);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(probe.tid.load())), 19);
    // Both values are refused, and the 255 set before stays in force.
    EXPECT_FALSE(CeSetThreadPriority(t, 256));
    EXPECT_FALSE(SetThreadPriority(t, 8));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CeGetThreadPriority(t), 255);
    SetEvent(probe.go);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    // A closed handle names no thread, so the call gives its error value.
    EXPECT_EQ(CeGetThreadPriority(t), THREAD_PRIORITY_ERROR_RETURN);
}

TEST(Thread, SleepEndsOnlyWhenTheManualClockGetsThere) {
    // Starting at 500 keeps the recorded time from being 0, which here means not yet woken.
    Clock::UseManual(500);
    std::atomic<uint64_t> wokeAt{0};
    std::thread sleeper([&] {
        Sleep(1000);
        wokeAt = Clock::NowMs();
    });
    ASSERT_TRUE(AdvanceUntil([&] { return wokeAt.load() != 0; }, 100));
    sleeper.join();
    // The sleeper may start after the clock has already moved, so it can wake later than 500 +
    // 1000 but not earlier.
    EXPECT_GE(wokeAt.load(), 1500u);
    Sleep(0); // yields and returns at once, clock or not
}
