// The CAN pass-through and firmware packet frames on the wire, and the acknowledgements that end them.
#include "CommanderPtyFixture.h"
#include "vehicle/CanBusSender.h"
#include "vehicle/McuUpdateSender.h"

using mcu_test::Bytes;

class McuSenderTest : public CommanderPtyTest {
protected:
    void SetUp() override {
        // The clock is set by hand before the link opens, so a wait for an acknowledgement runs
        // out only when a test moves the time on.
        velmora::Clock::UseManual(100000);
        CommanderPtyTest::SetUp();
        OpenLink();
    }
    // The reverse of SetUp: real time comes back only after the base has torn down.
    void TearDown() override {
        CommanderPtyTest::TearDown();
        velmora::Clock::UseReal();
    }

    // As the GUI thread sets it when the answer comes.
    static void Acknowledge(const WCHAR* name, BYTE answer) {
        // OpenEvent finds only an event that exists already, so the sender must be constructed
        // before this is called. The answer is stored before the event is set, because the sender
        // may wake at once and read it.
        HANDLE ack = OpenEvent(EVENT_ALL_ACCESS, FALSE, name);
        ASSERT_NE(ack, nullptr);
        SetEventData(ack, answer);
        SetEvent(ack);
        CloseHandle(ack);
    }
    // Moves the clock on until the sender gave up (its log line came).
    bool TimesOut(const std::string& line, DWORD stepMs) {
        // Each poll adds another stepMs, so the wait still expires if the sender began it only
        // after an earlier advance.
        return Eventually([&] {
            velmora::Clock::Advance(stepMs);
            return Logged(line);
        });
    }
};

TEST_F(McuSenderTest, CanMessageGoesOutInAPassThroughFrameAndEndsWithTheBoxsFF) {
    CCanBusSender sender;
    sender.SetLink(m_link.get());
    const BYTE message[] = {0x90, 0x02, 0x41, 0x02}; // driving-data request
    // Here n is 4. The message sums to 0xD5, so its check is 0x2A; 06 + 2E + D5 + 2A is 0x133,
    // which leaves 0x33 as the last byte.
    ASSERT_TRUE(sender.Push(0x90, message, sizeof message, 0));
    // n + 6 bytes, length n + 2, NOT of the message's sum, then the frame's sum over offsets 2..4+n.
    EXPECT_EQ(m_peer.Read(10), (Bytes{0xF8, 0x7D, 0x06, 0x2E, 0x90, 0x02, 0x41, 0x02, 0x2A, 0x33}));
    Acknowledge(u"CAN_BUS_ACK_EVENT", 0xFF);
    EXPECT_TRUE(sender.WaitAllSent());
}

TEST_F(McuSenderTest, CanMessageWithoutTheFFEndsAsATimeOut) {
    CCanBusSender sender;
    sender.SetLink(m_link.get());
    const BYTE message[] = {0xC4, 0x01, 0x85};
    ASSERT_TRUE(sender.Push(0xC4, message, sizeof message, 0));
    // Reading all n + 6 bytes first makes sure the send is under way before the answer is given or
    // the clock moved.
    ASSERT_EQ(m_peer.Read(9).size(), 9u);
    Acknowledge(u"CAN_BUS_ACK_EVENT", 0xF0); // a negative answer is not told apart
    EXPECT_FALSE(sender.WaitAllSent());
    ASSERT_TRUE(sender.Push(0xC4, message, sizeof message, 0));
    ASSERT_EQ(m_peer.Read(9).size(), 9u);
    // One step is the whole acknowledgement time, so a single advance is enough once the wait has
    // begun.
    ASSERT_TRUE(TimesOut("++++canbus WaitACK timeout, id:0xc4----\r\n", CCanBusSender::kAckTimeoutMs));
    EXPECT_FALSE(sender.WaitAllSent());
    EXPECT_TRUE(m_peer.ReadQuiet(50).empty()) << "no retry";
}

TEST_F(McuSenderTest, CanMessagesAbove64BytesAreNotSent) {
    CCanBusSender sender;
    sender.SetLink(m_link.get());
    Bytes big(65, 1);
    // 65 bytes pass the queue's own limit of 320, so Push succeeds and the refusal shows only in
    // the batch result.
    ASSERT_TRUE(sender.Push(1, big.data(), 65, 0)) << "the queue takes it";
    EXPECT_FALSE(sender.WaitAllSent());
    EXPECT_TRUE(m_peer.ReadQuiet(50).empty());
    BYTE frame[70];
    // The largest message that fits: 64 + 6 is 70 bytes in all, and the length byte is 64 + 2.
    EXPECT_EQ(CCanBusSender::BuildFrame(big.data(), 64, frame, sizeof frame), 70u);
    EXPECT_EQ(frame[2], 66);
}

