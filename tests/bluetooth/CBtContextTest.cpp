// The context's device lists: IDs "I0".."I999" fit their four characters, so a list stops at 1000.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "bluetooth/CBtContext.h"
#include "platform/KernelTestSupport.h"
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
