/*
 * Checks the cache that stands in front of the writer to the MCU. Send builds a frame for an id
 * and value, hands it to the writer passed in, and remembers the last value written for that id;
 * with the skip flag a repeat of that value is not written at all. The fixture's writer collects
 * the frames and can be told to fail, while the last test lets threads race on a cache of its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "vehicle/McuCommandCache.h"
#include "vehicle/McuCommandIds.h"

namespace {

using Frame = std::vector<BYTE>;

class McuCommandCacheTest : public ::testing::Test {
protected:
    BOOL Send(BYTE id, BYTE value, BOOL skip) {
        return cache.Send(id, value, skip, [this](const BYTE* f, DWORD n) {
            written.emplace_back(f, f + n);
            return writeSucceeds ? TRUE : FALSE;
        });
    }

    McuCommandCache cache;
    std::vector<Frame> written;
    bool writeSucceeds = true;
};

} // namespace

TEST_F(McuCommandCacheTest, StartValueFFCountsAsAlreadySent) {
    EXPECT_TRUE(Send(_ARM_AUDIO_SRC, 0xFF, TRUE));
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(Send(_ARM_AUDIO_SRC, 0xFF, FALSE));
    ASSERT_EQ(written.size(), 1u);
    // The last byte is the low byte of id plus value: 0x02 + 0xFF = 0x101 gives 0x01.
    EXPECT_EQ(written[0], (Frame{0xF8, 0x50, 0x02, 0xFF, 0x01}));
}

// Comparison is with the last value only: 3, 4, 3 with skip writes the second 3 again, and a 3
// sent to _ARM_POWER does not match the one stored for _ARM_AUDIO_SRC.
TEST_F(McuCommandCacheTest, SkipsOnlyARepeatOfTheLastValueOfThatId) {
    struct Step {
        BYTE id, value;
        BOOL skip;
        bool wantWrite;
    } steps[] = {
        {_ARM_AUDIO_SRC, 3, FALSE, true}, {_ARM_AUDIO_SRC, 3, TRUE, false}, {_ARM_AUDIO_SRC, 3, FALSE, true},
        {_ARM_AUDIO_SRC, 4, TRUE, true},  {_ARM_AUDIO_SRC, 3, TRUE, true},  {_ARM_POWER, 3, TRUE, true},
    };
    for (const auto& s : steps) {
        const size_t before = written.size();
        EXPECT_TRUE(Send(s.id, s.value, s.skip));
        EXPECT_EQ(written.size() - before, s.wantWrite ? 1u : 0u) << int(s.id) << "/" << int(s.value);
    }
    EXPECT_EQ(cache.LastValue(_ARM_AUDIO_SRC), 3);
    EXPECT_EQ(cache.LastValue(_ARM_POWER), 3);
}

TEST_F(McuCommandCacheTest, FailedWriteIsNotRecordedSoTheRetryGoesOut) {
    ASSERT_TRUE(Send(_ARM_AUDIO_SRC, 1, FALSE));
    writeSucceeds = false;
    // If the cache recorded 7 although the writer failed, the retry would be skipped as a repeat
    // and the value would never go out.
    EXPECT_FALSE(Send(_ARM_AUDIO_SRC, 7, TRUE));
    EXPECT_EQ(cache.LastValue(_ARM_AUDIO_SRC), 1);
    writeSucceeds = true;
    const size_t before = written.size();
    EXPECT_TRUE(Send(_ARM_AUDIO_SRC, 7, TRUE));
    EXPECT_EQ(written.size(), before + 1);
    EXPECT_EQ(cache.LastValue(_ARM_AUDIO_SRC), 7);
}

TEST_F(McuCommandCacheTest, NoWriterFailsAndRecordsNothing) {
    EXPECT_FALSE(cache.Send(_ARM_POWER, 1, FALSE, nullptr));
    EXPECT_EQ(cache.LastValue(_ARM_POWER), McuCommandCache::kUnknown);
}

// Threads race to send the same ids: frames must go out one at a time and the cache must always match
// what was written last, so a skipped send never hides a different value on the wire.
TEST(McuCommandCacheConcurrency, CacheMatchesTheWireUnderRacingSenders) {
    McuCommandCache cache;
    std::atomic<int> inFlight{0};
    std::atomic<bool> overlapped{false};
    std::map<BYTE, std::vector<BYTE>> wire;
    auto writer = [&](const BYTE* f, DWORD n) {
        if (inFlight.fetch_add(1) != 0)
            overlapped = true;
        EXPECT_EQ(n, 5u);
        // No lock guards this map: it relies on the cache making writer calls one at a time, which
        // inFlight checks.
        wire[f[2]].push_back(f[3]);
        inFlight.fetch_sub(1);
        return TRUE;
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            // Ids alternate between 1 and 2 and values change every three rounds, so threads both
            // repeat and replace each other's values.
            for (int i = 0; i < 2000; ++i)
                cache.Send(static_cast<BYTE>(1 + (i + t) % 2), static_cast<BYTE>((i / 3 + t) % 4), TRUE,
                           writer);
        });
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(overlapped);
    for (const auto& [id, values] : wire) {
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(cache.LastValue(id), values.back());
        for (size_t i = 1; i < values.size(); ++i)
            ASSERT_NE(values[i], values[i - 1]) << "a repeat went out for id " << int(id);
    }
}
