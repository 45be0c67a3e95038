// The link to the chip over a pty whose far end the test plays: establishment, replies, the window,
// retransmission and the ways the link ends.
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "ChipLinePeer.h"
#include "drivers/BcspLink.h"
#include "platform/KernelTestSupport.h"

namespace {

constexpr const WCHAR* kPort = u"COM7:";
// Five words, low byte first: type 2, length 9, sequence number 0, 0x7003, status 0. The reply
// differs only in its type, 1.
const std::vector<uint8_t> kRequest = {2, 0, 9, 0, 0, 0, 3, 0x70, 0, 0};
const std::vector<uint8_t> kReply = {1, 0, 9, 0, 0, 0, 3, 0x70, 0, 0};

class BcspLinkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_chip.Open(m_root.Path(), "COM7")); }
    void TearDown() override {
        m_link.Close();
        m_chip.Close();
    }

    // Opens at 115200 baud: packet size 192 gives a 160 ms retransmission time-out, 12 one of 10 ms.
    std::future<DWORD> Open(DWORD packetSize = 192) {
        // OpenConnection blocks until the chip has answered, and the test thread is the chip, so
        // it runs on a thread of its own. The future's destructor waits for it, even when an
        // ASSERT leaves the test early.
        return std::async(std::launch::async,
                          [this, packetSize] { return m_link.OpenConnection(kPort, 115200, packetSize); });
    }
    void Up(DWORD packetSize = 192) {
        auto open = Open(packetSize);
        ASSERT_TRUE(m_chip.BringUp());
        ASSERT_EQ(open.get(), 0u);
    }
    // The thread writes through the caller's pointer, so declare reply before the future: it is
    // then destroyed after the future has waited.
    std::future<DWORD> Transact(std::vector<uint8_t>* reply, DWORD waitMs = 60000) {
        return std::async(std::launch::async, [=, this] {
            return m_link.BccmdTransact(kRequest.data(), kRequest.size(), reply, waitMs);
        });
    }

    velmora::test::TempRoot m_root;
    ChipLinePeer m_chip;
    CBcspLink m_link;
};

// Matches any copy of a request, whatever its sequence number, so retransmissions count too.
bool IsRequest(const ChipPacket& p) {
    return p.header.reliable && p.header.channel == 2;
}

} // namespace

TEST_F(BcspLinkTest, EstablishesThenCarriesARequestAndItsReply) {
    auto open = Open();
    ChipPacket first = m_chip.Next();
    EXPECT_TRUE(first.Is(kBcspSync));
    EXPECT_TRUE(first.header.crc);
    EXPECT_EQ(m_link.RetransmitTimeoutMs(), 160u);
    // Next has already taken this SYNC off the queue, so it is answered here; AnswerSyncsUntilConf
    // sees only the later ones.
    if (first.Is(kBcspSync))
        m_chip.SendLink(kBcspSyncResp);
    ASSERT_TRUE(m_chip.AnswerSyncsUntilConf());
    // The chip's own SYNC and CONF are answered as well.
    m_chip.SendLink(kBcspConf);
    ASSERT_TRUE(m_chip.NextWhere([](const ChipPacket& p) { return p.Is(kBcspConfResp); }));
    m_chip.SendLink(kBcspConfResp);
    ASSERT_EQ(open.get(), 0u);

    std::vector<uint8_t> reply;
    auto done = Transact(&reply);
    ChipPacket request;
    ASSERT_TRUE(m_chip.NextWhere(IsRequest, &request));
    EXPECT_EQ(request.header.seq, 0);
    EXPECT_EQ(request.payload, kRequest);
    // An acknowledgement names the next number expected: ack 1 confirms the request numbered 0,
    // and the link's own ack of 1 below confirms this reply.
    m_chip.SendReliable(0, 1, 2, kReply);
    ASSERT_EQ(done.get(), 0u);
    EXPECT_EQ(reply, kReply);
    ChipPacket ack;
    ASSERT_TRUE(m_chip.NextWhere([](const ChipPacket& p) { return p.IsPureAck(); }, &ack));
    EXPECT_EQ(ack.header.ack, 1);
}