TEST_F(McuSenderTest, FirmwarePacketIsAcceptedWhenTheMcuRepeatsItsIndex) {
    CMcuUpdateSender sender;
    sender.SetLink(m_link.get());
    Bytes packet(128);
    for (size_t i = 0; i < packet.size(); ++i)
        packet[i] = static_cast<BYTE>(i);
    ASSERT_TRUE(sender.Push(0, packet.data(), 128, 0));
    // A packet of n bytes travels in n + 5: two head bytes, the length n + 2, the index, the data
    // and the sum.
    Bytes frame = m_peer.Read(133);
    ASSERT_EQ(frame.size(), 133u);
    EXPECT_EQ((Bytes{frame[0], frame[1], frame[2], frame[3]}), (Bytes{0xF8, 0x5F, 130, 0}));
    EXPECT_EQ(Bytes(frame.begin() + 4, frame.end() - 1), packet);
    // The sum covers length, index and data: 130 + 0 + 8128 is 8258, so the last byte is 0x42.
    EXPECT_EQ(frame.back(), mcu_test::SumOf(frame, 2, 132));
    Acknowledge(u"MCU_UPDATE_ACK_EVENT", 0);
    EXPECT_TRUE(sender.WaitAllSent());

    // The second push has sequence number 1 and so index 1; the answer 7 does not repeat it and
    // the packet counts as failed.
    ASSERT_TRUE(sender.Push(0, packet.data(), 5, 0));
    ASSERT_EQ(m_peer.Read(10)[3], 1);
    Acknowledge(u"MCU_UPDATE_ACK_EVENT", 7);
    EXPECT_FALSE(sender.WaitAllSent());
    EXPECT_TRUE(Logged("++++MCU push pack FAILED!----index: 1,size:5,ack:7\r\n"));

    // The failed packet used up its index, so this one carries 2. An answer of 0xFF is reported as
    // a time-out although it came at once.
    ASSERT_TRUE(sender.Push(0, packet.data(), 5, 0));
    ASSERT_EQ(m_peer.Read(10)[3], 2);
    Acknowledge(u"MCU_UPDATE_ACK_EVENT", 0xFF);
    EXPECT_FALSE(sender.WaitAllSent());
    EXPECT_TRUE(Logged("++++MCU push pack WaitACK timeout----index: 2,size:5\r\n"));

    ASSERT_TRUE(sender.Push(0, packet.data(), 5, 0));
    ASSERT_EQ(m_peer.Read(10)[3], 3);
    ASSERT_TRUE(TimesOut("++++MCU push pack WaitACK timeout----index: 3,size:5\r\n", 500));
    EXPECT_FALSE(sender.WaitAllSent());
}

// The index runs from 0 to 254 and then starts again, as 254 gives 254 and 255 gives 0. It is
// never 255, so the answer 0xFF cannot be mistaken for a repeated index.
TEST(McuUpdateSenderFrame, PacketIndexIsTheSequenceNumberModulo255) {
    struct Case {
        DWORD seq;
        BYTE index;
    } cases[] = {{0, 0}, {1, 1}, {254, 254}, {255, 0}, {256, 1}, {509, 254}, {510, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CMcuUpdateSender::PacketIndex(c.seq), c.index) << c.seq;
}

// Its length byte holds n + 2 in 8 bits, so a packet of 254 bytes would announce a length of 0.
TEST_F(McuSenderTest, FirmwarePacketsLongerThan253BytesAreRefused) {
    CMcuUpdateSender sender;
    sender.SetLink(m_link.get());
    Bytes packet(320, 0x11);
    // Unlike an oversized CAN message, which the queue takes and the send refuses, this is turned
    // away by Push itself.
    EXPECT_FALSE(sender.Push(0, packet.data(), 254, 0));
    EXPECT_FALSE(sender.Push(0, packet.data(), 320, 0));
    // The longest packet allowed: 253 + 5 is 258 bytes on the wire, with a length byte of 255.
    ASSERT_TRUE(sender.Push(0, packet.data(), 253, 0));
    Bytes frame = m_peer.Read(258);
    ASSERT_EQ(frame.size(), 258u);
    EXPECT_EQ(frame[2], 255);
    EXPECT_EQ(frame[3], 0) << "the refused pushes took no index";
    Acknowledge(u"MCU_UPDATE_ACK_EVENT", 0);
    EXPECT_TRUE(sender.WaitAllSent());
}
