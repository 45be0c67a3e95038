// The factory menu's workers on the manual clock: the recalibration's countdown, request and answers,
// the monitor's series and figures, and both ending with their owner.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "factory/FactoryTestWorkers.h"
#include "fixtures/ShellTestRoot.h"
#include "velmora/Clock.h"

namespace {

// Idle time grows at a quarter of the clock: the processors are 75 % busy. A clock that stands still
// gives only intervals of 0 ms.
class FakeFigures : public ISystemFigureSource {
public:
    DWORD TickCount() override { return bFrozen ? 1000 : GetTickCount(); }
    // An interval of 100 ms holds 25 ms of idle time, which is where the 75% of the monitor test
    // comes from. Frozen, both readings stay at fixed values, so no interval ever has a length.
    DWORD IdleTime() override { return (bFrozen ? 1000 : GetTickCount()) / 4; }
    void MemoryStatus(MEMORYSTATUS* p) override {
        p->dwMemoryLoad = 25;
        // 8 GiB in all less 6 GiB available leaves 2 GiB in use, the 2097152KB of the expected
        // report.
        p->dwTotalPhys = SIZE_T{8} << 30;
        p->dwAvailPhys = SIZE_T{6} << 30;
    }
    BOOL StoreInformation(STORE_INFORMATION* p) override {
        // 100 MiB less 40 MiB free is 60 MiB, the 61440KB of the expected report.
        p->dwStoreSize = 100u << 20;
        p->dwFreeSize = 40u << 20;
        return TRUE;
    }
    // Atomic because the workers may read the figures on their own threads while the test thread
    // sets it.
    std::atomic<bool> bFrozen{false};
};

class FactoryTestWorkersTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        velmora::Clock::UseManual(50000);
        // Both events carry the names the workers use, so the test plays the other side of the
        // exchange. They reset automatically: a wait that succeeds consumes the signal, and the
        // next run starts with the request unset.
        request = CreateEvent(nullptr, FALSE, FALSE, CFactoryTestWorkers::kRequestEventName);
        feedback = CreateEvent(nullptr, FALSE, FALSE, CFactoryTestWorkers::kFeedbackEventName);
    }
    void TearDown() override {
        CloseHandle(request);
        CloseHandle(feedback);
        // The manual clock is process-wide, so it must be handed back or later tests would run on
        // a clock that stands still.
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    // Steps the clock 100 ms at a time, giving the workers a moment after each step, until done holds;
    // the clock's advance, or -1 when a minute of steps did not get there.
    template <typename Done> static long StepUntil(Done done) {
        // The condition is tested before the first advance, so 0 is a possible result. It runs
        // once per step, so a condition that calls Take() also drains the reports as they come.
        for (long moved = 0; moved <= 60000; moved += 100) {
            if (done())
                return moved;
            velmora::Clock::Advance(100);
            // This sleep is in real time and leaves the manual clock alone; it only lets the
            // worker threads run before the next step.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }

    FakeFigures figures;
    HANDLE request = nullptr, feedback = nullptr;
};

TEST(MonitorSeriesTest, TenSamplesMakeALoadAndAZeroIntervalIsSkipped) {
    struct Case {
        DWORD interval, idle;
        int expected;
    } cases[] = {{100, 25, 75}, {100, 0, 100}, {100, 100, 0}, {100, 250, 0}, {0xFFFFFFF0u, 0, 100}};
    for (const Case& c : cases) {
        CMonitorSeries series;
        // Each of the nine real samples follows an empty one, so a series that counted empty
        // intervals would fill up too early.
        for (int i = 0; i < CMonitorSeries::kSamples - 1; ++i) {
            EXPECT_FALSE(series.Add(1000, 500, 1000, 500)) << "0 ms holds no sample";
            EXPECT_FALSE(series.Add(1000, 500, 1000 + c.interval, 500 + c.idle));
        }
        EXPECT_EQ(series.Count(), CMonitorSeries::kSamples - 1);
        EXPECT_TRUE(series.Add(1000, 500, 1000 + c.interval, 500 + c.idle));
        // Load() still gives the finished series' value although its count is already back at 0.
        EXPECT_EQ(series.Load(), c.expected) << c.interval << " ms, " << c.idle << " idle";
        EXPECT_EQ(series.Count(), 0) << "a new series starts";
    }
}

TEST_F(FactoryTestWorkersTest, ARecalibrationCountsDownAsksAfterSixSecondsAndShowsTheAnswer) {
    struct Case {
        int answer; // -1: none
        const char16_t* result;
    } cases[] = {{5, u"整机校准完毕"}, {7, u"整机校准失败 错误代码7"}, {-1, u"超时，整机校准失败"}};
    for (const Case& c : cases) {
        CFactoryTestWorkers workers(&figures);
        ASSERT_TRUE(workers.Start(u"test"));
        ASSERT_TRUE(workers.CanRecalibrate());
        ASSERT_TRUE(workers.StartRecalibration());
        EXPECT_FALSE(workers.StartRecalibration()) << "one run at a time";
        std::vector<std::u16string> shown;
        const long asked = StepUntil([&] {
            // Take() comes before the look at the request, because the loop ends in the step that
            // finds it. A status the run reported only after its request could be missed here, and
            // the last text shown would still be the countdown.
            CFactoryTestWorkers::Report r = workers.Take();
            if (r.bStatus)
                shown.push_back(r.status);
            return WaitForSingleObject(request, 0) == WAIT_OBJECT_0;
        });
        // A result of -1, when no request came within the minute, fails this check too.
        EXPECT_GE(asked, 6000) << "the request leaves 6 s after the press";
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown.front(), u"在校正完成前，请勿触碰屏幕 5s");
        EXPECT_EQ(shown.back(), u"校正中...请勿触碰屏幕");
        if (c.answer >= 0) {
            // The code is stored before the event is set, since the woken worker may read it at
            // once.
            SetEventData(feedback, static_cast<DWORD>(c.answer));
            SetEvent(feedback);
        }
        CFactoryTestWorkers::Report ended;
        const long answered = StepUntil([&] {
            CFactoryTestWorkers::Report r = workers.Take();
            // Only the closing report is kept; reports taken on the way would otherwise overwrite
            // the result.
            if (r.bRunEnded)
                ended = r;
            return ended.bRunEnded;
        });
        ASSERT_GE(answered, 0);
        if (c.answer < 0) {
            EXPECT_GE(answered, 10000) << "the time-out is 10 s";
        }
        EXPECT_EQ(ended.status, c.result);
        EXPECT_FALSE(workers.IsCalibrating());
    }
}

TEST_F(FactoryTestWorkersTest, AnAnswerLeftFromAnEarlierRunIsNotTheNextRunsAnswer) {
    CFactoryTestWorkers workers(&figures);
    ASSERT_TRUE(workers.Start(u"test"));
    // The feedback is already signalled when the run starts. If the run took it, it would end
    // early with error code 9; it has to discard it and wait out the full 10 s.
    SetEventData(feedback, 9);
    SetEvent(feedback);
    ASSERT_TRUE(workers.StartRecalibration());
    ASSERT_GE(StepUntil([&] { return WaitForSingleObject(request, 0) == WAIT_OBJECT_0; }), 6000);
    std::u16string result;
    const long answered = StepUntil([&] {
        CFactoryTestWorkers::Report r = workers.Take();
        if (r.bRunEnded)
            result = r.status;
        return !result.empty();
    });
    EXPECT_GE(answered, 10000);
    EXPECT_EQ(result, u"超时，整机校准失败");
}

TEST_F(FactoryTestWorkersTest, TheMonitorReportsTheMeanOfTenSamplesAboutOnceASecondUntilSwitchedOff) {
    CFactoryTestWorkers workers(&figures);
    ASSERT_TRUE(workers.Start(u"test"));
    workers.SwitchMonitor(TRUE);
    CFactoryTestWorkers::Report report;
    const long first = StepUntil([&] {
        report = workers.Take();
        return report.bFigures;
    });
    EXPECT_GE(first, 1000) << "ten samples of 100 ms";
    EXPECT_EQ(report.figures, u"CPU: 75% 内存: 25% User used:2097152KB System used:61440KB");
    EXPECT_TRUE(Logged("MSG:CPU Monitor Start\r\n"));
    EXPECT_TRUE(Logged("CPU: 75% MEM: 25% User used:2097152KB System used:61440KB\r\n"));
    // The count starts anew at the step where the first report was taken, and 900 leaves one step
    // of 100 ms for a sample already under way.
    ASSERT_GE(StepUntil([&] { return workers.Take().bFigures; }), 900) << "the next a second later";

    workers.SwitchMonitor(FALSE);
    // A sample in progress gets time to finish. Then the pending report and the log so far are
    // dropped, so what is checked below can only come from after the switch-off.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    workers.Take();
    TakeLog();
    // 3000 ms would be enough for about three reports if the monitor were still running.
    for (int i = 0; i < 30; ++i) {
        velmora::Clock::Advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(workers.Take().bFigures);
    EXPECT_FALSE(Logged("CPU:"));
}

TEST_F(FactoryTestWorkersTest, IntervalsOfNoTimeGiveNoFiguresAndNoFault) {
    // Set before the workers start, so that even the first reading is frozen and no interval has a
    // length.
    figures.bFrozen = true;
    CFactoryTestWorkers workers(&figures);
    ASSERT_TRUE(workers.Start(u"test"));
    workers.SwitchMonitor(TRUE);
    for (int i = 0; i < 30; ++i) {
        velmora::Clock::Advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(workers.Take().bFigures);
}

TEST_F(FactoryTestWorkersTest, EndingTheWorkersStopsARunAndTheMonitorAndWaitsForThem) {
    // Held by pointer so that the test picks the moment of destruction and can look at the request
    // event afterwards.
    auto workers = std::make_unique<CFactoryTestWorkers>(&figures);
    ASSERT_TRUE(workers->Start(u"test"));
    workers->SwitchMonitor(TRUE);
    ASSERT_TRUE(workers->StartRecalibration());
    // Only 100 ms of the 6 s countdown have passed, so the run is still counting when its owner
    // goes away.
    velmora::Clock::Advance(100);
    workers.reset(); // hangs, or reads the freed workers under the sanitizer, without the stop
    EXPECT_EQ(WaitForSingleObject(request, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the run ended unasked";
}

} // namespace