TEST_F(BcspLinkTest, ChatterWithoutAnAnswerNeverCountsAsAnActiveLink) {
    auto open = Open();
    const uint8_t chatter[4] = {1, 2, 3, 4};
    // Each message wakes the link, which sends SYNC again at once and so counts its attempts down.
    while (open.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
           m_chip.Next(2000).header.length != 0xFFFF)
        m_chip.SendLink(chatter);
    EXPECT_EQ(open.get(), static_cast<DWORD>(ERROR_OPEN_FAILED));
    EXPECT_EQ(m_link.Send(2, kRequest.data(), kRequest.size()), static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
}

TEST_F(BcspLinkTest, AnUnacknowledgedPacketGoesOutTwentyTimesThenTheLinkFails) {
    // The 10 ms time-out keeps the twenty sends short, and the two seconds of silence that end the
    // count are far longer than any gap between copies.
    Up(12);
    std::vector<uint8_t> reply;
    auto done = Transact(&reply);
    int copies = 0;
    while (m_chip.NextWhere(IsRequest, nullptr, 2000))
        ++copies;
    EXPECT_EQ(copies, CBcspLink::kMaxSends);
    // Only waits for the thread to end, so that reply can be read without a race.
    done.get();
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(m_link.Send(2, kRequest.data(), kRequest.size()), static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
}

TEST_F(BcspLinkTest, DuplicateAcknowledgementsWithNothingOutstandingDoNotWearTheLinkDown) {
    Up();
    // The round is also the chip's sequence number. The 25 repeats exceed the twenty sends a
    // packet gets, so the second round succeeds only if they were not counted against the link.
    for (int round = 0; round < 2; ++round) {
        std::vector<uint8_t> reply;
        auto done = Transact(&reply);
        ChipPacket request;
        ASSERT_TRUE(m_chip.NextWhere(IsRequest, &request));
        m_chip.SendReliable(static_cast<uint8_t>(round), static_cast<uint8_t>(request.header.seq + 1), 2,
                            kReply);
        ASSERT_EQ(done.get(), 0u);
        EXPECT_EQ(reply, kReply);
        for (int i = 0; i < 25; ++i)
            m_chip.SendPureAck(static_cast<uint8_t>(request.header.seq + 1));
    }
}

TEST_F(BcspLinkTest, AnAcknowledgementOfTheBaseResendsAndAWrongSequenceIsAcknowledgedAgain) {
    Up();
    std::vector<uint8_t> reply;
    auto done = Transact(&reply);
    ASSERT_TRUE(m_chip.NextWhere(IsRequest));
    // Ack 0 says the chip still expects packet 0, the one outstanding, so the request has to go
    // out again.
    m_chip.SendPureAck(0);
    ASSERT_TRUE(m_chip.NextWhere(IsRequest));
    // A reply out of sequence is not taken; the link acknowledges what it expects.
    m_chip.SendReliable(3, 1, 2, kReply);
    ChipPacket ack;
    ASSERT_TRUE(m_chip.NextWhere([](const ChipPacket& p) { return p.IsPureAck(); }, &ack));
    EXPECT_EQ(ack.header.ack, 0);
    m_chip.SendReliable(0, 1, 2, kReply);
    ASSERT_EQ(done.get(), 0u);
    EXPECT_EQ(reply, kReply);
}

TEST_F(BcspLinkTest, ASyncWhileActiveEndsTheLinkAndItOpensAgain) {
    Up();
    m_chip.SendLink(kBcspSync);
    // The link takes the SYNC on its own time, so Send is tried until it reports the link
    // inactive.
    ASSERT_TRUE(velmora::test::Eventually([&] {
        return m_link.Send(2, kRequest.data(), kRequest.size()) ==
               static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE);
    }));
    // The bring-up tears the link down before it opens a new one.
    m_link.Close();
    EXPECT_FALSE(m_link.IsOpen());
    Up();
}

TEST_F(BcspLinkTest, APayloadWhoseFrameWouldNotFitIsRefused) {
    Up();
    // Each 0xC0 is escaped to two bytes, so 3000 become 6000 and overflow the 4096-byte frame,
    // though 3000 plain bytes would fit. The 2000 bytes of 0x01 need no escaping.
    std::vector<uint8_t> big(3000, 0xC0);
    EXPECT_EQ(m_link.Send(2, big.data(), big.size()), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    big.assign(2000, 0x01);
    EXPECT_EQ(m_link.Send(2, big.data(), big.size()), 0u);
}
