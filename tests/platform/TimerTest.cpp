/*
 * Checks how timers turn the passing of time into WM_TIMER messages, for windows, for a thread
 * without a window and for a window on another thread. The tests set timers, advance the manual
 * clock and take what is waiting, so each due time is exact. A timer has at most one message
 * waiting, however many periods have passed.
 */
#include <gtest/gtest.h>

#include "platform/WindowTestSupport.h"

using namespace wintest;
using velmora::Clock;

namespace {

class Timers : public WindowTest {
protected:
    void SetUp() override {
        // The clock is at 0 before the window is made, so the due times in the tests count from 0.
        Clock::UseManual(0);
        WindowTest::SetUp();
        hwnd = MakeWindow(0);
    }

    // The WM_TIMER ids waiting now, taking each.
    std::vector<UINT_PTR> TakeTimers() {
        std::vector<UINT_PTR> ids;
        MSG msg;
        // The filter leaves other kinds of messages in the queue.
        while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
            ids.push_back(msg.wParam);
        return ids;
    }

    HWND hwnd = nullptr;
};

} // namespace

TEST_F(Timers, OneTimerMessagePerDuePeriod) {
    ASSERT_EQ(SetTimer(hwnd, 7, 100, nullptr), 7u);
    // The steps reach 99, 100, 100, 200, 550, 599 and 600. At 550 the periods ending at 300, 400
    // and 500 give one message, and the next comes at 600, not 650: a late read does not shift the
    // rhythm.
    struct Step {
        uint64_t advance;
        std::vector<UINT_PTR> want;
    } steps[] = {
        {99, {}}, {1, {7}}, {0, {}}, {100, {7}}, {350, {7}} /* missed periods do not pile up */,
        {49, {}}, {1, {7}},
    };
    for (auto& s : steps) {
        Clock::Advance(s.advance);
        EXPECT_EQ(TakeTimers(), s.want) << "at " << Clock::NowMs();
    }
}

TEST_F(Timers, PeekWithoutRemoveLeavesItPending) {
    SetTimer(hwnd, 1, 10, nullptr);
    Clock::Advance(10);
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(TakeTimers(), std::vector<UINT_PTR>{1});
}

TEST_F(Timers, SetAgainResetsAndKillStops) {
    SetTimer(hwnd, 1, 100, nullptr);
    Clock::Advance(80);
    SetTimer(hwnd, 1, 100, nullptr);
    Clock::Advance(80);
    // The clock is at 160, past the first due time of 100 but short of the new one, 180.
    EXPECT_TRUE(TakeTimers().empty()) << "the reset timer counts from the second SetTimer";
    Clock::Advance(20);
    EXPECT_EQ(TakeTimers(), std::vector<UINT_PTR>{1});
    // The timer is due again at 280, but its message is not taken before the kill.
    Clock::Advance(100);
    EXPECT_TRUE(KillTimer(hwnd, 1));
    EXPECT_TRUE(TakeTimers().empty()) << "a killed timer's due message goes with it";
    EXPECT_FALSE(KillTimer(hwnd, 1));
}

TEST_F(Timers, TimersOfOneWindowAreApartAndDieWithIt) {
    HWND other = MakeWindow(0);
    SetTimer(hwnd, 1, 10, nullptr);
    SetTimer(other, 1, 10, nullptr);
    SetTimer(hwnd, 2, 20, nullptr);
    Clock::Advance(20);
    MSG msg;
    std::vector<std::pair<HWND, UINT_PTR>> got;
    while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
        got.push_back({msg.hwnd, msg.wParam});
    // At 20 the two timers of period 10 have one message each, not two, and the one of period 20
    // has its first.
    EXPECT_EQ(got.size(), 3u);
    DestroyWindow(hwnd);
    Clock::Advance(20);
    got.clear();
    while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
        got.push_back({msg.hwnd, msg.wParam});
    EXPECT_EQ(got, (std::vector<std::pair<HWND, UINT_PTR>>{{other, 1}}));
}

TEST_F(Timers, ThreadTimersGetTheirOwnIds) {
    UINT_PTR a = SetTimer(nullptr, 5, 10, nullptr);
    UINT_PTR b = SetTimer(nullptr, 5, 10, nullptr);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    // Without a window the requested 5 does not become a shared id, but an id handed out earlier
    // is recognised. This timer is now due at 30, so at 10 only the other one fires.
    EXPECT_EQ(SetTimer(nullptr, a, 30, nullptr), a) << "an existing id resets that timer";
    Clock::Advance(10);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, b);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Timers, AdvancingWakesAGetMessageOnAnotherThread) {
    UiThread ui(0);
    ASSERT_EQ(SetTimer(ui.Hwnd(), 3, 1000, nullptr), 3u);
    Clock::Advance(1000);
    // The first message must arrive before the clock moves again, or both periods could merge into
    // one message.
    ASSERT_TRUE(
        Log::Get().WaitFor([&](auto& calls) { return Log::CountIn(calls, ui.Hwnd(), WM_TIMER) == 1; }));
    Clock::Advance(1000);
    ASSERT_TRUE(
        Log::Get().WaitFor([&](auto& calls) { return Log::CountIn(calls, ui.Hwnd(), WM_TIMER) == 2; }));
    KillTimer(ui.Hwnd(), 3);
    for (auto& c : Log::Get().Calls())
        if (c.message == WM_TIMER) {
            EXPECT_EQ(c.wParam, 3u);
            EXPECT_EQ(c.thread, ui.ThreadId());
        }
}

TEST_F(Timers, TimerStampsTheClock) {
    SetTimer(hwnd, 1, 250, nullptr);
    Clock::Advance(300);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    // The stamp is the clock at 300, not the 250 at which the timer fell due.
    EXPECT_EQ(msg.time, 300u);
}
