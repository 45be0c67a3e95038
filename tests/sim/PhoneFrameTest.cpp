/*
 * Checks the framing of the simulated phone link in both directions: frames are encoded to bytes,
 * joined into one stream and fed to a decoder in bursts of varying size. The decoded list must
 * equal the original whatever the split, and damage must cost only the damaged frame. The
 * remaining tests fix the byte layout and the payload limit, which bounds what the decoder may
 * hold back.
 */
#include <gtest/gtest.h>

#include "sim/bt/PhoneFrame.h"
#include "sim/bt/PhoneFrameDecoder.h"

using namespace velmora::sim;

namespace {

const PhoneAddress kPhone{0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB};

// Feeds the stream in pieces of burst bytes, the last one shorter if need be. A burst of 0 would
// never advance.
std::vector<PhoneFrame> Decode(PhoneFrameDecoder& decoder, const std::vector<uint8_t>& bytes, size_t burst) {
    std::vector<PhoneFrame> frames;
    for (size_t at = 0; at < bytes.size(); at += burst)
        decoder.Feed(bytes.data() + at, std::min(burst, bytes.size() - at),
                     [&](const PhoneFrame& f) { frames.push_back(f); });
    return frames;
}

std::vector<PhoneFrame> SampleFrames() {
    PhoneFrame audio;
    audio.kind = PhoneFrameKind::A2dpAudio;
    audio.address = kPhone;
    audio.payload.assign(9000, 0xB5); // markers inside a payload are data
    PhoneFrame empty;
    empty.kind = PhoneFrameKind::SppData;
    // The \x01 is a string of its own because a hex escape takes every hex digit after it: written
    // together, the B and E of BEGIN would become part of the escape.
    return {PhoneFrame::Text(PhoneFrameKind::Control, kPhone, "connect hfp"), audio, empty,
            PhoneFrame::Text(PhoneFrameKind::VCard, kPhone, std::string("\x01", 1) + "BEGIN:VCARD")};
}

std::vector<uint8_t> Concat(const std::vector<PhoneFrame>& frames) {
    std::vector<uint8_t> out;
    for (const auto& f : frames) {
        auto bytes = f.Encode();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

} // namespace

TEST(PhoneFrame, LayoutIsMarkerKindAddressLengthPayloadCheck) {
    auto bytes = PhoneFrame::Text(PhoneFrameKind::Control, kPhone, "ab").Encode();
    std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 15);
    EXPECT_EQ(head, (std::vector<uint8_t>{0xB5, 0x7E, 1, 0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 2, 0, 0, 0, 'a',
                                          'b'}));
    ASSERT_EQ(bytes.size(), 17u);
    // The check covers everything after the marker except itself: kind 1, address 6, length 4 and
    // payload 2 make 13 bytes. It is stored low byte first.
    uint16_t check = PhoneFrame::Fletcher16(bytes.data() + 2, 13);
    EXPECT_EQ(bytes[15], check & 0xFF);
    EXPECT_EQ(bytes[16], check >> 8);
}

TEST(PhoneFrameDecoder, GivesTheSameFramesHoweverTheStreamIsSplit) {
    auto frames = SampleFrames();
    auto bytes = Concat(frames);
    for (size_t burst : {size_t{1}, size_t{2}, size_t{7}, size_t{13}, size_t{4096}, bytes.size()}) {
        PhoneFrameDecoder decoder;
        EXPECT_EQ(Decode(decoder, bytes, burst), frames) << "burst " << burst;
        EXPECT_EQ(decoder.Pending(), 0u);
        EXPECT_EQ(decoder.Skipped(), 0u);
    }
}

TEST(PhoneFrameDecoder, SkipsDamageAndFindsTheNextFrame) {
    auto frames = SampleFrames();
    auto good = Concat({frames[0]});
    struct Case {
        const char* what;
        std::vector<uint8_t> damaged;
    };
    auto badCheck = good;
    badCheck.back() ^= 0x01;
    auto badPayload = good;
    badPayload[13] ^= 0x20;
    auto unknownKind = good;
    unknownKind[2] = 0x77;
    auto oversized = good;
    oversized[12] = 0x7F; // length far over the limit
    // The garbage ends in 0xB5 so that the decoder must not swallow the real marker following it.
    // The piece cut at 10 bytes holds one length byte, 0x0B, and takes the others from the next
    // frame: at least 0x7EB50B, over the limit of 0x100000, so the search must resume inside bytes
    // already read.
    std::vector<Case> cases = {
        {"garbage", {0x00, 0xB5, 0x00, 0x7E, 0xB5, 0xB5}},
        {"bad check", badCheck},
        {"bad payload", badPayload},
        {"unknown kind", unknownKind},
        {"oversized length", oversized},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> stream = c.damaged;
        auto rest = Concat({frames[1], frames[0]});
        stream.insert(stream.end(), rest.begin(), rest.end());
        for (size_t burst : {size_t{1}, stream.size()}) {
            PhoneFrameDecoder decoder;
            EXPECT_EQ(Decode(decoder, stream, burst), (std::vector<PhoneFrame>{frames[1], frames[0]}))
                << c.what << " burst " << burst;
            EXPECT_EQ(decoder.Pending(), 0u) << c.what;
        }
    }
}

TEST(PhoneFrameDecoder, HoldsNoMoreThanOneFrameOfTheLargestSize) {
    std::vector<uint8_t> header = {0xB5, 0x7E, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0}; // exactly the limit
    PhoneFrameDecoder decoder;
    decoder.Feed(header.data(), header.size(), [](const PhoneFrame&) { FAIL(); });
    // Exactly the payload and check bytes the header promises, so the buffer reaches its largest
    // size.
    std::vector<uint8_t> filler(PhoneFrame::kMaxPayload + 2, 0xB5);
    decoder.Feed(filler.data(), filler.size(), [](const PhoneFrame&) {});
    EXPECT_LE(decoder.Pending(), PhoneFrame::kHeaderSize + PhoneFrame::kMaxPayload + PhoneFrame::kCheckSize);
}

TEST(PhoneFrame, RefusesToEncodeAPayloadOverTheLimit) {
    PhoneFrame frame;
    frame.payload.resize(PhoneFrame::kMaxPayload + 1);
    EXPECT_TRUE(frame.Encode().empty());
    frame.payload.resize(PhoneFrame::kMaxPayload);
    EXPECT_FALSE(frame.Encode().empty());
}
