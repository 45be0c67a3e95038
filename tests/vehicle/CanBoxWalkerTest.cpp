// The box protocol as tables: payloads in, what each byte run is and what it means out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "McuTestFrames.h"
#include "vehicle/CanBoxMessage.h"
#include "vehicle/CanBoxOutgoing.h"
#include "vehicle/CanBoxWalker.h"

namespace {

using Bytes = std::vector<BYTE>;
using K = CanBoxItem::Kind;

// The framed message is the data plus four bytes: start 0x2E, type and length in front, a check
// behind.
Bytes Message(BYTE type, const Bytes& data) {
    return mcu_test::CanBoxMessage(type, data);
}

// Joins the parts with nothing between them, so an expected offset is the summed size of the parts
// before it.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// "M41/2@0" for a message of type 0x41 with 2 data bytes at offset 0; "B", "T", "A" likewise.
std::string Describe(const std::vector<CanBoxItem>& items) {
    std::string s;
    for (const auto& i : items) {
        char buf[32];
        const char k = i.kind == K::Message     ? 'M'
                       : i.kind == K::BadCheck  ? 'B'
                       : i.kind == K::Truncated ? 'T'
                                                : 'A';
        if (i.kind == K::Ack)
            snprintf(buf, sizeof buf, "A@%zu ", i.offset);
        else
            snprintf(buf, sizeof buf, "%c%02X/%u@%zu ", k, i.type, i.length, i.offset);
        s += buf;
    }
    return s;
}

std::string Walk(const Bytes& b) {
    return Describe(CCanBoxWalker::Walk(b.data(), b.size()));
}

} // namespace

