// Losing the line, finding the MCU again, and shutting the link down while frames stream in.
#include <atomic>

#include "CommanderPtyFixture.h"

using mcu_test::Bytes;

namespace {

const Bytes kHandshake{0xF8, 0x51, 0x01, 0x52};

Bytes AnyState() {
    return mcu_test::FullState(Bytes(MCU_FULL_STATE_ITEMS, 7));
}

} // namespace

class CommanderReconnectTest : public CommanderPtyTest {
protected:
    void SetUp() override {
        velmora::Clock::UseManual(100000);
        CommanderPtyTest::SetUp();
    }
};

TEST_F(CommanderReconnectTest, SilentMcuGetsTheHandshakeAgainEveryPeriod) {
    OpenLink();
    ASSERT_TRUE(m_link->IniMCU());
    ASSERT_EQ(m_peer.Read(4), kHandshake);
    velmora::Clock::Advance(CCommanderEx::kConnectRetryMs - 1);
    m_link->OnAutoConnect();
    EXPECT_TRUE(m_peer.ReadQuiet(100).empty());
    velmora::Clock::Advance(1);
    m_link->OnAutoConnect();
    EXPECT_EQ(m_peer.Read(4), kHandshake);
    EXPECT_TRUE(Logged("#### Connect to MCU Failed! re-connect... ###\r\n"));

    ASSERT_TRUE(m_peer.Write(AnyState()));
    ASSERT_EQ(m_owner->WaitNotes(1).size(), 1u);
    velmora::Clock::Advance(10 * CCommanderEx::kConnectRetryMs);
    m_link->OnAutoConnect(); // answered: nothing more to do
    EXPECT_TRUE(m_peer.ReadQuiet(100).empty());
}

TEST_F(CommanderReconnectTest, PortThatCouldNotOpenIsOpenedOnceItAppears) {
    m_owner = std::make_unique<mcu_test::McuOwnerWindow>();
    m_link = std::make_unique<CCommanderEx>();
    ASSERT_FALSE(m_link->Open(nullptr, nullptr, kPort, CBR_115200, m_owner->Hwnd(), 248));
    velmora::Clock::Advance(CCommanderEx::kConnectRetryMs);
    m_link->OnAutoConnect(); // still no port: tried and failed
    EXPECT_FALSE(m_link->IsOpen());
    EXPECT_TRUE(Logged("APP:MSG:OnAutoOpenSrc: Initialize COM3 CBR_115200.\r\n"));
    AttachPeer();
    m_link->OnAutoConnect(); // too soon after the last try
    EXPECT_FALSE(m_link->IsOpen());
    velmora::Clock::Advance(CCommanderEx::kConnectRetryMs);
    m_link->OnAutoConnect();
    ASSERT_TRUE(m_link->IsOpen());
    EXPECT_EQ(m_peer.Read(4), kHandshake);
}

TEST_F(CommanderReconnectTest, LostLineIsClosedAndReopenedAfterThePeriod) {
    OpenLink();
    ASSERT_TRUE(m_peer.Write(AnyState()));
    ASSERT_EQ(m_owner->WaitNotes(1).size(), 1u);
    ASSERT_TRUE(m_link->HasFullState());

    m_peer.Close(); // the adapter is pulled
    ASSERT_TRUE(WaitClosed()) << "a failed line must not leave the link looking open";
    EXPECT_FALSE(m_link->SendCmd(0x2F, 3, FALSE));

    AttachPeer();
    velmora::Clock::Advance(CCommanderEx::kConnectRetryMs);
    m_link->OnAutoConnect();
    ASSERT_TRUE(m_link->IsOpen());
    EXPECT_FALSE(m_link->HasFullState());
    EXPECT_EQ(m_peer.Read(4), kHandshake);
    ASSERT_TRUE(m_peer.Write(mcu_test::OneItem(5, 1)));
    ASSERT_EQ(m_owner->WaitNotes(2).size(), 2u);
    EXPECT_EQ(m_link->GetItem(5), 1);
}

// Frames keep coming until the link is gone; the read thread must be stopped first, with no
// frame handled by a half-destroyed link (the sanitizers watch).
class CommanderShutdownTest : public CommanderPtyTest {
protected:
    void StartStreaming() {
        m_streaming = true;
        m_streamer = std::thread([this] {
            Bytes burst;
            for (int i = 0; i < 20; ++i)
                burst = mcu_test::Concat({burst, mcu_test::OneItem(static_cast<BYTE>(i), 1), AnyState()});
            while (m_streaming && m_peer.Write(burst, 100)) {
            }
        });
        m_owner->WaitNotes(50);
    }
    void StopStreaming() {
        m_streaming = false;
        m_peer.ReadQuiet(0);
        if (m_streamer.joinable())
            m_streamer.join();
    }
    void TearDown() override {
        StopStreaming();
        CommanderPtyTest::TearDown();
    }

    std::atomic<bool> m_streaming{false};
    std::thread m_streamer;
};

TEST_F(CommanderShutdownTest, DeletingFromAnotherThreadStopsTheReader) {
    OpenLink();
    StartStreaming();
    m_link.reset();
    EXPECT_TRUE(Logged("Close com.\n"));
    EXPECT_TRUE(Logged("----ComProcessMCU quit...\n"));
    const size_t seen = m_owner->Notes().size();
    StopStreaming();
    EXPECT_EQ(m_owner->Notes().size(), seen); // nothing after the link is gone
}

TEST_F(CommanderShutdownTest, DeletingOnTheOwnersThreadWhileItIsSentToDoesNotHang) {
    OpenLink();
    StartStreaming();
    // The read thread is inside SendMessage to this very thread when the delete comes.
    m_owner->RunOnThread([this] { m_link.reset(); });
    EXPECT_FALSE(m_link);
    EXPECT_TRUE(Logged("----ComProcessMCU quit...\n"));
}

TEST_F(CommanderShutdownTest, DeletingAfterTheOwnerWindowIsGoneDoesNotHang) {
    OpenLink();
    StartStreaming();
    m_owner.reset();
    m_link.reset();
    EXPECT_TRUE(Logged("Close com.\n"));
}
