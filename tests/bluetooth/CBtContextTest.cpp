// The context's device lists: IDs "I0".."I999" fit their four characters, so a list stops at 1000.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "bluetooth/CBtContext.h"
#include "platform/KernelTestSupport.h"
#include "velmora/Clock.h"
#include "windebug.h"

TEST(CBtContext, ADeviceListStopsAtAThousandRecordsWithALogLine) {
    velmora::test::TempRoot root;
    std::mutex mutex;
    std::string lines;
    const int hook = velmora::AddDebugHook([&](const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        lines += text;
    });
    CBtContext ctx(nullptr);
    for (int i = 0; i <= CBtContext::kMaxListRecords; ++i) {
        BtDeviceRecord record{};
        const bool listed = ctx.NextId(ctx.inquired, u'I', record.szID);
        ASSERT_EQ(i < CBtContext::kMaxListRecords, listed) << i;
        if (!listed)
            break;
        const std::string address = "00:00:00:00:" + std::to_string(i / 100) + ":" + std::to_string(i % 100);
        std::copy(address.begin(), address.end(), record.szAddress);
        ASSERT_TRUE(ctx.addInquiredDevice(record)) << i;
    }
    EXPECT_EQ(1000u, ctx.inquired.Count());
    const auto all = ctx.inquired.Snapshot();
    EXPECT_EQ(std::u16string(u"I0"), all.front().szID);
    EXPECT_EQ(std::u16string(u"I999"), all.back().szID);
    velmora::RemoveDebugHook(hook);
    EXPECT_NE(lines.find("list full at 1000 records"), std::string::npos);
}

// A paired-list report that comes just as the report's timer fires replaces the timer without
// waiting on it while the timer's own procedure waits for the context: the two never hold each
// other up. Many rounds, each with the report a little later after the timer fell due.
TEST(CBtContext, AReportAsItsTimerFiresReplacesTheTimerWithoutADeadlock) {
    velmora::test::TempRoot root;
    auto* ctx = new CBtContext(nullptr); // kept when the rounds hang: their thread still uses it
    velmora::Clock::UseManual(1000);
    std::atomic<bool> done{false};
    std::thread rounds([&done, ctx] {
        for (int i = 0; i < 5000; ++i) {
            ctx->onDeviceListChanged();
            velmora::Clock::Advance(200);
            std::atomic<int> spin{0};
            while (spin.fetch_add(1) < (i % 100) * 200) {
            }
        }
        done = true;
    });
    for (int waited = 0; !done && waited < 60000; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the clock is the manual one
    velmora::Clock::UseReal();
    if (!done) {
        rounds.detach();
        FAIL() << "the report and the timer hold each other up";
    }
    rounds.join();
    delete ctx;
}
