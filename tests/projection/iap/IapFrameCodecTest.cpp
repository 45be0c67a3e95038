// The framing both ways: the frames the link writes, the bodies the reader takes out of split, noisy,
// corrupt and oversized input, and the transaction-id rule on received bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "projection/iap/CIapFrameCodec.h"
#include "projection/iap/CIapFrameReader.h"
#include "projection/iap/CIapPacket.h"

namespace {

using Bytes = std::vector<BYTE>;

// The transaction id is set on each packet, but it reaches the wire only when Encode is called
// with ids on.
CIapPacket Packet(BYTE lingo, WORD command, WORD transaction, Bytes payload = {}) {
    CIapPacket p;
    p.SetLingoId(lingo);
    p.SetCommandId(command);
    p.SetTransactionId(transaction);
    p.SetPayload(std::move(payload));
    return p;
}

// Every body the reader hands on, feeding the bytes in pieces of the given size (0: all at once).
std::vector<Bytes> Read(const Bytes& bytes, size_t piece = 0, CIapFrameReader* keep = nullptr) {
    // The reader keeps a half-received frame between calls to Feed, so one reader must see all the
    // pieces. A caller passes its own reader to look at the dropped count afterwards.
    CIapFrameReader local;
    CIapFrameReader& reader = keep ? *keep : local;
    std::vector<Bytes> bodies;
    // The step is at least 1. Ten bytes in pieces of 7 are fed as 7 and then 3.
    const size_t step = piece ? piece : (bytes.empty() ? 1 : bytes.size());
    for (size_t at = 0; at < bytes.size(); at += step)
        reader.Feed(bytes.data() + at, std::min(step, bytes.size() - at),
                    [&](Bytes& b) { bodies.push_back(b); });
    return bodies;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The length counts the body alone: lingo, command id, transaction id if sent, and payload. The
// checksum brings length and body to zero in the low byte: 04 + 00 + 11 + 00 + 01 is 0x16, and
// 0x100 - 0x16 gives EA.
TEST(IapFrameCodec, EncodesTheFramesOfEachLingoAndIdSetting) {
    struct Case {
        const char* what;
        CIapPacket packet;
        bool ids;
        Bytes frame;
    };
    const Case cases[] = {
        {"general with id", Packet(0, 0x11, 0x0001), true, {0xFF, 0x55, 0x04, 0x00, 0x11, 0x00, 0x01, 0xEA}},
        {"general without id", Packet(0, 0x11, 0x0001), false, {0xFF, 0x55, 0x02, 0x00, 0x11, 0xED}},
        {"extended two-byte command",
         Packet(4, 0x0012, 7),
         false,
         {0xFF, 0x55, 0x03, 0x04, 0x00, 0x12, 0xE7}},
        {"extended with id and payload",
         Packet(4, 0x0017, 0x5A3C, {1, 2}),
         true,
         {0xFF, 0x55, 0x07, 0x04, 0x00, 0x17, 0x5A, 0x3C, 0x01, 0x02, 0x45}},
        {"only the low byte of a one-byte command",
         Packet(2, 0x1234, 0),
         false,
         {0xFF, 0x55, 0x02, 0x02, 0x34, 0xC8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CIapFrameCodec::Encode(c.packet, c.ids), c.frame) << c.what;
}

TEST(IapFrameCodec, SwitchesToTheLongLengthAbove252) {
    // L 252 still has the one-byte length; 253 is sent as 00 00 FD.
    const Bytes at252 = CIapFrameCodec::Encode(Packet(0, 0x40, 0, Bytes(250, 0xAA)), false);
    // Lingo and command take 2 bytes, so 250 bytes of payload make a body of 252. Around it stand
    // two start bytes, one length byte and the checksum; the long form has three length bytes.
    ASSERT_EQ(at252.size(), 2 + 1 + 252 + 1u);
    EXPECT_EQ(at252[2], 252);
    const Bytes at253 = CIapFrameCodec::Encode(Packet(0, 0x40, 0, Bytes(251, 0xAA)), false);
    ASSERT_EQ(at253.size(), 2 + 3 + 253 + 1u);
    EXPECT_EQ(Bytes(at253.begin() + 2, at253.begin() + 5), (Bytes{0x00, 0x00, 0xFD}));
    // Both forms check alike: every byte after 0x55 sums to zero.
    for (const Bytes* frame : {&at252, &at253}) {
        unsigned sum = 0;
        for (size_t i = 2; i < frame->size(); ++i)
            sum += (*frame)[i];
        EXPECT_EQ(sum & 0xFF, 0u);
        const auto bodies = Read(*frame);
        ASSERT_EQ(bodies.size(), 1u);
        // The reader hands on the body alone, without start bytes, length and checksum: 4 bytes
        // less than the short frame, 6 less than the long one.
        EXPECT_EQ(bodies[0].size(), frame->size() - (frame == &at252 ? 4 : 6));
    }
}

TEST(IapFrameCodec, ReadsWholeAndSplitInputAlike) {
    const Bytes a = CIapFrameCodec::Encode(Packet(0, 0x02, 1, {0x00, 0x13}), true);
    const Bytes b = CIapFrameCodec::Encode(Packet(4, 0x001B, 2, Bytes(300, 0x41)), true);
    const Bytes c = CIapFrameCodec::Encode(Packet(10, 0x04, 3, {0, 0, 0xAC, 0x44}), false);
    const Bytes stream = Concat({a, b, c});
    const auto whole = Read(stream);
    ASSERT_EQ(whole.size(), 3u);
    // The id 00 01 is still in the body: the reader does not take it out, that is the separate
    // step StripTransactionId.
    EXPECT_EQ(whole[0], (Bytes{0x00, 0x02, 0x00, 0x01, 0x00, 0x13}));
    // One byte of lingo, two of command, two of id and 300 of payload.
    EXPECT_EQ(whole[1].size(), 305u);
    EXPECT_EQ(whole[2], (Bytes{0x0A, 0x04, 0, 0, 0xAC, 0x44}));
    // Pieces of one byte split the stream at every position, inside start, length and checksum
    // too. The frames are 10, 311 and 10 bytes long, so the first cut at 255 or 256 falls inside
    // the long body.
    for (size_t piece : {1u, 2u, 3u, 7u, 255u, 256u})
        EXPECT_EQ(Read(stream, piece), whole) << "pieces of " << piece;
}

TEST(IapFrameCodec, SkipsNoiseAndDropsBadFrames) {
    const Bytes good = CIapFrameCodec::Encode(Packet(0, 0x12, 0, {0x01, 0x80}), false);
    Bytes badSum = good;
    // Only the checksum is changed. The length still holds, so the reader finds the end of the bad
    // frame and the start of the next.
    badSum.back() ^= 0x01;
    struct Case {
        const char* what;
        Bytes input;
        size_t bodies;
        // Counts complete frames that were refused. Noise between frames and a frame still waiting
        // for its last byte leave it at 0.
        size_t dropped;
    };
    // The empty body and the two bodies with an incomplete command id carry correct checksums, for
    // example 02 + 04 + 00 + FA = 0x100, so it is their content that gets them dropped. In the
    // hidden-frame case the outer sum comes to 0x5C, which makes that frame bad.
    const Case cases[] = {
        {"noise with FF before the start", Concat({{0x00, 0xFF, 0x12, 0xFF, 0xFF}, good}), 1, 0},
        {"a wrong sum, then a good frame", Concat({badSum, good}), 1, 1},
        // The search resumes after the dropped frame's checksum byte, not inside its body.
        {"a good frame hidden in a bad one's body",
         Concat({{0xFF, 0x55, static_cast<BYTE>(good.size())}, good, {0x00}, good}), 1, 1},
        {"an empty body", Concat({{0xFF, 0x55, 0x00, 0x00, 0x00, 0x00}, good}), 1, 1},
        {"a lingo without its command id", Concat({{0xFF, 0x55, 0x01, 0x00, 0xFF}, good}), 1, 1},
        {"an extended command id cut short", Concat({{0xFF, 0x55, 0x02, 0x04, 0x00, 0xFA}, good}), 1, 1},
        {"a frame cut off at the end", Concat({good, Bytes(good.begin(), good.end() - 1)}), 1, 0},
    };
    for (const auto& c : cases) {
        // A new reader for each case, as the dropped count and any unfinished frame would
        // otherwise carry over.
        CIapFrameReader reader;
        EXPECT_EQ(Read(c.input, 0, &reader).size(), c.bodies) << c.what;
        EXPECT_EQ(reader.Dropped(), c.dropped) << c.what;
    }
}

TEST(IapFrameCodec, TakesTheLongestFrameAndAsksForWhatItStillNeeds) {
    // The largest length the 16-bit field can carry.
    const Bytes big = CIapFrameCodec::Encode(Packet(4, 0x0011, 0, Bytes(0xFFFF - 3, 0x55)), false);
    ASSERT_EQ(big.size(), 2 + 3 + 0xFFFFu + 1);
    EXPECT_EQ(Read(big, 4096).size(), 1u);

    CIapFrameReader reader;
    auto none = [](Bytes&) {};
    // While it looks for a start the reader asks for one byte at a time.
    EXPECT_EQ(reader.Wanted(), 1u);
    // There is no FF here: 55 alone is taken as the start, and the 00 after it announces a
    // two-byte length, hence the 2 bytes wanted next.
    const BYTE head[] = {0x55, 0x00};
    reader.Feed(head, 2, none);
    EXPECT_EQ(reader.Wanted(), 2u);
    const BYTE length[] = {0x01, 0x00};
    reader.Feed(length, 2, none);
    // The length 01 00 means 256 bytes of body, and the checksum is one more.
    EXPECT_EQ(reader.Wanted(), 0x100u + 1);
}

// The id follows the command, so it sits at offset 2 in the General lingo and at offset 3 in the
// Extended one. An acknowledgement shows by its size whether it has one: 00 02 00 11 has no room
// for an id and turns ids off, while the six bytes 00 02 00 07 00 11 yield id 7 and leave ids on.
TEST(IapFrameCodec, StripsTheTransactionIdWhereTheLingoPutsIt) {
    struct Case {
        const char* what;
        bool idsBefore;
        Bytes body;
        // Also 0 when no id was taken, in which case the body must be unchanged.
        WORD id;
        Bytes rest;
        bool idsAfter;
    };
    const Case cases[] = {
        {"extended",
         true,
         {0x04, 0x00, 0x01, 0x5A, 0x3C, 0x00, 0x00, 0x1D},
         0x5A3C,
         {0x04, 0x00, 0x01, 0x00, 0x00, 0x1D},
         true},
        {"general", true, {0x00, 0x27, 0x00, 0x09, 0x01}, 0x0009, {0x00, 0x27, 0x01}, true},
        {"general ACK of four bytes turns ids off",
         true,
         {0x00, 0x02, 0x00, 0x11},
         0,
         {0x00, 0x02, 0x00, 0x11},
         false},
        {"general ACK of eight bytes too",
         true,
         {0x00, 0x02, 0x06, 0x11, 0, 0, 0x03, 0xE8},
         0,
         {0x00, 0x02, 0x06, 0x11, 0, 0, 0x03, 0xE8},
         false},
        {"general ACK with its id",
         true,
         {0x00, 0x02, 0x00, 0x07, 0x00, 0x11},
         0x0007,
         {0x00, 0x02, 0x00, 0x11},
         true},
        {"ids off", false, {0x00, 0x27, 0x00, 0x09}, 0, {0x00, 0x27, 0x00, 0x09}, false},
        {"too short for an id", true, {0x00, 0x14, 0x00}, 0, {0x00, 0x14, 0x00}, true},
        // Four bytes of the Extended lingo hold the command id and one more byte: no id to take.
        {"extended too short", true, {0x04, 0x00, 0x19, 0x07}, 0, {0x04, 0x00, 0x19, 0x07}, true},
    };
    for (const auto& c : cases) {
        // StripTransactionId changes both the body and the flag in place, so it works on copies of
        // the case.
        Bytes body = c.body;
        bool ids = c.idsBefore;
        EXPECT_EQ(CIapFrameCodec::StripTransactionId(body, ids), c.id) << c.what;
        EXPECT_EQ(body, c.rest) << c.what;
        EXPECT_EQ(ids, c.idsAfter) << c.what;
    }
}

} // namespace
