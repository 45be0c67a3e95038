/*
 * Drives the Win32-style event calls through real handles and checks signal state, attached data,
 * pulsing and names. A wait with a zero timeout serves as the state query, but on an auto-reset
 * event a successful query also takes the signal, so the order of the expectations matters. Two
 * tests block real threads on an event, and the pulse test also runs on a manual clock. The named
 * tests set up a TempRoot before they create any object.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "KernelTestSupport.h"
#include "WaitEngine.h"
#include "windows.h"

using velmora::Clock;
using velmora::WaitEngine;
using velmora::test::AdvanceUntil;
using velmora::test::Eventually;
using velmora::test::TempRoot;

TEST(Event, ManualAndAutoResetStates) {
    HANDLE manual = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    ASSERT_TRUE(manual && automatic);
    // A manual event stays set for every waiter; an auto one lets exactly one through.
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(automatic));
    ASSERT_TRUE(SetEvent(automatic)); // setting twice still releases one waiter
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    CloseHandle(manual);
    CloseHandle(automatic);
}

TEST(Event, EventDataTravelsWithTheEvent) {
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(GetEventData(e), 0u);
    ASSERT_TRUE(SetEventData(e, 0xCAFE));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT) << "setting data does not signal";
    EXPECT_EQ(GetEventData(e), 0xCAFEu);
    CloseHandle(e);
    // GetEventData also gives 0 for a live event without data, as at the top of this test.
    // Clearing the last error first makes ERROR_INVALID_HANDLE the proof that this 0 means a
    // closed handle.
    SetLastError(0);
    EXPECT_EQ(GetEventData(e), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(e));
}

TEST(Event, SetWakesABlockedWaiter) {
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // The start value differs from WAIT_OBJECT_0, so the check after the join can pass only if the
    // wait stored its result.
    std::atomic<DWORD> result{0xDEAD};
    std::thread waiter([&] { result = WaitForSingleObject(e, INFINITE); });
    // This may run before the waiter has blocked. An auto-reset event keeps its signal until a
    // wait takes it, so both orders end the same way.
    SetEvent(e);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT) << "the waiter took the auto-reset signal";
    CloseHandle(e);
}

// PulseEvent releases the threads waiting at that moment and leaves the event reset.
TEST(Event, PulseReleasesCurrentWaitersOnly) {
    struct Case {
        BOOL manual;
        int released;
    } cases[] = {{TRUE, 3}, {FALSE, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manual ? "manual" : "auto");
        // Starts at 0 again for each case, so the 1000 ms timeouts run on the test's clock and not
        // on real time.
        Clock::UseManual(0);
        HANDLE e = CreateEvent(nullptr, c.manual, FALSE, nullptr);
        std::atomic<int> woke{0}, timedOut{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.emplace_back([&] {
                DWORD r = WaitForSingleObject(e, 1000);
                (r == WAIT_OBJECT_0 ? woke : timedOut)++;
            });
        // A pulse reaches just the threads already blocked. Pulsing before all three are counted
        // would leave the late ones to time out and make woke too small.
        ASSERT_TRUE(Eventually([] { return WaitEngine::Blocked() == 3; }));
        ASSERT_TRUE(PulseEvent(e));
        EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT) << "left reset";
        // The released threads are counted before the clock moves, so none of them can be mistaken
        // for a timeout.
        ASSERT_TRUE(Eventually([&] { return woke.load() == c.released; }));
        // In the auto case one thread woke, and the other two end only when their timeout passes:
        // 1 + 2 = 3. In the manual case the sum is already 3.
        ASSERT_TRUE(AdvanceUntil([&] { return woke + timedOut == 3; }, 100));
        for (auto& t : waiters)
            t.join();
        EXPECT_EQ(woke.load(), c.released);
        CloseHandle(e);
    }
}

TEST(Event, PulseWithNoWaiterIsLost) {
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    PulseEvent(e);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
}

TEST(Event, NamedEventOpensTheSameObjectWhateverTheCase) {
    TempRoot root;
    HANDLE a = CreateEvent(nullptr, FALSE, FALSE, u"EVT_UI_LAUNCHED");
    ASSERT_TRUE(a);
    EXPECT_EQ(GetLastError(), 0u);
    // Asks for a manual, signalled event, but the name exists, so both arguments are ignored.
    HANDLE b = CreateEvent(nullptr, TRUE, TRUE, u"evt_ui_launched");
    ASSERT_TRUE(b);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT) << "the second create keeps the first's state";
    HANDLE c = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"Evt_UI_Launched");
    ASSERT_TRUE(c);
    SetEventData(c, 42);
    SetEvent(c);
    EXPECT_EQ(GetEventData(a), 42u);
    // This wait uses the signal up although b was requested as manual-reset, which shows that the
    // reset kind also comes from the first create.
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT) << "auto reset: one signal, one waiter";
    CloseHandle(a);
    CloseHandle(b);
    CloseHandle(c);
}

TEST(Event, NamedEventVanishesWithItsLastHandle) {
    TempRoot root;
    HANDLE a = CreateEvent(nullptr, TRUE, TRUE, u"EVT_TEMP");
    HANDLE dup = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"EVT_TEMP");
    CloseHandle(a);
    EXPECT_EQ(WaitForSingleObject(dup, 0), WAIT_OBJECT_0) << "still held by the second handle";
    CloseHandle(dup);
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, u"EVT_TEMP"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    HANDLE fresh = CreateEvent(nullptr, TRUE, FALSE, u"EVT_TEMP");
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_TIMEOUT) << "a new object, not the old state";
    CloseHandle(fresh);
}

TEST(Event, NameBelongsToOneKindOfObject) {
    TempRoot root;
    HANDLE m = CreateMutex(nullptr, FALSE, u"SHARED_NAME");
    ASSERT_TRUE(m);
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, u"SHARED_NAME"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, u"SHARED_NAME"), nullptr);
    // The name is too long to be accepted, and that gives a different error from a name already
    // taken by another kind of object.
    std::u16string longName(300, u'x');
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, longName.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
    CloseHandle(m);
}
