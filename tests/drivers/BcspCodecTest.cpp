// BCSP's packets and frames as the chip's link sends and reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "drivers/BcspCrc.h"
#include "drivers/BcspPacket.h"
#include "drivers/BcspSlip.h"
#include "drivers/BcspSlipDecoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kSync = {0xDA, 0xDC, 0xED, 0xED};

Bytes Packet(BcspHeader h, const Bytes& payload) {
    Bytes out;
    EXPECT_TRUE(BuildBcspPacket(h, payload.data(), payload.size(), &out));
    return out;
}

Bytes Frame(const Bytes& packet) {
    uint8_t frame[kBcspFrameBytes];
    size_t n = SlipEncodeBcsp(packet.data(), packet.size(), frame, sizeof(frame));
    return Bytes(frame, frame + n);
}

std::vector<Bytes> Decode(const Bytes& wire) {
    std::vector<Bytes> packets;
    CBcspSlipDecoder decoder([&](const uint8_t* p, size_t n) { packets.emplace_back(p, p + n); });
    decoder.Feed(wire.data(), wire.size());
    return packets;
}

BcspHeader LinkHeader() {
    BcspHeader h;
    h.channel = 1;
    return h;
}

} // namespace

TEST(BcspCodec, TheFirstSyncFrameIsTheOneTheChipExpects) {
    EXPECT_EQ(Frame(Packet(LinkHeader(), kSync)),
              (Bytes{0xC0, 0x40, 0x41, 0x00, 0x7E, 0xDA, 0xDC, 0xED, 0xED, 0xA9, 0x7A, 0xC0}));
}

TEST(BcspCodec, HeaderFieldsAndLengthsSurviveTheRoundTrip) {
    struct Case {
        BcspHeader header;
        size_t size;
    } cases[] = {
        {{7, 5, true, true, 2, 0}, 12},
        {{0, 0, true, false, 0, 0}, 0},
        {{3, 6, false, true, 15, 0}, 300},
        {{1, 1, true, true, 2, 0}, kBcspMaxPayload},
    };
    for (const Case& c : cases) {
        Bytes payload(c.size);
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<uint8_t>(i * 7);
        Bytes packet = Packet(c.header, payload);
        BcspHeader h;
        const uint8_t* body = nullptr;
        ASSERT_EQ(ParseBcspPacket(packet.data(), packet.size(), &h, &body), ERROR_SUCCESS) << c.size;
        EXPECT_EQ(h.seq, c.header.seq);
        EXPECT_EQ(h.ack, c.header.ack);
        EXPECT_EQ(h.crc, c.header.crc);
        EXPECT_EQ(h.reliable, c.header.reliable);
        EXPECT_EQ(h.channel, c.header.channel);
        EXPECT_EQ(h.length, c.size);
        EXPECT_EQ(Bytes(body, body + h.length), payload);
    }
    Bytes out;
    Bytes tooLong(kBcspMaxPayload + 1);
    EXPECT_FALSE(BuildBcspPacket(BcspHeader{}, tooLong.data(), tooLong.size(), &out));
}

TEST(BcspCodec, DamagedOrShortPacketsAreRefused) {
    BcspHeader reliable{2, 1, true, true, 2, 0};
    Bytes good = Packet(reliable, {1, 2, 3});
    auto refused = [](Bytes p) {
        BcspHeader h;
        const uint8_t* body = nullptr;
        return ParseBcspPacket(p.data(), p.size(), &h, &body) == ERROR_INVALID_DATA;
    };
    Bytes badChecksum = good;
    badChecksum[3] ^= 1;
    Bytes badCrc = good;
    badCrc.back() ^= 0x80;
    Bytes badPayload = good;
    badPayload[5] ^= 0x10;
    EXPECT_TRUE(refused(badChecksum));
    EXPECT_TRUE(refused(badCrc));
    EXPECT_TRUE(refused(badPayload));
    EXPECT_TRUE(refused(Bytes(good.begin(), good.end() - 1)));
    EXPECT_TRUE(refused(Bytes(good.begin(), good.begin() + 3)));
    // Without the CRC bit the packet ends with its payload; bytes past it do not matter.
    reliable.crc = false;
    Bytes plain = Packet(reliable, {1, 2, 3});
    EXPECT_TRUE(refused(Bytes(plain.begin(), plain.end() - 1)));
    plain.push_back(0x55);
    EXPECT_FALSE(refused(plain));
    // An empty payload of the CRC kind needs its two CRC bytes but they are not checked.
    Bytes ack = Packet(BcspHeader{}, {});
    ack[4] ^= 0xFF;
    EXPECT_FALSE(refused(ack));
    EXPECT_TRUE(refused(Bytes(ack.begin(), ack.begin() + 5)));
}

TEST(BcspCodec, EscapesAreUndoneAndFramesCutAtTheirEnds) {
    Bytes packet = Packet({0, 0, true, true, 2, 0}, {0xC0, 0xDB, 0x00, 0xDB, 0xDC});
    Bytes frame = Frame(packet);
    EXPECT_EQ(std::count(frame.begin() + 1, frame.end() - 1, 0xC0), 0);
    Bytes wire = {0x11, 0x22}; // noise outside a frame
    wire.insert(wire.end(), frame.begin(), frame.end());
    wire.insert(wire.end(), {0xC0, 0xC0}); // an empty frame hands nothing over
    wire.insert(wire.end(), frame.begin(), frame.end());
    std::vector<Bytes> packets = Decode(wire);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0], packet);
    EXPECT_EQ(packets[1], packet);
    // A bad escape leaves the frame; what was stored goes out at the next 0xC0, the rest is dropped.
    EXPECT_EQ(Decode({0xC0, 0x01, 0x02, 0xDB, 0x33, 0x04, 0x05, 0xC0}), (std::vector<Bytes>{{0x01, 0x02}}));
    // Escapes outside a frame store nothing.
    EXPECT_TRUE(Decode({0xDB, 0xDC, 0x01, 0xC0, 0xC0}).empty());
}

TEST(BcspCodec, AFrameNeverGrowsPastTheBufferAndTooBigFramesAreNotBuilt) {
    Bytes wire = {0xC0};
    wire.insert(wire.end(), kBcspFrameBytes + 100, 0x01);
    wire.push_back(0xC0);
    std::vector<Bytes> packets = Decode(wire);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].size(), kBcspFrameBytes);
    // Escaping doubles 0xC0 bytes: a packet that fits 4096 bytes plain may not fit framed.
    Bytes packet(kBcspFrameBytes / 2, 0xC0);
    uint8_t frame[kBcspFrameBytes];
    EXPECT_EQ(SlipEncodeBcsp(packet.data(), packet.size(), frame, sizeof(frame)), 0u);
    packet.resize(kBcspFrameBytes / 2 - 1);
    EXPECT_EQ(SlipEncodeBcsp(packet.data(), packet.size(), frame, sizeof(frame)), kBcspFrameBytes);
}
