// The deferred save on the manual clock: when it comes after a run of asks, that a long run still
// saves every two seconds, and that a cancelled or destroyed one never runs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/DeferredSave.h"
#include "velmora/Clock.h"
#include "windows.h"

namespace {

struct Case {
    std::string name;
    std::vector<DWORD> asks; // ms after the start
    std::vector<DWORD> saves;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DeferredSaveTest : public ::testing::Test {
protected:
    void SetUp() override { velmora::Clock::UseManual(50000); }
    void TearDown() override { velmora::Clock::UseReal(); }

    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // Runs the clock from its start to end in 10 ms steps, asking at the given times; the times of
    // the saves made.
    std::vector<DWORD> Run(CDeferredSave& save, const std::vector<DWORD>& asks, DWORD end) {
        for (DWORD t = 0; t <= end; t += 10) {
            m_now = t;
            for (DWORD at : asks)
                if (at == t)
                    save.Ask();
            Pump();
            velmora::Clock::Advance(10);
        }
        return m_saves;
    }
    std::function<void()> Record() {
        return [this] { m_saves.push_back(m_now); };
    }

    DWORD m_now = 0;
    std::vector<DWORD> m_saves;
};

class DeferredSaveTimes : public DeferredSaveTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DeferredSaveTimes, SaveOnceASecondAfterTheLastAskAndWithinTwoOfTheFirst) {
    CDeferredSave save(Record());
    EXPECT_EQ(Run(save, GetParam().asks, 8000), GetParam().saves);
    EXPECT_FALSE(save.IsPending());
}

const Case kCases[] = {
    {"OneAsk", {0}, {1000}},
    {"ABurstIsOneSave", {0, 300, 600}, {1600}},
    {"TheLatestCutsALongBurst", {0, 450, 900, 1350, 1800, 2250, 2700}, {2000, 3700}},
    {"AsksAfterASaveStartAnother", {0, 1500, 1600}, {1000, 2600}},
    {"AsksAtEveryStep", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, {1120}},
};

INSTANTIATE_TEST_SUITE_P(Asks, DeferredSaveTimes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(DeferredSaveTest, ACancelledOrDestroyedSaveNeverRuns) {
    CDeferredSave cancelled(Record());
    auto destroyed = std::make_unique<CDeferredSave>(Record());
    cancelled.Ask();
    destroyed->Ask();
    EXPECT_TRUE(cancelled.IsPending());
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.IsPending());
    destroyed.reset();
    EXPECT_EQ(Run(cancelled, {}, 3000), std::vector<DWORD>{});
    // Asked again after a cancel, it saves as a fresh one.
    EXPECT_EQ(Run(cancelled, {0}, 1500), std::vector<DWORD>{1000});
}

} // namespace
