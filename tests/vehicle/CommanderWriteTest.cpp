// What the link puts on the wire: the handshake, command frames and the skip-if-same rule.
#include "CommanderPtyFixture.h"

using mcu_test::Bytes;

TEST_F(CommanderPtyTest, HandshakeGoesOutAsFourBytes) {
    OpenLink();
    ASSERT_TRUE(m_link->IniMCU());
    EXPECT_EQ(m_peer.Read(4), (Bytes{0xF8, 0x51, 0x01, 0x52}));
    EXPECT_TRUE(Logged("-----CCommanderEx::IniMCU------\r\n"));
    EXPECT_TRUE(Logged("Open MCU Serial Port SUCCEED!(COM5:)\n"));
    EXPECT_TRUE(EventuallyLogged("----ComProcessMCU enter...\n"));
}

TEST_F(CommanderPtyTest, CommandFramesCarryTheLowByteOfIdPlusValue) {
    OpenLink();
    struct Case {
        BYTE id, value, sum;
    } cases[] = {
        {0x2F, 0xE0, 0x0F}, // wraps
        {0x01, 0x01, 0x02}, {0x02, 0xFF, 0x01}, {0xFF, 0x01, 0x00}, {0x00, 0x00, 0x00},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(m_link->SendCmd(c.id, c.value, FALSE));
        EXPECT_EQ(m_peer.Read(5), (Bytes{0xF8, 0x50, c.id, c.value, c.sum})) << int(c.id);
    }
}

TEST_F(CommanderPtyTest, SkipIfSameSendsOnlyChangedValues) {
    OpenLink();
    EXPECT_TRUE(m_link->SendCmd(0x02, 0xFF, TRUE)); // the cache starts at 0xFF: nothing goes out
    EXPECT_TRUE(m_link->SendCmd(0x02, 0x05, FALSE));
    EXPECT_TRUE(m_link->SendCmd(0x02, 0x05, TRUE)); // same as last written: skipped
    EXPECT_TRUE(m_link->SendCmd(0x02, 0x06, TRUE));
    EXPECT_TRUE(m_link->SendCmd(0x2F, 0x06, TRUE));  // other ids have their own last value
    EXPECT_TRUE(m_link->SendCmd(0x02, 0x06, FALSE)); // without the flag it always goes out
    const Bytes sent = mcu_test::Concat({
        {0xF8, 0x50, 0x02, 0x05, 0x07},
        {0xF8, 0x50, 0x02, 0x06, 0x08},
        {0xF8, 0x50, 0x2F, 0x06, 0x35},
        {0xF8, 0x50, 0x02, 0x06, 0x08},
    });
    // All that is expected, however slowly the pty hands it on; then nothing more.
    EXPECT_EQ(m_peer.Read(sent.size()), sent);
    EXPECT_TRUE(m_peer.ReadQuiet(100).empty());
}

TEST_F(CommanderPtyTest, ClosedLinkReportsWritesAsFailedAndRecordsNothing) {
    AttachPeer();
    CCommanderEx link;
    EXPECT_FALSE(link.IsOpen());
    EXPECT_FALSE(link.IniMCU());
    EXPECT_FALSE(link.SendCmd(0x2F, 10, FALSE));
    const BYTE byte = 0;
    EXPECT_FALSE(link.Write(&byte, 1));
    ASSERT_TRUE(link.Open(nullptr, nullptr, kPort, CBR_115200, nullptr, 248));
    // The failed send did not count as sent: the same value with the skip flag still goes out.
    EXPECT_TRUE(link.SendCmd(0x2F, 10, TRUE));
    EXPECT_EQ(m_peer.Read(5), (Bytes{0xF8, 0x50, 0x2F, 10, 0x39}));
}

TEST_F(CommanderPtyTest, OpenOfAMissingPortFailsAndSaysWhy) {
    CCommanderEx link;
    EXPECT_FALSE(link.Open(nullptr, nullptr, kPort, CBR_115200, nullptr, 248));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_TRUE(Logged("Open MCU Serial Port FAILED!(COM5:), err:0x2\n")) << Log();
}

TEST_F(CommanderPtyTest, OpeningAgainReplacesThePortAndItsThread) {
    OpenLink();
    ASSERT_TRUE(m_link->Open(nullptr, nullptr, kPort, CBR_115200, m_owner->Hwnd(), 248));
    ASSERT_TRUE(m_link->IsOpen());
    ASSERT_TRUE(m_link->SendCmd(0x01, 0x01, FALSE));
    EXPECT_EQ(m_peer.Read(5), (Bytes{0xF8, 0x50, 0x01, 0x01, 0x02}));
    ASSERT_TRUE(m_peer.Write(mcu_test::OneItem(5, 1)));
    EXPECT_EQ(m_owner->WaitNotes(1).size(), 1u);
}

TEST_F(CommanderPtyTest, WritesFromManyThreadsGoOutWhole) {
    OpenLink();
    constexpr int kThreads = 4, kEach = 25;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i)
                m_link->SendCmd(static_cast<BYTE>(0x10 + t), static_cast<BYTE>(i), FALSE);
        });
    for (auto& s : senders)
        s.join();
    Bytes wire = m_peer.Read(5 * kThreads * kEach);
    ASSERT_EQ(wire.size(), 5u * kThreads * kEach);
    int next[kThreads] = {};
    for (size_t at = 0; at < wire.size(); at += 5) {
        ASSERT_EQ(wire[at], 0xF8);
        ASSERT_EQ(wire[at + 1], 0x50);
        const int t = wire[at + 2] - 0x10;
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(wire[at + 3], next[t]++); // each thread's frames whole and in its order
        EXPECT_EQ(wire[at + 4], static_cast<BYTE>(wire[at + 2] + wire[at + 3]));
    }
}

TEST_F(CommanderPtyTest, PortThatCannotBeConfiguredIsClosedAgain) {
    AttachPeer();
    CCommanderEx link;
    EXPECT_FALSE(link.Open(nullptr, nullptr, kPort, 12345, nullptr, 248));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_TRUE(Logged("Error: Unable to configure the serial port\r\n")) << Log();
    // Not left open behind the link's back: the port opens again at once.
    EXPECT_TRUE(link.Open(nullptr, nullptr, kPort, CBR_115200, nullptr, 248));
}
