#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "QuitTimer.h"
#include "velmora/Clock.h"

using velmora::Clock;
using velmora::QuitTimer;

namespace {

// Waits for the timer's thread to act (bounded real time, only against a hang).
bool Eventually(const std::atomic<int>& count, int want) {
    for (int i = 0; i < 1000 && count.load() < want; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return count.load() >= want;
}

} // namespace

TEST(QuitTimer, FiresOnceWhenTheTimeIsUp) {
    Clock::UseManual(1000);
    std::atomic<int> fired{0};
    QuitTimer timer([&] { ++fired; });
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
    QuitTimer timer([&] { ++fired; });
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