// The check is the inverted low byte of type, length and data summed: 0x41 + 0x02 + 0x01 + 0x13 is
// 0x57, so 0xA8 is right and 0xA9 is a BadCheck. A message that runs past the payload is Truncated
// with length 0, and with type 0 if its type is absent too. Stray bytes yield no item but still
// count in the offsets.
TEST(CanBoxWalker, PayloadsAsTheyCome) {
    struct Case {
        const char* what;
        Bytes payload;
        std::string items;
    } cases[] = {
        {"body bits with a wrong check", {0x2E, 0x41, 0x02, 0x01, 0x13, 0xA9}, "B41/2@0 "},
        {"body bits with the right check", {0x2E, 0x41, 0x02, 0x01, 0x13, 0xA8}, "M41/2@0 "},
        {"acknowledgement, then a message", Cat({{0xFF}, Message(0x22, {1, 2, 3, 4})}), "A@0 M22/4@1 "},
        {"two messages in one frame", Cat({Message(0x24, {1}), Message(0x25, {3})}), "M24/1@0 M25/1@5 "},
        {"stray bytes are skipped", Cat({{0x00, 0x7D, 0x12}, Message(0x20, {5, 1}), {0xAB}}), "M20/2@3 "},
        {"an empty message", Message(0x30, {}), "M30/0@0 "},
        {"a message cut after its length", {0x2E, 0x41, 0x05, 0x01, 0x02}, "T41/0@0 "},
        {"a lone start byte", {0x2E}, "T00/0@0 "},
        {"start and type only", {0xFF, 0x2E, 0x21}, "A@0 T21/0@1 "},
        {"a length past the end", Cat({Message(0x22, {0, 0, 0, 0}), {0x2E, 0x21, 0xFF, 0, 0}}),
         "M22/4@0 T21/0@8 "},
        {"FF inside a message's data is data", Message(0x21, {0xFF, 0xFF, 0, 0, 0}), "M21/5@0 "},
        {"nothing", {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Walk(c.payload), c.items) << c.what;
}

// The message is 17 bytes, so cuts 1 to 16 leave neither half empty. The head keeps the start byte
// and gives one Truncated item. No later byte is 0x2E, so the tail has nothing to start a message
// from.
TEST(CanBoxWalker, MessageSplitOverTwoFramesIsNotTakenFromEitherHalf) {
    Bytes m = Message(0x41, {0x02, 0x12, 0x34, 0x27, 0x10, 0x05, 0xDC, 0x00, 0xC8, 0x01, 0x02, 0x03, 0x28});
    for (size_t cut = 1; cut < m.size(); ++cut) {
        Bytes head(m.begin(), m.begin() + cut), tail(m.begin() + cut, m.end());
        auto first = CCanBoxWalker::Walk(head.data(), head.size());
        ASSERT_EQ(first.size(), 1u) << cut;
        EXPECT_EQ(first[0].kind, K::Truncated) << cut;
        for (const auto& i : CCanBoxWalker::Walk(tail.data(), tail.size()))
            EXPECT_NE(i.kind, K::Message) << "cut at " << cut;
    }
}

// A one-byte length holds at most 255, which makes a message of 259 bytes. Losing just the check
// byte turns it all into Truncated. A null pointer gives no items even with a nonzero size.
TEST(CanBoxWalker, LargestMessageFitsAndOneByteMoreDoesNot) {
    Bytes data(255, 0x01);
    Bytes m = Message(0x41, data);
    EXPECT_EQ(Walk(m), "M41/255@0 ");
    m.pop_back();
    EXPECT_EQ(Walk(m), "T41/0@0 ");
    EXPECT_TRUE(CCanBoxWalker::Walk(nullptr, 10).empty());
}

// The type alone does not decide the kind. 0x20 needs two data bytes and accepts a third, while
// 0x22 is refused at three and 0x23 at five. 0x41 goes by its first data byte together with the
// length: 1 or 3 with two bytes, 2 with thirteen.
TEST(CanBoxMessage, KindsByTypeLengthAndSubtype) {
    using MK = CCanBoxMessage::Kind;
    struct Case {
        BYTE type;
        Bytes data;
        MK kind;
    } cases[] = {
        {0x20, {5, 1}, MK::Key},
        {0x20, {5, 1, 9}, MK::Key},
        {0x20, {5}, MK::Ignored},
        {0x20, {}, MK::Ignored}, // no state to read
        {0x21, {0, 0, 0, 0, 0}, MK::Climate},
        {0x21, {0, 0, 0, 0}, MK::Ignored},
        {0x22, {1, 2, 3, 4}, MK::RearRadar},
        {0x22, {1, 2, 3}, MK::Ignored},
        {0x23, {1, 2, 3, 4}, MK::FrontRadar},
        {0x23, {1, 2, 3, 4, 5}, MK::Ignored},
        {0x24, {1}, MK::Gear},
        {0x24, {}, MK::Ignored},
        {0x25, {3, 0}, MK::ParkingAssist},
        {0x25, {}, MK::Ignored},
        {0x41, {1, 0x13}, MK::Body},
        {0x41, {3, 0xC0}, MK::Warnings},
        {0x41, Bytes(13, 2), MK::Driving},
        {0x41, {2, 0}, MK::Ignored},
        {0x41, {1, 0, 0}, MK::Ignored},
        {0x41, {4, 0}, MK::Ignored},
        {0x41, {}, MK::Ignored},
        {0x99, {1, 2}, MK::Ignored},
    };
    for (const auto& c : cases) {
        Bytes m = Message(c.type, c.data);
        auto items = CCanBoxWalker::Walk(m.data(), m.size());
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(CCanBoxMessage::KindOf(items[0]), c.kind)
            << std::hex << int(c.type) << " n " << c.data.size();
    }
    // Type and length fit RearRadar, but the sum 0x30 calls for the check 0xCF, and a BadCheck
    // item is ignored whatever it holds.
    Bytes bad = {0x2E, 0x22, 4, 1, 2, 3, 4, 0};
    EXPECT_EQ(CCanBoxMessage::KindOf(CCanBoxWalker::Walk(bad.data(), bad.size())[0]), MK::Ignored);
}

TEST(CanBoxMessage, DrivingDataIsBigEndianWithASignedTemperature) {
    // After the subtype 0x02 come four two-byte values, a three-byte odometer and one byte of
    // fuel. 0x0BB8 is 3000, and 0xFF9C is 65436 - 65536 = -100.
    Bytes m = Message(0x41, {0x02, 0x0B, 0xB8, 0x27, 0x10, 0x05, 0xDC, 0xFF, 0x9C, 0x01, 0x86, 0xA0, 0x2A});
    auto items = CCanBoxWalker::Walk(m.data(), m.size());
    ASSERT_EQ(CCanBoxMessage::KindOf(items[0]), CCanBoxMessage::Kind::Driving);
    CanBoxDrivingData d = CCanBoxMessage::DrivingOf(items[0]);
    EXPECT_EQ(d.iEngineSpeed, 3000);
    EXPECT_EQ(d.iSpeed, 10000);
    EXPECT_EQ(d.iBatteryVoltage, 1500);
    EXPECT_EQ(d.iOutsideTemp, -100);
    EXPECT_EQ(d.iOdometer, 100000);
    EXPECT_EQ(d.iFuel, 42);
}

// Each level takes four bits, the first one lowest, so 1, 2, 3, 4 become 0x4321. The front radar
// also sets bit 31.
TEST(CanBoxMessage, RadarLevelsPackIntoOneWord) {
    Bytes rear = Message(0x22, {1, 2, 3, 4}), front = Message(0x23, {10, 0, 0, 15});
    EXPECT_EQ(CCanBoxMessage::RadarEventData(CCanBoxWalker::Walk(rear.data(), rear.size())[0]), 0x4321u);
    EXPECT_EQ(CCanBoxMessage::RadarEventData(CCanBoxWalker::Walk(front.data(), front.size())[0]),
              0x8000F00Au);
}

// Requests and info messages are type, length and data, without start byte or check. The frequency
// goes low byte first, 8750 = 0x222E as 2E 22, but media numbers go high byte first, the second
// cut to its top two bytes. Answer is a whole frame ending in the low byte of length plus value:
// 0x01 + 0xF0 is 0xF1, 0x01 + 0xFF wraps to 0.
TEST(CanBoxOutgoing, MessagesToTheBox) {
    struct Case {
        const char* what;
        Bytes got, expected;
    } cases[] = {
        {"driving request", CCanBoxOutgoing::DrivingRequest(), {0x90, 2, 0x41, 0x02}},
        {"climate request", CCanBoxOutgoing::ClimateRequest(), {0x90, 1, 0x21}},
        {"FM 87.50 preset 2", CCanBoxOutgoing::RadioInfo(1, 8750, 2), {0xC2, 4, 0x01, 0x2E, 0x22, 0x02}},
        {"source", CCanBoxOutgoing::SourceInfo(8, 3), {0xC0, 2, 8, 3}},
        {"media", CCanBoxOutgoing::MediaInfo(0x01020304, 0x0A0B0C0D), {0xC3, 6, 1, 2, 3, 4, 0x0A, 0x0B}},
        {"volume muted",
         CCanBoxOutgoing::VolumeInfo(CCanBoxOutgoing::VolumeByte(0x85, TRUE)),
         {0xC4, 1, 0x85}},
        {"volume", CCanBoxOutgoing::VolumeInfo(CCanBoxOutgoing::VolumeByte(30, FALSE)), {0xC4, 1, 30}},
        {"accepted", CCanBoxOutgoing::Answer(0xFF), {0xF8, 0x7D, 0x01, 0xFF, 0x00}},
        {"bad check", CCanBoxOutgoing::Answer(0xF0), {0xF8, 0x7D, 0x01, 0xF0, 0xF1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}
