// The send queue's order, cancelling, batch results and shutdown, on a sender that answers as told.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/KernelTestSupport.h"
#include "vehicle/McuSendQueue.h"

namespace {

// Records what it sends; while held, a send waits in hand until released.
class ScriptedQueue : public CMcuSendQueue {
public:
    ~ScriptedQueue() override { Stop(); }
    using CMcuSendQueue::Stop;

    BOOL Send(McuSendNode* pNode) override {
        std::unique_lock<std::mutex> g(m_lock);
        m_inHand = true;
        m_changed.notify_all();
        m_changed.wait(g, [this] { return !m_hold; });
        m_inHand = false;
        m_sent.push_back(pNode->data[0]);
        m_seqs.push_back(pNode->dwSeq);
        return m_answer(pNode->data[0]);
    }

    void Hold() {
        std::lock_guard<std::mutex> g(m_lock);
        m_hold = true;
    }
    void Release() {
        std::lock_guard<std::mutex> g(m_lock);
        m_hold = false;
        m_changed.notify_all();
    }
    bool WaitInHand() {
        std::unique_lock<std::mutex> g(m_lock);
        return m_changed.wait_for(g, std::chrono::seconds(60), [this] { return m_inHand; });
    }
    std::vector<BYTE> Sent() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_sent;
    }
    std::vector<DWORD> Seqs() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_seqs;
    }
    void Answer(std::function<BOOL(BYTE)> answer) {
        std::lock_guard<std::mutex> g(m_lock);
        m_answer = std::move(answer);
    }
    BOOL PushByte(DWORD type, BYTE b) { return Push(type, &b, 1, 0); }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_hold = false;
    bool m_inHand = false;
    std::vector<BYTE> m_sent;
    std::vector<DWORD> m_seqs;
    std::function<BOOL(BYTE)> m_answer = [](BYTE) { return TRUE; };
};

} // namespace

TEST(McuSendQueue, EmptyQueueHasNothingToWaitFor) {
    ScriptedQueue q;
    EXPECT_TRUE(q.WaitAllSent());
    EXPECT_EQ(CeGetThreadPriority(q.GetWorkerThread()), CMcuSendQueue::kWorkerPriority);
}

TEST(McuSendQueue, PushTakesOneTo320Bytes) {
    ScriptedQueue q;
    std::vector<BYTE> data(321, 7);
    EXPECT_FALSE(q.Push(0, nullptr, 1, 0));
    EXPECT_FALSE(q.Push(0, data.data(), 0, 0));
    EXPECT_FALSE(q.Push(0, data.data(), 321, 0));
    EXPECT_TRUE(q.Push(0, data.data(), 320, 0));
    EXPECT_TRUE(q.Push(0, data.data(), 1, 0));
    EXPECT_TRUE(q.WaitAllSent());
    EXPECT_EQ(q.Seqs(), (std::vector<DWORD>{0, 1})) << "refused pushes take no sequence number";
}

TEST(McuSendQueue, CancelSkipsQueuedNodesOfTheTypeButNotTheOneInHand) {
    ScriptedQueue q;
    q.Hold();
    ASSERT_TRUE(q.PushByte(1, 0xA1));
    ASSERT_TRUE(q.WaitInHand());
    ASSERT_TRUE(q.PushByte(2, 0xB1));
    ASSERT_TRUE(q.PushByte(3, 0xC1));
    q.CancelType(1); // in hand: still sent
    q.CancelType(2);
    ASSERT_TRUE(q.PushByte(2, 0xB2)); // the newest of its type goes out
    q.Release();
    EXPECT_TRUE(q.WaitAllSent());
    EXPECT_EQ(q.Sent(), (std::vector<BYTE>{0xA1, 0xC1, 0xB2}));
    EXPECT_EQ(q.GetCount(), 0u);
}

TEST(McuSendQueue, BatchResultIsThatOfItsLastSentNode) {
    struct Case {
        const char* what;
        std::vector<BYTE> cancelled; // types cancelled while the first is in hand
        BOOL expected;
    } cases[] = {
        {"last node sent and refused", {}, FALSE},
        {"last node cancelled: the one before it counts", {3}, TRUE},
        {"all after the first cancelled", {2, 3}, FALSE},
    };
    for (const auto& c : cases) {
        ScriptedQueue q;
        q.Answer([](BYTE b) { return b != 3; }); // 1 and 2 accepted, 3 refused
        q.Hold();
        ASSERT_TRUE(q.PushByte(1, 0));
        ASSERT_TRUE(q.WaitInHand());
        q.Answer([](BYTE b) { return b == 2; });
        ASSERT_TRUE(q.PushByte(2, 2));
        ASSERT_TRUE(q.PushByte(3, 3));
        for (BYTE t : c.cancelled)
            q.CancelType(t);
        q.Release();
        EXPECT_EQ(q.WaitAllSent(), c.expected) << c.what;
    }
}

// The update panel pushes a packet and then waits: a packet that failed before the wait began must
// still be reported as failed, or it would never be sent again.
TEST(McuSendQueue, BatchThatEndedBeforeTheWaitStillReportsItsResult) {
    ScriptedQueue q;
    q.Answer([](BYTE) { return FALSE; });
    ASSERT_TRUE(q.PushByte(0, 1));
    ASSERT_TRUE(velmora::test::Eventually([&] { return q.GetCount() == 0; }));
    EXPECT_FALSE(q.WaitAllSent());
    EXPECT_TRUE(q.WaitAllSent()) << "nothing pushed since";
    q.Answer([](BYTE) { return TRUE; });
    ASSERT_TRUE(q.PushByte(0, 2));
    ASSERT_TRUE(velmora::test::Eventually([&] { return q.GetCount() == 0; }));
    EXPECT_TRUE(q.WaitAllSent());
}

// The worker is held (suspended) right after the first batch ran empty; a push that lands then is a new
// batch, and its result is its own: a lone cancelled node sends nothing, so FALSE.
TEST(McuSendQueue, PushAfterTheEmptySignalStartsAFreshBatchResult) {
    ScriptedQueue q;
    q.Hold();
    ASSERT_TRUE(q.PushByte(1, 1));
    ASSERT_TRUE(q.WaitInHand());
    ASSERT_NE(SuspendThread(q.GetWorkerThread()), 0xFFFFFFFFu);
    q.Release();
    EXPECT_TRUE(q.WaitAllSent()) << "the first batch was accepted";
    ASSERT_TRUE(q.PushByte(9, 2));
    q.CancelType(9);
    ResumeThread(q.GetWorkerThread());
    EXPECT_FALSE(q.WaitAllSent()) << "nothing of the second batch was sent";
    EXPECT_EQ(q.Sent(), (std::vector<BYTE>{1}));
}

TEST(McuSendQueue, StoppingLetsTheSendInHandFinishAndDropsTheRest) {
    ScriptedQueue q;
    q.Hold();
    ASSERT_TRUE(q.PushByte(0, 1));
    ASSERT_TRUE(q.WaitInHand());
    ASSERT_TRUE(q.PushByte(0, 2));
    std::thread stopper([&q] { q.Stop(); });
    ASSERT_TRUE(velmora::test::Eventually([&] { return q.IsStopping() != FALSE; }));
    q.Release();
    stopper.join();
    EXPECT_EQ(q.Sent(), (std::vector<BYTE>{1}));
    EXPECT_EQ(q.GetCount(), 1u) << "the rest is freed with the queue, unsent";
}
