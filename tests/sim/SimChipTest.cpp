// The simulated chip's own BCSP codec and its answers, without a line: table cases of framing and
// packets, and the chip's link, key store, power and faults fed the driver's bytes directly.
#include <gtest/gtest.h>

#include "sim/chip/ChipFaults.h"
#include "sim/chip/ChipPacket.h"
#include "sim/chip/ChipSlipReader.h"
#include "sim/chip/SimChip.h"

using namespace velmora::sim;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds an unnumbered link message: only channel and payload are set, so reliable, seq and ack
// keep the packet's defaults.
Bytes Link(const Bytes& payload) {
    ChipPacket p;
    p.channel = 1;
    p.payload = payload;
    return ChipSlipFrame(p.Bytes());
}

// A key write as the driver sends it: SETREQ, PS, the key, its words, the RAM store.
Bytes KeyWrite(uint8_t seq, uint16_t bccmdSeq, uint16_t key, std::vector<uint16_t> value) {
    // The second word is the length of the whole message in words, these eight included: a
    // two-word value gives 8 + 2 = 10. The value's own length comes again after the key.
    std::vector<uint16_t> w{2,   static_cast<uint16_t>(8 + value.size()), bccmdSeq, 0x7003, 0,
                            key, static_cast<uint16_t>(value.size()),     8};
    w.insert(w.end(), value.begin(), value.end());
    ChipPacket p;
    p.reliable = true;
    p.seq = seq;
    p.channel = 2;
    // Words travel low byte first, so 0x7003 goes out as 03 70.
    for (uint16_t v : w) {
        p.payload.push_back(static_cast<uint8_t>(v));
        p.payload.push_back(static_cast<uint8_t>(v >> 8));
    }
    return ChipSlipFrame(p.Bytes());
}

// The reader is new on each call, so the line must hold whole frames. A frame that Parse refuses
// is left out silently, and a test sees a damaged packet only as a smaller count.
std::vector<ChipPacket> Packets(const Bytes& line) {
    ChipSlipReader reader;
    std::vector<ChipPacket> out;
    for (const Bytes& frame : reader.Feed(line.data(), line.size())) {
        ChipPacket p;
        std::string why;
        if (ChipPacket::Parse(frame, &p, &why))
            out.push_back(p);
    }
    return out;
}

// Powers the chip at time 0, then feeds it sync before conf. The chip's answers are thrown away,
// so a test starts counting packets after the link messages.
void LinkUp(SimChip& chip) {
    chip.SetPower(true, 0);
    for (const Bytes& b : {Link(kChipSync), Link(kChipConf)})
        chip.OnBytes(b.data(), b.size(), 0);
}

} // namespace

