#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "QuitTimer.h"
#include "velmora/Clock.h"
#include "windows.h"

using velmora::Clock;
using velmora::QuitTimer;

namespace {

// Waits for the timer's thread to act (bounded real time, only against a hang).
bool Eventually(const std::atomic<int>& count, int want) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (count.load() < want && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return count.load() >= want;
}

} // namespace

TEST(QuitTimer, FiresOnceWhenTheTimeIsUp) {
    Clock::UseManual(1000);
    std::atomic<int> fired{0};
    QuitTimer timer([&] {
        ++fired;
        return true;
    });
    timer.Arm(1.5);
    Clock::Advance(1499);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * Clock::ManualPollMs));
    EXPECT_EQ(fired.load(), 0);
    Clock::Advance(1);
    ASSERT_TRUE(Eventually(fired, 1));
    Clock::Advance(10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * Clock::ManualPollMs));
    EXPECT_EQ(fired.load(), 1);
    EXPECT_TRUE(timer.Fired());
}

TEST(QuitTimer, CancelledOrReplacedTimerDoesNotFire) {
    Clock::UseManual(0);
    std::atomic<int> fired{0};
    QuitTimer timer([&] {
        ++fired;
        return true;
    });
    timer.Arm(1);
    timer.Cancel();
    Clock::Advance(5000);
    timer.Arm(10);
    Clock::Advance(5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * Clock::ManualPollMs));
    EXPECT_EQ(fired.load(), 0);
    EXPECT_FALSE(timer.Fired());
    Clock::Advance(5000);
    EXPECT_TRUE(Eventually(fired, 1));
}

// On a slow start the time can be up before the shell has a window: the close is not lost but tried
// again until a window takes it, and then no more.
TEST(QuitTimer, ACloseNobodyTookIsTriedAgainUntilTaken) {
    Clock::UseManual(0);
    std::atomic<int> tries{0};
    QuitTimer timer([&] { return ++tries >= 3; });
    timer.Arm(1);
    Clock::Advance(1000);
    ASSERT_TRUE(Eventually(tries, 1));
    Clock::Advance(QuitTimer::RetryMs);
    ASSERT_TRUE(Eventually(tries, 2));
    Clock::Advance(QuitTimer::RetryMs);
    ASSERT_TRUE(Eventually(tries, 3));
    Clock::Advance(10 * QuitTimer::RetryMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * Clock::ManualPollMs));
    EXPECT_EQ(tries.load(), 3);
}

TEST(QuitTimer, CancelEndsTheTriesOfAnUntakenClose) {
    Clock::UseManual(0);
    std::atomic<int> tries{0};
    QuitTimer timer([&] {
        ++tries;
        return false;
    });
    timer.Arm(1);
    Clock::Advance(1000);
    ASSERT_TRUE(Eventually(tries, 1));
    timer.Cancel(); // returns only once the timer's thread has ended
    int seen = tries.load();
    Clock::Advance(10 * QuitTimer::RetryMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * Clock::ManualPollMs));
    EXPECT_EQ(tries.load(), seen);
}

// The program's default action: without a top-level window there is nothing to close yet.
TEST(QuitTimer, ClosingAllWindowsReportsWhetherThereWasOne) {
    EXPECT_FALSE(QuitTimer::CloseAllTopLevelWindows());
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"QuitTimerTarget";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND hwnd =
        CreateWindowEx(0, u"QuitTimerTarget", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    EXPECT_TRUE(QuitTimer::CloseAllTopLevelWindows());
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    DestroyWindow(hwnd);
}
