/*
 * Checks waits on one and several events: which handle is reported, which signals are consumed,
 * and when a time-out ends the wait. Blocking waits run on a second thread that stores its result
 * in an atomic, while the test thread sets events or moves the clock. Several tests first poll
 * WaitEngine::Blocked until the waiter is asleep, so that the signal or clock step reaches a wait
 * in progress. The manual clock is shared by the whole process, so tests that depend on time set
 * its start value themselves.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "KernelTestSupport.h"
#include "velmora/TimedWait.h"
#include "WaitEngine.h"
#include "windows.h"

using velmora::Clock;
using velmora::WaitEngine;
using velmora::test::AdvanceUntil;
using velmora::test::Eventually;

namespace {

// Three automatic-reset events, where a successful wait clears the signal it takes. The destructor
// closes the handles, so a thread waiting on them must be joined before this object goes out of
// scope.
struct Events {
    HANDLE h[3];
    Events(BOOL s0, BOOL s1, BOOL s2) {
        h[0] = CreateEvent(nullptr, FALSE, s0, nullptr);
        h[1] = CreateEvent(nullptr, FALSE, s1, nullptr);
        h[2] = CreateEvent(nullptr, FALSE, s2, nullptr);
    }
    ~Events() {
        for (HANDLE e : h)
            CloseHandle(e);
    }
};

} // namespace

TEST(Wait, AnyReturnsTheLowestSignalledIndexAndTakesOnlyIt) {
    Events ev(FALSE, TRUE, TRUE);
    EXPECT_EQ(WaitForMultipleObjects(3, ev.h, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForSingleObject(ev.h[2], 0), WAIT_OBJECT_0) << "index 2 was left signalled";
    // Index 1 was taken by the first wait and index 2 by the second, so nothing is left.
    EXPECT_EQ(WaitForMultipleObjects(3, ev.h, FALSE, 0), WAIT_TIMEOUT);
}

TEST(Wait, AllTakesNothingUntilEveryObjectIsSignalled) {
    Events ev(TRUE, FALSE, TRUE);
    EXPECT_EQ(WaitForMultipleObjects(3, ev.h, TRUE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(ev.h[0], 0), WAIT_OBJECT_0) << "a failed wait-all consumed nothing";
    // The check above consumed this event's own signal, so it is set again together with the one
    // that was missing. Index 2 is still signalled from the start.
    SetEvent(ev.h[0]);
    SetEvent(ev.h[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, ev.h, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(3, ev.h, FALSE, 0), WAIT_TIMEOUT) << "all three taken at once";
}

TEST(Wait, BadArgumentsFailWithTheLastError) {
    Events ev(TRUE, TRUE, TRUE);
    HANDLE file = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(file); // now stale
    HANDLE withStale[2] = {ev.h[0], file};
    HANDLE twice[2] = {ev.h[0], ev.h[0]};
    HANDLE none[1] = {nullptr};
    HANDLE many[65];
    // One signalled handle fills all 65 places, so the only thing wrong with the array is its
    // length.
    for (HANDLE& h : many)
        h = ev.h[0];
    struct Case {
        const char* what;
        DWORD count;
        const HANDLE* handles;
        BOOL all;
        DWORD error;
    } cases[] = {
        {"stale handle", 2, withStale, FALSE, ERROR_INVALID_HANDLE},
        {"null handle", 1, none, FALSE, ERROR_INVALID_HANDLE},
        {"no handles", 0, ev.h, FALSE, ERROR_INVALID_PARAMETER},
        {"more than 64", 65, many, FALSE, ERROR_INVALID_PARAMETER},
        {"one object twice in wait-all", 2, twice, TRUE, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // Reset for each case, so an error left by the case before cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.all, 0), WAIT_FAILED) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(64, many, FALSE, 0), WAIT_OBJECT_0) << "64 is allowed";
    // The wait on 64 handles used up the signal of event 0, so this check needs another event.
    HANDLE twiceOther[2] = {ev.h[1], ev.h[1]};
    EXPECT_EQ(WaitForMultipleObjects(2, twiceOther, FALSE, 0), WAIT_OBJECT_0)
        << "duplicates are fine in wait-any";
}

// Time-outs run on the manual clock: the waits end when it is advanced, not in real time.
TEST(Wait, TimeOutsFollowTheManualClock) {
    // The second case is a wait-all with one of its two events signalled. It must time out without
    // consuming that signal.
    struct Case {
        BOOL all;
        BOOL s0, s1;
    } cases[] = {{FALSE, FALSE, FALSE}, {TRUE, TRUE, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.all ? "all" : "any");
        Clock::UseManual(1000);
        HANDLE h[2] = {CreateEvent(nullptr, FALSE, c.s0, nullptr),
                       CreateEvent(nullptr, FALSE, c.s1, nullptr)};
        std::atomic<bool> done{false};
        std::atomic<DWORD> result{0};
        std::atomic<uint64_t> endedAt{0};
        std::thread waiter([&] {
            result = WaitForMultipleObjects(2, h, c.all, 60000); // a minute of manual time
            endedAt = Clock::NowMs();
            done = true;
        });
        ASSERT_TRUE(AdvanceUntil([&] { return done.load(); }, 500));
        waiter.join();
        EXPECT_EQ(result.load(), WAIT_TIMEOUT);
        // The clock starts at 1000 and the wait lasts 60000, so it may not end before 61000.
        EXPECT_GE(endedAt.load(), 61000u) << "not before the time-out was reached";
        if (c.s0) {
            EXPECT_EQ(WaitForSingleObject(h[0], 0), WAIT_OBJECT_0) << "still signalled after the time-out";
        }
        CloseHandle(h[0]);
        CloseHandle(h[1]);
    }
}

TEST(Wait, SignalBeforeTheTimeOutWins) {
    Clock::UseManual(0);
    Events ev(FALSE, FALSE, FALSE);
    std::atomic<DWORD> result{0};
    std::thread waiter([&] { result = WaitForMultipleObjects(3, ev.h, TRUE, 5000); });
    ASSERT_TRUE(Eventually([] { return WaitEngine::Blocked() == 1; }));
    // Goes to 4000 of the 5000 allowed, so the wait is still open when the events are set.
    Clock::Advance(4000);
    for (HANDLE e : ev.h)
        SetEvent(e);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
}

TEST(Wait, WaitAllWaitsForTheLastOne) {
    Events ev(TRUE, FALSE, TRUE);
    // 0xDEAD is no result of a wait, so finding it unchanged shows that the waiter has not
    // returned.
    std::atomic<DWORD> result{0xDEAD};
    std::thread waiter([&] { result = WaitForMultipleObjects(3, ev.h, TRUE, INFINITE); });
    ASSERT_TRUE(Eventually([] { return WaitEngine::Blocked() == 1; }));
    EXPECT_EQ(result.load(), 0xDEADu);
    SetEvent(ev.h[1]);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(3, ev.h, FALSE, 0), WAIT_TIMEOUT);
}

// An automatic event set once wakes exactly one of several waiters.
TEST(Wait, OneSignalOneWaiter) {
    Clock::UseManual(0);
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> got{0}, timedOut{0};
    // The conditional picks one of the two atomic counters, and the increment applies to that one.
    std::thread a([&] { (WaitForSingleObject(e, 1000) == WAIT_OBJECT_0 ? got : timedOut)++; });
    std::thread b([&] { (WaitForSingleObject(e, 1000) == WAIT_OBJECT_0 ? got : timedOut)++; });
    ASSERT_TRUE(Eventually([] { return WaitEngine::Blocked() == 2; }));
    SetEvent(e);
    // One waiter must succeed before the clock moves at all. Only then is time advanced, to let
    // the other one run out.
    ASSERT_TRUE(Eventually([&] { return got.load() == 1; }));
    ASSERT_TRUE(AdvanceUntil([&] { return timedOut.load() == 1; }, 200));
    a.join();
    b.join();
    EXPECT_EQ(got.load(), 1);
    CloseHandle(e);
}

// Starts 0x100 ms before the 32-bit tick count wraps and waits 0x200 ms. The wait has to end at
// 0xFFFFFF00 + 0x200 = 0x100000100 on the 64-bit clock, and neither at the wrap nor much later.
TEST(Wait, TickCountWrapDoesNotUpsetATimeOut) {
    Clock::UseManual(0xFFFFFF00u);
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> done{false};
    std::atomic<DWORD> result{0};
    std::thread waiter([&] {
        result = WaitForSingleObject(e, 0x200);
        done = true;
    });
    ASSERT_TRUE(Eventually([] { return WaitEngine::Blocked() == 1; }));
    Clock::Advance(0x100); // GetTickCount has wrapped to 0
    ASSERT_TRUE(AdvanceUntil([&] { return done.load(); }, 0x20));
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_TIMEOUT);
    EXPECT_GE(Clock::NowMs(), 0x100000100u);
    CloseHandle(e);
}

// A deadline noted before the clock moved on is kept: the wait ends there, not a step later.
TEST(Wait, ADeadlineOfTheClockIsKeptWhenTheClockMovesFirst) {
    Clock::UseManual(1000);
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // The deadline is 1100, and the clock stands at 1060 when the wait begins. Advancing by 40
    // must be enough; a wait of 100 counted from its own start would last until 1160.
    const uint64_t deadline = Clock::NowMs() + 100;
    Clock::Advance(60);
    std::atomic<bool> done{false};
    std::atomic<DWORD> result{0};
    std::thread waiter([&] {
        result = velmora::WaitForSingleObjectUntil(e, deadline);
        done = true;
    });
    ASSERT_TRUE(Eventually([] { return WaitEngine::Blocked() == 1; }));
    Clock::Advance(40);
    // Polls without moving the clock, so the wait has to end at exactly 1100.
    ASSERT_TRUE(Eventually([&] { return done.load(); }));
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_TIMEOUT);
    EXPECT_EQ(velmora::WaitForSingleObjectUntil(e, 0), WAIT_TIMEOUT) << "a deadline passed returns at once";
    SetEvent(e);
    // With the event set, even the largest possible deadline returns at once, so it must not
    // overflow into the past.
    EXPECT_EQ(velmora::WaitForSingleObjectUntil(e, UINT64_MAX), WAIT_OBJECT_0);
    EXPECT_EQ(velmora::WaitForSingleObjectUntil(nullptr, 0), WAIT_FAILED);
    CloseHandle(e);
    // Puts the real clock back for whatever runs next in this process.
    Clock::UseReal();
}

// A wait on named and unnamed objects together sleeps on the shared segment; an unnamed
// object's change must still wake it, and so must the named one's.
TEST(Wait, MixedNamedAndLocalWaitWakesForEither) {
    velmora::test::TempRoot root;
    HANDLE named = CreateEvent(nullptr, FALSE, FALSE, u"EVT_MIXED");
    HANDLE local = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE list[2] = {named, local};
    // Signals the unnamed event in the first round and the named one in the second. Both reset
    // themselves when taken, so the second round starts with neither signalled.
    for (int which : {1, 0}) {
        SCOPED_TRACE(which);
        std::atomic<DWORD> result{0xDEAD};
        std::thread waiter([&] { result = WaitForMultipleObjects(2, list, FALSE, INFINITE); });
        ASSERT_TRUE(Eventually([] { return WaitEngine::Blocked() == 1; }));
        SetEvent(list[which]);
        ASSERT_TRUE(Eventually([&] { return result.load() != 0xDEAD; }));
        waiter.join();
        EXPECT_EQ(result.load(), WAIT_OBJECT_0 + which);
    }
    CloseHandle(named);
    CloseHandle(local);
}