TEST(SimChipTest, TheCodecFramesAndChecksAsTheLineNeeds) {
    // In 0x41 the low half is channel 1 and the high half is the payload length, 4. The fourth
    // byte is the complement of the sum before it: 0x40 + 0x41 + 0x00 = 0x81, which gives 0x7E.
    EXPECT_EQ(Link(kChipSync),
              (Bytes{0xC0, 0x40, 0x41, 0x00, 0x7E, 0xDA, 0xDC, 0xED, 0xED, 0xA9, 0x7A, 0xC0}));
    EXPECT_EQ(ChipSlipFrame({0xC0, 0xDB, 0x01}), (Bytes{0xC0, 0xDB, 0xDC, 0xDB, 0xDD, 0x01, 0xC0}));
    struct Case {
        const char* name;
        Bytes frame;
        const char* why;
    } cases[] = {
        {"short", {0x40, 0x41}, "short"},
        {"header checksum", {0x40, 0x41, 0x00, 0x7F, 0xDA, 0xDC, 0xED, 0xED, 0xA9, 0x7A}, "bad header"},
        {"crc", {0x40, 0x41, 0x00, 0x7E, 0xDA, 0xDC, 0xED, 0xED, 0xA9, 0x7B}, "bad crc"},
        {"length past the bytes", {0x40, 0x41, 0x00, 0x7E, 0xDA, 0xDC}, "short"},
    };
    // The checksum and CRC cases each differ from the good sync frame by one in a single byte; the
    // last case promises four payload bytes and brings two.
    for (const Case& c : cases) {
        ChipPacket p;
        std::string why;
        EXPECT_FALSE(ChipPacket::Parse(c.frame, &p, &why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    ChipPacket empty;
    std::string why;
    EXPECT_TRUE(ChipPacket::Parse({0x48, 0x00, 0x00, 0xB7, 0x00, 0x00}, &empty, &why)); // no CRC check
    // The acknowledge number sits in bits 3 to 5 of the first byte: 0x48 >> 3 & 7 is 1.
    EXPECT_EQ(empty.ack, 1);
}

TEST(SimChipTest, TheReaderHandsOverWholeFramesWhateverThePieces) {
    // The leading 0x11 precedes any frame mark and is dropped. Pieces of five cut both escapes in
    // half, after the 0xDB at index 4 and at index 9, so the reader has to remember an open escape
    // between calls.
    const Bytes line = {0x11, 0xC0, 0xC0, 0x01, 0xDB, 0xDC, 0xC0, 0xC0,
                        0x02, 0xDB, 0x7F, 0x03, 0xC0, 0x04, 0xC0};
    for (size_t piece : {1u, 2u, 5u, 100u}) {
        ChipSlipReader reader;
        std::vector<Bytes> frames;
        for (size_t at = 0; at < line.size(); at += piece) {
            auto got = reader.Feed(line.data() + at, std::min(piece, line.size() - at));
            frames.insert(frames.end(), got.begin(), got.end());
        }
        // The empty frame gives nothing; the bad escape drops its frame.
        EXPECT_EQ(frames, (std::vector<Bytes>{{0x01, 0xC0}, {0x04}})) << piece;
    }
    // A frame of 5000 bytes is over what the reader will hold, so even a properly closed one
    // yields nothing.
    ChipSlipReader reader;
    Bytes huge(5000, 0x41);
    huge.insert(huge.begin(), 0xC0);
    huge.push_back(0xC0);
    EXPECT_TRUE(reader.Feed(huge.data(), huge.size()).empty());
}

TEST(SimChipTest, KeysLandInTheRamStoreUntilAPowerCycle) {
    SimChip chip;
    LinkUp(chip);
    Bytes write = KeyWrite(0, 0, 0x0001, {0x0012, 0x3456});
    std::vector<ChipPacket> answer = Packets(chip.OnBytes(write.data(), write.size(), 0));
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0].ack, 1); // a pure acknowledgement
    EXPECT_TRUE(answer[1].reliable);
    EXPECT_EQ(answer[1].payload[0], 1); // GETRESP
    EXPECT_EQ(answer[1].payload[8], 0); // status 0
    // A resend of the same packet is acknowledged again, not stored twice.
    EXPECT_EQ(Packets(chip.OnBytes(write.data(), write.size(), 0)).size(), 1u);
    EXPECT_EQ(chip.Keys(), (std::vector<std::string>{"&0001 = 0012 3456"}));
    // Unacknowledged, the reply goes out again after its time-out.
    EXPECT_EQ(chip.NextDeadline(), SimChip::kResendMs);
    EXPECT_EQ(Packets(chip.OnTimer(SimChip::kResendMs)).size(), 1u);
    // The power cut also ends the link, and the keys must be gone once power returns.
    chip.SetPower(false, 200);
    Bytes sync = Link(kChipSync);
    EXPECT_TRUE(chip.OnBytes(sync.data(), sync.size(), 200).empty()); // off: no answer
    chip.SetPower(true, 300);
    EXPECT_TRUE(chip.Keys().empty());
}

TEST(SimChipTest, FaultsAreParsedAndFireOnce) {
    ChipFaults f;
    std::string error;
    EXPECT_TRUE(f.Apply({"late", "2", "900"}, &error));
    EXPECT_TRUE(f.Apply({"crc", "1"}, &error));
    EXPECT_EQ(f.Describe(), "crc 1 late 2 900");
    // Refused are no words at all, a missing, zero or non-numeric count, a late without its second
    // number, and an unknown name.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {}, {"crc"}, {"crc", "0"}, {"crc", "x"}, {"late", "1"}, {"loud"}})
        EXPECT_FALSE(f.Apply(bad, &error));
    EXPECT_TRUE(f.Apply({"none"}, &error));
    EXPECT_EQ(f.Describe(), "none");

    SimChip chip;
    LinkUp(chip);
    ASSERT_TRUE(chip.ApplyFault({"crc", "2"}, &error)); // the reply, after the acknowledgement
    Bytes write = KeyWrite(0, 0, 0x0002, {0x0001});
    EXPECT_EQ(Packets(chip.OnBytes(write.data(), write.size(), 0)).size(), 1u);
    // The damaged reply was never acknowledged, so the timer sends it again; it now parses, which
    // shows the fault was used up.
    std::vector<ChipPacket> resent = Packets(chip.OnTimer(SimChip::kResendMs));
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_TRUE(resent[0].reliable);
}
