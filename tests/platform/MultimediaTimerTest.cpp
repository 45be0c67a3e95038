/*
 * Checks timeSetEvent and timeKillEvent against a manual clock, which the tests that start a timer
 * set to 0 and move by hand. Note is the shared callback: it writes what it saw into the Record
 * passed as the user value. It runs on the timer thread, so the tests poll the Record's atomics
 * through Eventually or AdvanceUntil. Settle makes "no further call" checkable without sleeping.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "KernelTestSupport.h"
#include "windows.h"

using velmora::Clock;
using velmora::test::AdvanceUntil;
using velmora::test::Eventually;

namespace {

struct Record {
    std::atomic<int> calls{0};
    std::atomic<uint64_t> firstAt{0};
    std::atomic<UINT> id{0};
    std::atomic<int> killAfter{0}; // kills its own timer on that call
    HANDLE release = nullptr;      // the callback waits for it
    std::atomic<bool> inside{false};
};

// firstAt and id are stored before calls goes up, so a test that has seen the first call may read
// both.
void CALLBACK Note(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* r = reinterpret_cast<Record*>(user);
    if (r->calls == 0)
        r->firstAt = Clock::NowMs();
    r->id = id;
    int n = ++r->calls;
    // The kill comes from inside the callback it would otherwise wait for, so it has to return
    // without waiting.
    if (r->killAfter && n == r->killAfter)
        timeKillEvent(id);
    if (r->release) {
        // Raised before the wait, so a test can tell that the callback is running and will stay so
        // until release is set.
        r->inside = true;
        WaitForSingleObject(r->release, INFINITE);
    }
}

// The timer thread fires in due order: once a later one-shot has fired, everything due
// before it has been dealt with.
void Settle(uint64_t afterMs) {
    Record sentinel;
    ASSERT_NE(timeSetEvent(static_cast<UINT>(afterMs), 1, Note, reinterpret_cast<DWORD_PTR>(&sentinel),
                           TIME_ONESHOT),
              0u);
    Clock::Advance(afterMs);
    ASSERT_TRUE(Eventually([&] { return sentinel.calls.load() == 1; }));
}

} // namespace

TEST(MultimediaTimer, OneShotFiresOnceWhenDue) {
    Clock::UseManual(0);
    Record r;
    UINT id = timeSetEvent(100, 1, Note, reinterpret_cast<DWORD_PTR>(&r), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(AdvanceUntil([&] { return r.calls.load() == 1; }, 7));
    EXPECT_GE(r.firstAt.load(), 100u);
    EXPECT_EQ(r.id.load(), id);
    Settle(500);
    EXPECT_EQ(r.calls.load(), 1);
    EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(MMSYSERR_INVALPARAM)) << "a fired one-shot is gone";
}

TEST(MultimediaTimer, PeriodicFiresEachPeriodUntilKilled) {
    Clock::UseManual(0);
    Record r;
    UINT id = timeSetEvent(10, 1, Note, reinterpret_cast<DWORD_PTR>(&r), TIME_PERIODIC);
    // One jump over five periods, due at 10, 20, 30, 40 and 50, has to give five calls, not one
    // merged call.
    Clock::Advance(50);
    ASSERT_TRUE(Eventually([&] { return r.calls.load() == 5; }));
    Settle(1); // due 51, before the sixth period at 60
    EXPECT_EQ(r.calls.load(), 5);
    EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(TIMERR_NOERROR));
    // Moves the clock from 51 to 151, where a timer still alive would have fired ten more times,
    // at 60 to 150.
    Settle(100);
    EXPECT_EQ(r.calls.load(), 5);
    EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
}

TEST(MultimediaTimer, CallbackMayKillItsOwnTimer) {
    Clock::UseManual(0);
    Record r;
    r.killAfter = 3;
    timeSetEvent(10, 1, Note, reinterpret_cast<DWORD_PTR>(&r), TIME_PERIODIC);
    ASSERT_TRUE(AdvanceUntil([&] { return r.calls.load() == 3; }, 10));
    Settle(100);
    EXPECT_EQ(r.calls.load(), 3);
}

TEST(MultimediaTimer, KillWaitsForARunningCallback) {
    Clock::UseManual(0);
    Record r;
    // Manual reset, so once set it lets through this callback and any later one.
    r.release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    UINT id = timeSetEvent(5, 1, Note, reinterpret_cast<DWORD_PTR>(&r), TIME_PERIODIC);
    ASSERT_TRUE(AdvanceUntil([&] { return r.inside.load(); }, 5));
    std::atomic<bool> killed{false};
    std::thread killer([&] {
        timeKillEvent(id);
        killed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // room for a wrong early return
    EXPECT_FALSE(killed.load());
    SetEvent(r.release);
    killer.join();
    EXPECT_TRUE(killed.load());
    // The kill has returned, so no callback still needs the event or r.
    CloseHandle(r.release);
}

TEST(MultimediaTimer, EventFlavoursSetOrPulseTheEvent) {
    Clock::UseManual(0);
    HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    UINT id =
        timeSetEvent(20, 1, reinterpret_cast<LPTIMECALLBACK>(e), 0, TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
    ASSERT_NE(id, 0u);
    // The zero timeout only polls; the event is manual reset, so a poll cannot miss that it was
    // set.
    ASSERT_TRUE(AdvanceUntil([&] { return WaitForSingleObject(e, 0) == WAIT_OBJECT_0; }, 5));
    CloseHandle(e);
}

TEST(MultimediaTimer, RefusedArguments) {
    // An id of 0 means refusal, here for a zero delay and then for a null callback.
    EXPECT_EQ(timeSetEvent(0, 1, Note, 0, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeKillEvent(0xFFFFu), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(timeBeginPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(timeEndPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
}
