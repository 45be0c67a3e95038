/*
 * Feeds byte bursts to the MCU frame parser and checks the events it yields, the items and buffers
 * it stores and the bytes it keeps pending. A table of valid frames, each with its event and a
 * check of the stored data, is run whole, cut at each position, byte by byte and between junk. The
 * other tests cover bad sums, resuming inside a rejected frame, storing before announcing, and
 * bursts too large for the buffer. Feeder holds one parser and collects its events, so a clean
 * start needs a new Feeder.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "McuTestFrames.h"
#include "vehicle/McuFrameLayout.h"
#include "vehicle/McuFrameParser.h"

using namespace mcu_test;

namespace {

// Feeds bursts and keeps every event the parser yields.
struct Feeder {
    McuFrameParser parser;
    std::vector<McuEvent> events;

    void Feed(const Bytes& b) { Feed(b.data(), b.size()); }
    void Feed(const uint8_t* p, size_t n) {
        parser.Receive(p, n, [this](const McuEvent& e) { events.push_back(e); });
    }
};

// The event is the exact message and parameter expected; check looks at what the frame left in the
// parser's items or buffers.
struct FrameCase {
    std::string name;
    Bytes bytes;
    McuEvent event;
    std::function<void(const McuFrameParser&)> check;
};

// Neighbouring items differ, so a state stored one place off would fail the comparison.
Bytes FullStateItems() {
    Bytes items = Counting(180, 1);
    items[45] = 40;
    return items;
}

// Item events carry 0x10000 plus the item number, as 0x10005 for item 5, so the 0 of a full state
// differs from item 0. Data, CAN box and text events carry the payload length.
std::vector<FrameCase> EveryFrameKind() {
    // The checks capture b by copy. That copies the closure itself, so they stay valid after this
    // function returns.
    const auto& b = [](const McuFrameParser& p) -> const McuFrameBuffers& { return p.Buffers(); };
    return {
        {"full state",
         FullState(FullStateItems()),
         {WM_MSG_MCU_CMD, 0},
         [](const McuFrameParser& p) {
             // The full state covers items 0 to 179; item 180 has to stay untouched.
             for (int i = 0; i < 180; ++i)
                 ASSERT_EQ(p.Items().GetItem(i), FullStateItems()[i]) << i;
             EXPECT_EQ(p.Items().GetItem(180), 0);
         }},
        {"one item",
         OneItem(MCU_POWER_STATE, 1),
         {WM_MSG_MCU_CMD, 0x10005},
         [](const McuFrameParser& p) { EXPECT_EQ(p.Items().GetItem(MCU_POWER_STATE), 1); }},
        {"one item 0x97",
         OneItem(0x97, 0x42),
         {WM_MSG_MCU_CMD, 0x10097},
         [](const McuFrameParser& p) { EXPECT_EQ(p.Items().GetItem(0x97), 0x42); }},
        {"one item 0xFF",
         OneItem(MCU_UPDATE_STATUS, 2),
         {WM_MSG_MCU_CMD, 0x100FF},
         [](const McuFrameParser& p) { EXPECT_EQ(p.Items().GetItem(MCU_UPDATE_STATUS), 2); }},
        {"codec ack",
         OneItem(MCU_AUDIO_CODEC_ACK, 0x33),
         {WM_MSG_MCU_CMD, 0x1009F},
         [](const McuFrameParser& p) { EXPECT_EQ(p.Items().GetItem(0x9F), 0x33); }},
        {"item 0x8F",
         ItemFrame(0x8F, Counting(8, 0xC0), false),
         {WM_MSG_MCU_CMD, 0x1008F},
         [b](const McuFrameParser& p) {
             // Eight bytes go into an array of nine, whose last byte stays zero.
             EXPECT_EQ(b(p).block8F,
                       (std::array<BYTE, 9>{0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0}));
         }},
        {"item 0x92 text",
         ItemFrame(0x92, Bytes(64, 'T'), false),
         {WM_MSG_MCU_CMD, 0x10092},
         [b](const McuFrameParser& p) {
             // All 64 payload bytes are text, but only 63 are kept because the last place holds
             // the terminating zero. The text before it in the array must stay empty.
             EXPECT_EQ(std::string(b(p).itemTexts[2].data()), std::string(63, 'T'));
             EXPECT_EQ(b(p).itemTexts[1][0], 0);
         }},
        {"item 0x94",
         ItemFrame(0x94, {0x12, 0x34}),
         {WM_MSG_MCU_CMD, 0x10094},
         [b](const McuFrameParser& p) {
             // Two-byte values come high byte first: 0x12, 0x34 is 0x1234. The value goes to the
             // buffers, and the item table keeps 0 for 0x94.
             EXPECT_EQ(b(p).valuesB[0], 0x1234);
             EXPECT_EQ(p.Items().GetItem(0x94), 0);
         }},
        {"item 0x95",
         ItemFrame(0x95, Counting(16, 0x80)),
         {WM_MSG_MCU_CMD, 0x10095},
         [b](const McuFrameParser& p) {
             EXPECT_EQ(b(p).valuesB[0], 0x8081);
             EXPECT_EQ(b(p).valuesB[7], 0x8E8F);
         }},
        {"item 0x96",
         ItemFrame(0x96, Counting(10, 1)),
         {WM_MSG_MCU_CMD, 0x10096},
         [b](const McuFrameParser& p) {
             EXPECT_EQ(b(p).tenByteBlock, (std::array<BYTE, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
         }},
        {"item 0x98",
         ItemFrame(0x98, {0xAB, 0xCD}),
         {WM_MSG_MCU_CMD, 0x10098},
         [b](const McuFrameParser& p) { EXPECT_EQ(b(p).valueA, 0xABCD); }},
        {"item 0x99",
         ItemFrame(0x99, Concat({{0x01, 0x02}, Counting(10, 20)})),
         {WM_MSG_MCU_CMD, 0x10099},
         [b](const McuFrameParser& p) {
             // 0x99 carries what 0x98 and 0x96 carry alone: a two-byte value, then the ten-byte
             // block, into the same places.
             EXPECT_EQ(b(p).valueA, 0x0102);
             EXPECT_EQ(b(p).tenByteBlock[0], 20);
             EXPECT_EQ(b(p).tenByteBlock[9], 29);
         }},
        {"data",
         PayloadFrame(0x7C, Counting(7, 0x10)),
         {WM_MSG_MCU_DATA, 7},
         [b](const McuFrameParser& p) {
             EXPECT_EQ(b(p).dataLength, 7);
             EXPECT_EQ(b(p).data[6], 0x16);
         }},
        {"CAN box",
         PayloadFrame(0x7D, Counting(255, 0)),
         {WM_MSG_CANBUS_DATA, 255},
         [b](const McuFrameParser& p) {
             EXPECT_EQ(b(p).canBusLength, 255);
             EXPECT_EQ(b(p).canBus[254], 254);
         }},
        {"empty CAN box",
         PayloadFrame(0x7D, {}),
         {WM_MSG_CANBUS_DATA, 0},
         [b](const McuFrameParser& p) { EXPECT_EQ(b(p).canBusLength, 0); }},
        {"text",
         PayloadFrame(0x7E, Bytes(255, 'x')),
         {WM_MSG_MCU_TEXT, 255},
         [b](const McuFrameParser& p) { EXPECT_EQ(std::string(b(p).text.data()), std::string(255, 'x')); }},
        {"update answer", UpdateAck(0x06), {WM_MSG_MCU_UPDATE_ACK, 6}, [](const McuFrameParser&) {}},
    };
}

} // namespace

TEST(McuFrameParser, EveryFrameKindWhole) {
    for (const auto& c : EveryFrameKind()) {
        SCOPED_TRACE(c.name);
        Feeder f;
        f.Feed(c.bytes);
        ASSERT_EQ(f.events, std::vector<McuEvent>{c.event});
        EXPECT_EQ(f.parser.Pending(), 0u);
        c.check(f.parser);
    }
}

// A frame is announced exactly once, after its last byte, wherever the bursts split it.
TEST(McuFrameParser, EveryFrameKindSplitAtEveryPosition) {
    for (const auto& c : EveryFrameKind()) {
        // Both parts hold at least one byte. Until the second arrives nothing may be announced,
        // and all bytes of the first must still be pending.
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            SCOPED_TRACE(c.name + " cut at " + std::to_string(cut));
            Feeder f;
            f.Feed(c.bytes.data(), cut);
            ASSERT_TRUE(f.events.empty());
            EXPECT_EQ(f.parser.Pending(), cut);
            f.Feed(c.bytes.data() + cut, c.bytes.size() - cut);
            ASSERT_EQ(f.events, std::vector<McuEvent>{c.event});
            c.check(f.parser);
        }
    }
}

TEST(McuFrameParser, EveryFrameKindByteByByte) {
    for (const auto& c : EveryFrameKind()) {
        SCOPED_TRACE(c.name);
        Feeder f;
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            // Checked before each byte, so an event that comes before the last one fails here.
            ASSERT_TRUE(f.events.empty()) << i;
            f.Feed(&c.bytes[i], 1);
        }
        ASSERT_EQ(f.events, std::vector<McuEvent>{c.event});
        c.check(f.parser);
    }
}

// Four-byte frames used to wait for a fifth byte, so the firmware answer stalled until the next burst.
TEST(McuFrameParser, FourByteFramesAloneAreTakenAtOnce) {
    struct Case {
        Bytes bytes;
        McuEvent event;
    } cases[] = {
        {UpdateAck(0x01), {WM_MSG_MCU_UPDATE_ACK, 1}},
        {PayloadFrame(0x7C, {}), {WM_MSG_MCU_DATA, 0}},
        {PayloadFrame(0x7E, {}), {WM_MSG_MCU_TEXT, 0}},
    };
    for (const auto& c : cases) {
        Feeder f;
        f.Feed(c.bytes);
        EXPECT_EQ(f.events, std::vector<McuEvent>{c.event});
        EXPECT_EQ(f.parser.Pending(), 0u);
    }
}

TEST(McuFrameParser, FourByteFrameBehindAnotherInTheSameBurst) {
    Feeder f;
    // Nothing follows the four-byte frame in this burst, so it has to be taken without waiting for
    // a further byte.
    f.Feed(Concat({OneItem(MCU_UPDATE_STATUS, 2), UpdateAck(0x05)}));
    EXPECT_EQ(f.events, (std::vector<McuEvent>{{WM_MSG_MCU_CMD, 0x100FF}, {WM_MSG_MCU_UPDATE_ACK, 5}}));
}

// Junk before, between and after frames of each kind costs only the junk.
TEST(McuFrameParser, GarbageAndBadSumsBetweenFrames) {
    // Mixes stray bytes with start bytes that begin no valid frame, one of them doubled; the
    // parser has to step past each false start and still find the frame behind it.
    const Bytes junk{0x00, 0x13, 0xF8, 0x99, 0xF8, 0x50, 0x01, 0xF8, 0xF8, 0x52};
    const Bytes badItem{0xF8, 0x70, 200, 0x01, 0x00};
    Bytes badFull = FullState(Bytes(180, 3));
    badFull.back() ^= 0x01;
    Bytes badLong = ItemFrame(0x95, Counting(16, 0));
    badLong.back() ^= 0x80;
    for (const auto& c : EveryFrameKind()) {
        SCOPED_TRACE(c.name);
        Feeder f;
        f.Feed(Concat({junk, c.bytes, badItem, badFull, badLong, junk, c.bytes, badItem}));
        EXPECT_EQ(f.events, (std::vector<McuEvent>{c.event, c.event}));
        c.check(f.parser);
        // Item 200 is set only by the bad frame, so 0 shows that it was not stored.
        EXPECT_EQ(f.parser.Items().GetItem(200), 0);
    }
}

TEST(McuFrameParser, BadSumIsDroppedAndChangesNothing) {
    Feeder f;
    f.Feed(OneItem(MCU_POWER_STATE, 3));
    f.events.clear();
    EXPECT_EQ(f.parser.BadCheckFrames(), 0u);
    // The right sum is 0x05 + 0x01 = 0x06; with 0x07 the frame fails, and the 3 stored before has
    // to survive.
    f.Feed({0xF8, 0x70, 0x05, 0x01, 0x07});
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.parser.Items().GetItem(MCU_POWER_STATE), 3);
    EXPECT_EQ(f.parser.Pending(), 0u);
    EXPECT_EQ(f.parser.BadCheckFrames(), 1u) << "counted for the link's log";
}

TEST(McuFrameParser, BadFullStateResumesInsideItsPayload) {
    Bytes items(180, 0);
    // A valid item frame sits at offset 10 of the payload. When the full state fails its sum, the
    // parser may give up only its start and must scan the rest again, so the hidden frame comes
    // out as an event.
    const Bytes hidden = OneItem(MCU_MAIN_VOLUME, 12);
    std::copy(hidden.begin(), hidden.end(), items.begin() + 10);
    Bytes full = FullState(items);
    full.back() ^= 0xFF;
    Feeder f;
    f.Feed(full);
    EXPECT_EQ(f.events, (std::vector<McuEvent>{{WM_MSG_MCU_CMD, MCU_ITEM_WPARAM(MCU_MAIN_VOLUME)}}));
    EXPECT_EQ(f.parser.Items().GetItem(MCU_MAIN_VOLUME), 12);
}

// A long item that lost bytes on the wire fails its sum; the frame that follows must not be eaten with it.
TEST(McuFrameParser, TruncatedLongItemDoesNotSwallowTheNextFrame) {
    Bytes truncated = ItemFrame(0x95, Counting(16, 0x40));
    // The item loses its tail, so the parser first counts the following frames as its payload.
    // Once the sum fails, it has to resume behind the false start to recover all three.
    truncated.resize(9);
    Feeder f;
    f.Feed(Concat({truncated, OneItem(MCU_REVERSE_STATE, 1), OneItem(MCU_KEY, 7), OneItem(MCU_BAND, 1)}));
    EXPECT_EQ(f.events,
              (std::vector<McuEvent>{
                  {WM_MSG_MCU_CMD, 0x10007}, {WM_MSG_MCU_CMD, 0x100B6}, {WM_MSG_MCU_CMD, 0x10081}}));
    EXPECT_EQ(f.parser.Items().GetItem(MCU_REVERSE_STATE), 1);
}

// Each receiver must read the state of its own frame, not of a later one in the same burst.
TEST(McuFrameParser, EachFrameIsStoredJustBeforeItsEvent) {
    McuFrameParser parser;
    std::vector<int> volumes;
    std::vector<int> canFirstBytes;
    const Bytes burst = Concat({OneItem(MCU_MAIN_VOLUME, 10), PayloadFrame(0x7D, {0x21, 0x22}),
                                OneItem(MCU_MAIN_VOLUME, 20), PayloadFrame(0x7D, {0x31})});
    // The callback reads the parser in the middle of Receive. If the whole burst were stored
    // first, both reads would give 20 and 0x31.
    parser.Receive(burst.data(), burst.size(), [&](const McuEvent& e) {
        if (e.IsItem(MCU_MAIN_VOLUME))
            volumes.push_back(parser.Items().GetItem(MCU_MAIN_VOLUME));
        if (e.message == WM_MSG_CANBUS_DATA)
            canFirstBytes.push_back(parser.Buffers().canBus[0]);
    });
    EXPECT_EQ(volumes, (std::vector<int>{10, 20}));
    EXPECT_EQ(canFirstBytes, (std::vector<int>{0x21, 0x31}));
}

TEST(McuFrameParser, CodecAckIsStoredBeforeItIsAnnounced) {
    McuFrameParser parser;
    // No byte can be -1, so this also shows when the callback never ran.
    int seen = -1;
    const Bytes frame = OneItem(MCU_AUDIO_CODEC_ACK, 0x5C);
    parser.Receive(frame.data(), frame.size(), [&](const McuEvent& e) {
        ASSERT_TRUE(e.IsCodecAck());
        seen = parser.Items().GetItem(MCU_AUDIO_CODEC_ACK);
    });
    EXPECT_EQ(seen, 0x5C);
}

TEST(McuFrameParser, FullStateLeavesItemsFrom180On) {
    Feeder f;
    // Two items at or above 180 are set first; the full state of 180 items ends at 179 and must
    // not clear them.
    f.Feed(
        Concat({OneItem(MCU_SCREEN_BRIGHTNESS, 2), OneItem(MCU_UPDATE_STATUS, 1), FullState(Bytes(180, 9))}));
    EXPECT_EQ(f.parser.Items().GetItem(179), 9);
    EXPECT_EQ(f.parser.Items().GetItem(MCU_SCREEN_BRIGHTNESS), 2);
    EXPECT_EQ(f.parser.Items().GetItem(MCU_UPDATE_STATUS), 1);
}

TEST(McuFrameParser, CanBoxFrameWaitsWholeForItsPayload) {
    const Bytes frame = PayloadFrame(0x7D, Counting(40, 1));
    Feeder f;
    f.Feed(Concat({OneItem(MCU_PARKING_BRAKE, 1), Bytes(frame.begin(), frame.begin() + 20)}));
    EXPECT_EQ(f.events.size(), 1u);
    EXPECT_EQ(f.parser.Pending(), 20u);
    f.Feed(frame.data() + 20, frame.size() - 20);
    ASSERT_EQ(f.events.size(), 2u);
    EXPECT_EQ(f.events[1], (McuEvent{WM_MSG_CANBUS_DATA, 40}));
    EXPECT_EQ(f.parser.Buffers().canBus[39], 40);
}

TEST(McuFrameParser, ShorterPayloadClearsTheRestOfTheBuffer) {
    Feeder f;
    f.Feed(Concat({PayloadFrame(0x7D, Bytes(10, 0xEE)), PayloadFrame(0x7D, {0x01})}));
    EXPECT_EQ(f.parser.Buffers().canBusLength, 1);
    // Place 1 held 0xEE from the ten-byte payload before; with length 1 it must read 0.
    EXPECT_EQ(f.parser.Buffers().canBus[1], 0);
}

// Bursts larger than the receive buffer are taken in full; none of their frames is lost.
TEST(McuFrameParser, OversizedBurstOfFrames) {
    Bytes burst;
    size_t frames = 0;
    // Full states are mixed with payloads of 200 to 249 bytes, so frame ends fall at changing
    // places in the receive buffer.
    while (burst.size() < 5 * McuFrameParser::kBufferSize) {
        const auto frame = (frames % 3 == 0) ? FullState(Bytes(180, static_cast<uint8_t>(frames)))
                                             : PayloadFrame(0x7D, Counting(200 + frames % 50, 0));
        burst.insert(burst.end(), frame.begin(), frame.end());
        ++frames;
    }
    Feeder f;
    f.Feed(burst);
    EXPECT_EQ(f.events.size(), frames);
    EXPECT_EQ(f.parser.Pending(), 0u);
}

// Random noise never leaves more than one frame's worth of bytes behind, and a good frame still parses.
TEST(McuFrameParser, NoiseKeepsTheBufferBoundedAndParsingAlive) {
    std::mt19937 rng(7);
    Bytes noise(100000);
    for (auto& b : noise)
        b = static_cast<uint8_t>(rng() % 4 == 0 ? 0xF8 : rng());
    Feeder f;
    for (size_t at = 0; at < noise.size(); at += 3000) {
        f.Feed(noise.data() + at, std::min<size_t>(3000, noise.size() - at));
        ASSERT_LT(f.parser.Pending(), McuFrameLayout::kMaxLength);
    }
    // Whatever a noise frame still waits for, enough zeros complete it.
    f.Feed(Bytes(McuFrameLayout::kMaxLength, 0x00));
    // Noise can hold valid frames by chance; their events are dropped so that only the key frame's
    // counts.
    f.events.clear();
    f.Feed(OneItem(MCU_KEY, 0x2A));
    EXPECT_EQ(f.events, (std::vector<McuEvent>{{WM_MSG_MCU_CMD, 0x100B6}}));
    EXPECT_EQ(f.parser.Items().GetItem(MCU_KEY), 0x2A);
}

TEST(McuFrameParser, EmptyAndMissingInput) {
    Feeder f;
    // A null pointer with a length of 5 must be ignored, not read.
    f.Feed(nullptr, 5);
    f.Feed(Bytes{});
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.parser.Pending(), 0u);
    const Bytes frame = OneItem(MCU_BAND, 1);
    // Without a callback the frame is still parsed and stored; only the announcement falls away.
    f.parser.Receive(frame.data(), frame.size(), nullptr);
    EXPECT_EQ(f.parser.Items().GetItem(MCU_BAND), 1);
}
