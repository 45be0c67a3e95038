// The buffer ring: every slot usable, order kept across wraps, full and empty refused with their lines.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "projection/CBufferQueue.h"
#include "windebug.h"

namespace {

// Catches the debug text the queue writes, so that the tests can check refusals by their lines as
// well as by the pointers returned. Take empties the text, so each check sees only what came since
// the last one.
class Lines {
public:
    Lines() {
        m_id = velmora::AddDebugHook([this](const std::string& text) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_text += text;
        });
    }
    // The hook captures this, so it has to go before the members it writes to.
    ~Lines() { velmora::RemoveDebugHook(m_id); }
    std::string Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_text, {});
    }

private:
    int m_id;
    std::mutex m_mutex;
    std::string m_text;
};

TEST(CBufferQueue, HoldsAsManyAsItsCapacityInOrderAndRefusesTheRest) {
    Lines lines;
    CBufferQueue q;
    q.Init(3);
    // Only the addresses matter; the values are never read.
    int a, b, c, d;
    q.PutBuf(&a);
    q.PutBuf(&b);
    q.PutBuf(&c);
    EXPECT_EQ("", lines.Take());
    q.PutBuf(&d);
    EXPECT_EQ("Queue full, PutBuf() FAILED\r\n", lines.Take());
    q.PutBuf(nullptr);
    EXPECT_EQ("Invalid data, PutBuf() FAILED\r\n", lines.Take());
    EXPECT_EQ(&a, q.GetBuf());
    EXPECT_EQ(&b, q.GetBuf());
    EXPECT_EQ(&c, q.GetBuf());
    EXPECT_EQ(nullptr, q.GetBuf());
    EXPECT_EQ("Queue empty, GetBuf() FAILED\r\n", lines.Take());
    // With true, an empty queue still gives null but writes no line.
    EXPECT_EQ(nullptr, q.GetBuf(true));
    EXPECT_EQ("", lines.Take());
}

TEST(CBufferQueue, WrapsBothIndexesWithoutLoss) {
    CBufferQueue q;
    q.Init(3);
    int items[2];
    q.PutBuf(&items[0]);
    // One item is always waiting: i = 0 puts items[1] and gets items[0], i = 1 the reverse.
    for (int i = 0; i < 1000; ++i) {
        q.PutBuf(&items[(i + 1) % 2]);
        ASSERT_EQ(&items[i % 2], q.GetBuf()) << i;
    }
    // 1001 puts less 1000 gets.
    EXPECT_EQ(1u, q.Count());
    q.Clear();
    EXPECT_EQ(nullptr, q.GetBuf(true));
}

} // namespace
