/*
 * Checks the figures taken from the text of Linux's /proc/stat and /proc/meminfo, then the Win32
 * calls that report such figures for the running host. The parser tests pass fixed text and expect
 * exact numbers or no value at all. The last test sees live numbers, so it can only check how they
 * relate to each other.
 */
#include <gtest/gtest.h>

#include "SystemFigures.h"
#include "velmora/PlatformConfig.h"
#include "winbase.h"

using velmora::SystemFigures;

TEST(SystemFigures, IdleTimeIsTheIdleAndIowaitTicksAveragedOverTheProcessors) {
    const char* stat = "cpu  100 0 50 4000 400 0 0 0 0 0\n"
                       "cpu0 50 0 25 2000 200 0 0 0 0 0\n"
                       "cpu1 50 0 25 2000 200 0 0 0 0 0\n"
                       "intr 12345\n";
    // (4000 + 400) ticks / 2 processors at 100 ticks a second.
    EXPECT_EQ(SystemFigures::IdleMilliseconds(stat, 100), 22000u);
    // 500 ticks at 100 a second are 5 seconds. The missing iowait column counts as nothing.
    EXPECT_EQ(SystemFigures::IdleMilliseconds("cpu  1 2 3 500\n", 100), 5000u) << "no per-processor lines";
    // Without the line for all processors, or without its idle column, there is no value, which
    // differs from an idle time of 0.
    EXPECT_FALSE(SystemFigures::IdleMilliseconds("cpu0 1 2 3 4\n", 100));
    EXPECT_FALSE(SystemFigures::IdleMilliseconds("cpu  1 2\n", 100));
    EXPECT_FALSE(SystemFigures::IdleMilliseconds("", 100));
}

TEST(SystemFigures, MemoryTakesTheFiguresInKilobytesAndFallsBackToFreeMemory) {
    auto m = SystemFigures::Memory("MemTotal:       16000000 kB\nMemFree:         1000000 kB\n"
                                   "MemAvailable:    4000000 kB\nSwapTotal:       2000000 kB\n"
                                   "SwapFree:        1500000 kB\n");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->totalBytes, 16000000ull * 1024) << "above 4 GB";
    EXPECT_EQ(m->availableBytes, 4000000ull * 1024);
    // 12,000,000 of the 16,000,000 kB are not available: 75 percent.
    EXPECT_EQ(m->LoadPercent(), 75u);
    EXPECT_EQ(m->swapFreeBytes, 1500000ull * 1024);
    auto old = SystemFigures::Memory("MemTotal: 1000 kB\nMemFree: 250 kB\n");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->availableBytes, 250u * 1024);
    // The total is required; free memory alone gives no figures.
    EXPECT_FALSE(SystemFigures::Memory("MemFree: 250 kB\n"));
    // A total of 0 gives a load of 0 and no division by zero.
    EXPECT_EQ(velmora::MemoryFigures{}.LoadPercent(), 0u);
}

TEST(SystemFigures, TheHostsFiguresStayWithinTheirBounds) {
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof status);
    EXPECT_GT(status.dwTotalPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    STORE_INFORMATION store{};
    velmora::Config().root = "/tmp";
    ASSERT_TRUE(GetStoreInformation(&store));
    EXPECT_LE(store.dwFreeSize, store.dwStoreSize);
    EXPECT_GT(store.dwStoreSize, 0u);
    velmora::Config().root = "/no/such/root";
    EXPECT_FALSE(GetStoreInformation(&store));
    EXPECT_GT(GetIdleTime(), 0u) << "a host that has run a moment has idled";
}
