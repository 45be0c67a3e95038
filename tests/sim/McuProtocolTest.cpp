// The simulated MCU as a protocol: what it reads out of the shell's bytes and what it answers.
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/mcu/McuProtocol.h"
#include "sim/mcu/McuStateCommands.h"
#include "sim/mcu/McuWire.h"

using namespace velmora::sim;
using Bytes = std::vector<uint8_t>;
using Kind = McuShellFrame::Kind;

namespace {

// Feeds bytes to the simulated MCU as the shell would and checks what it answers, what it records
// and which values it keeps. Feed passes each burst on separately, so a frame can be split between
// two of them, and appends the answers in order. The lines it returns describe the frames the MCU
// holds by then, those of earlier calls included. Tests that compare the whole list therefore
// start with a new MCU.
std::vector<std::string> Feed(McuProtocol& mcu, const std::vector<Bytes>& bursts, Bytes* answer = nullptr) {
    for (const Bytes& b : bursts) {
        Bytes got = mcu.OnBytes(b.data(), b.size());
        if (answer)
            answer->insert(answer->end(), got.begin(), got.end());
    }
    std::vector<std::string> lines;
    for (const auto& f : mcu.Frames())
        lines.push_back(f.Describe());
    return lines;
}

} // namespace

TEST(McuProtocol, HandshakeIsAnsweredWithTheFullStatePackage) {
    McuProtocol mcu;
    // Clears items that do not start at 0, so that the sum checked below has few parts. Items 8
    // and 11 keep their start values of 23 and 2.
    for (uint8_t startItem : {46, 47, 50, 54, 55, 131, 132})
        mcu.Set(startItem, 0);
    mcu.Set(45, 21);
    mcu.Set(179, 0xF0);
    mcu.Set(200, 9); // beyond the package
    Bytes answer;
    Feed(mcu, {{0xF8, 0x51}, {0x01, 0x52}}, &answer);
    // Two header bytes, items 0 to 179 and the sum make 183, so item n stands at 2 + n.
    ASSERT_EQ(answer.size(), 183u);
    EXPECT_EQ(answer[0], 0xF8);
    EXPECT_EQ(answer[1], 0x71);
    EXPECT_EQ(answer[2 + 45], 21);
    EXPECT_EQ(answer[2 + 179], 0xF0);
    // 21 + 240 + 23 + 2 is 286, which leaves 30 in one byte. The 9 in item 200 has no part in it.
    EXPECT_EQ(answer[182], static_cast<uint8_t>(21 + 0xF0 + 23 + 2)); // the sum of the items
}

// A fresh MCU reports the volume it kept, as a unit's does: a shell with no volume stored takes it.
TEST(McuProtocol, AFreshMcuReportsItsStoredVolume) {
    McuProtocol mcu;
    Bytes answer;
    Feed(mcu, {{0xF8, 0x51, 0x01, 0x52}}, &answer);
    ASSERT_EQ(answer.size(), 183u);
    EXPECT_EQ(answer[2 + 45], 15);
    // The tuner on FM 87.50 MHz with its stop levels 23 and 45.
    EXPECT_EQ(answer[2 + 131], 87);
    EXPECT_EQ(answer[2 + 132], 50);
    EXPECT_EQ(answer[2 + 54], 23);
    EXPECT_EQ(answer[2 + 55], 45);
    EXPECT_EQ(answer[2 + 8], 23) << "firmware version 2.23";
    EXPECT_EQ(answer[2 + 11], 2);
    for (int centred : {46, 47, 50})
        EXPECT_EQ(answer[2 + centred], 7) << "balance, fader and subwoofer centred, item " << centred;
    // Counts between the header and the sum. Of 180 items the ten checked above are not 0, which
    // leaves 170; a new start value changes this number.
    EXPECT_EQ(std::count(answer.begin() + 2, answer.end() - 1, 0), 170) << "every other item 0";
}

// Command 255 asks for the firmware update mode; item 255 answers as the MCU is told to.
TEST(McuProtocol, AnUpdateRequestIsAnsweredWithItem255AsTheMcuIsTold) {
    using Answer = McuProtocol::UpdateAnswer;
    // 0xFF + 0x01 is 0x100, so the right sum is 00 and 01 is a damaged one.
    const Bytes request{0xF8, 0x50, 0xFF, 0x01, 0x00}, badSum{0xF8, 0x50, 0xFF, 0x01, 0x01};
    struct Case {
        const char* what;
        Answer answer;
        Bytes frames, want;
    } cases[] = {
        {"accepted", Answer::Accept, request, McuWire::Item(255, 1)},
        {"refused", Answer::Refuse, request, McuWire::Item(255, 0)},
        {"silent", Answer::Silent, request, {}},
        {"a damaged request", Answer::Accept, badSum, {}},
    };
    for (const Case& c : cases) {
        McuProtocol mcu;
        mcu.SetUpdateAnswer(c.answer);
        Bytes answer;
        Feed(mcu, {c.frames}, &answer);
        EXPECT_EQ(answer, c.want) << c.what;
        // Byte 3 of an item frame is its value. Without an answer the item stays at 0.
        EXPECT_EQ(mcu.Get(255), c.want.empty() ? 0 : c.want[3]) << c.what;
    }
}

TEST(McuProtocol, DamagedOrForeignHandshakesGetNoAnswer) {
    // The handshake's sum takes in its kind byte: 0x51 + 0x01 is 0x52, so the first frame is
    // damaged. The second adds up, 0x51 + 0x02 being 0x53, but carries the value 2. Both are still
    // recorded as handshakes.
    for (const Bytes& hello : {Bytes{0xF8, 0x51, 0x01, 0x53}, Bytes{0xF8, 0x51, 0x02, 0x53}}) {
        McuProtocol mcu;
        Bytes answer;
        Feed(mcu, {hello}, &answer);
        EXPECT_TRUE(answer.empty());
        ASSERT_EQ(mcu.Frames().size(), 1u);
        EXPECT_EQ(mcu.Frames()[0].kind, Kind::Handshake);
    }
}

TEST(McuProtocol, FramesAreRecordedDecodedWithJunkBetweenThem) {
    McuProtocol mcu;
    // 0x2F + 0xE0 is 0x10F, so the first command's sum is 0F. The second would need 02 and has 03,
    // yet it is recorded and marked bad.
    const auto lines = Feed(mcu, {
                                     {0x00, 0x11, 0xF8, 0x50, 0x2F},       // junk, then a command split
                                     {0xE0, 0x0F, 0xF8, 0x50, 0x01},       // whose sum wraps
                                     {0x01, 0x03},                         // a bad sum
                                     {0xF8, 0x99, 0xF8, 0x51, 0x01, 0x52}, // an unknown kind
                                 });
    // Bytes that belong to no frame become one junk entry, closed when the next frame begins.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "junk: 00 11",
                         "command id 2F value E0 sum ok: F8 50 2F E0 0F",
                         "command id 01 value 01 sum bad: F8 50 01 01 03",
                         "junk: F8 99",
                         "handshake id 00 value 01 sum ok: F8 51 01 52",
                     }));
}

TEST(McuProtocol, CanPassThroughAndFirmwareFramesCheckTheirSums) {
    // CAN: F8 7D n+2 2E type len data NOT(sum) sum; firmware: F8 5F n+2 index data sum.
    const Bytes can{0xF8, 0x7D, 0x05, 0x2E, 0x20, 0x01, 0x07, 0xD7, 0x32};
    // The inner check of the good frame is the complement of 20 + 01 + 07 = 28, which is D7.
    Bytes badCan = can;
    badCan[7] ^= 0xFF; // inner check broken, outer sum fixed up
    // The outer sum covers the six bytes from the length to the inner check. Renewing it leaves
    // the inner check as the only reason for the frame to be refused.
    badCan[8] = McuWire::Sum(badCan.data() + 2, 6);
    // The length 05 is the three data bytes plus 2, and 05 + 03 + AA + BB + CC is 0x239, which
    // leaves 39.
    const Bytes firmware{0xF8, 0x5F, 0x05, 0x03, 0xAA, 0xBB, 0xCC, 0x39};
    struct Case {
        Bytes frame;
        Kind kind;
        uint8_t id, value;
        bool sumOk;
    } cases[] = {
        {can, Kind::CanBus, 0x20, 0x01, true},
        {badCan, Kind::CanBus, 0x20, 0x01, false},
        {firmware, Kind::Firmware, 0x03, 3, true},
    };
    for (const auto& c : cases) {
        McuProtocol mcu;
        Feed(mcu, {c.frame});
        ASSERT_EQ(mcu.Frames().size(), 1u);
        const McuShellFrame& f = mcu.Frames()[0];
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.id, c.id);
        EXPECT_EQ(f.value, c.value);
        EXPECT_EQ(f.sumOk, c.sumOk) << f.Describe();
        EXPECT_EQ(f.bytes, c.frame);
    }
}

TEST(McuProtocol, KeepsOnlyTheNewestFrames) {
    McuProtocol mcu;
    const Bytes command{0xF8, 0x50, 0x01, 0x01, 0x02};
    // Five frames beyond the limit, so the count shows whether older ones were let go.
    for (size_t i = 0; i < McuProtocol::kMaxFrames + 5; ++i)
        mcu.OnBytes(command.data(), command.size());
    EXPECT_EQ(mcu.Frames().size(), McuProtocol::kMaxFrames);
}

TEST(McuWire, FramesAsTheMcuSendsThem) {
    EXPECT_EQ(McuWire::Item(5, 1), (Bytes{0xF8, 0x70, 0x05, 0x01, 0x06}));
    // 0xB6 + 0x50 is 0x106, so the sum wraps to 06.
    EXPECT_EQ(McuWire::Item(0xB6, 0x50), (Bytes{0xF8, 0x70, 0xB6, 0x50, 0x06}));
    // A payload frame carries its length, and the sum includes it: 02 + 2E + 01 = 31.
    EXPECT_EQ(McuWire::Payload(0x7D, {0x2E, 0x01}), (Bytes{0xF8, 0x7D, 0x02, 0x2E, 0x01, 0x31}));
}

TEST(McuStateCommands, ParsesBytesAsPeopleWriteThem) {
    struct Case {
        const char* word;
        bool ok;
        uint8_t value;
    } cases[] = {
        {"0", true, 0},    {"255", true, 255},  {"0x9F", true, 0x9F}, {"0XFF", true, 0xFF},
        {"256", false, 0}, {"-1", false, 0},    {"0x", false, 0},     {"12a", false, 0},
        {"", false, 0},    {"0x100", false, 0}, {"+5", false, 0},
    };
    for (const auto& c : cases) {
        uint8_t v = 0;
        std::string error;
        EXPECT_EQ(McuStateCommands::ParseByte(c.word, &v, &error), c.ok) << c.word;
        // After a refusal only the message is checked; the value is left open.
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.word;
        else
            EXPECT_FALSE(error.empty());
    }
}

namespace {

// The sum leaves out the 0x50 before it: id 184 with value 36 gives 0xB8 + 0x24 = 0xDC.
Bytes Command(uint8_t id, uint8_t value) {
    return {0xF8, 0x50, id, value, static_cast<uint8_t>(id + value)};
}

} // namespace

// The values the MCU owns land in the items of its next full state; the pad's three start centred.
TEST(McuProtocol, KeepsTheValuesItOwnsForItsNextFullState) {
    McuProtocol mcu;
    for (uint8_t item : {46, 47, 50})
        EXPECT_EQ(mcu.Get(item), 7) << int(item);
    // Commands and items are numbered separately: command 52 writes item 50, while item 52 is
    // written by command 44.
    struct Case {
        uint8_t command, value, item;
    } cases[] = {{44, 1, 52}, {52, 11, 50}, {48, 8, 46}, {49, 3, 47}, {37, 1, 22}, {38, 1, 23}};
    for (const Case& c : cases) {
        Bytes answer;
        Feed(mcu, {Command(c.command, c.value)}, &answer);
        EXPECT_EQ(mcu.Get(c.item), c.value) << int(c.command);
        EXPECT_TRUE(answer.empty()) << "reported in the next full state, not at once";
    }
    // One MCU took all the commands above, so this package has to carry their values together.
    Bytes state;
    Feed(mcu, {{0xF8, 0x51, 0x01, 0x52}}, &state);
    ASSERT_EQ(state.size(), 183u);
    EXPECT_EQ(state[2 + 46], 8);
    EXPECT_EQ(state[2 + 52], 1);
    Bytes bad = Command(48, 2);
    // Spoils the sum alone. Item 46 must keep the 8 that command 48 gave it earlier.
    bad[4] ^= 1;
    Feed(mcu, {bad});
    EXPECT_EQ(mcu.Get(46), 8) << "a damaged frame changes nothing";
}

TEST(McuProtocol, AnswersSteeringWheelQueriesAndKeepsTheDownloadedTable) {
    McuProtocol mcu;
    mcu.SteerWheel().SetLevel(36, 0x50);
    Bytes answer;
    // Code 36 has a level and code 33 has none, which is answered with 255. Both answers come as
    // item 184, so only their order tells them apart.
    Feed(mcu, {Command(184, 36), Command(184, 33)}, &answer);
    Bytes want = McuWire::Item(184, 0x50);
    const Bytes second = McuWire::Item(184, 255);
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(answer, want);
    // Switched off, even the code with a level gets no answer.
    mcu.SteerWheel().SetAnswering(false);
    answer.clear();
    Feed(mcu, {Command(184, 36)}, &answer);
    EXPECT_TRUE(answer.empty());
    // Commands 113 and 112 each make a line of their own, while 109, 110 and 111 together make one
    // key line: code 32, then 0x40 as 64, then 3.
    Feed(mcu, {Command(113, 1), Command(112, 4), Command(109, 32), Command(110, 0x40), Command(111, 3)});
    EXPECT_EQ(mcu.SteerWheel().Table(),
              (std::vector<std::string>{"status 1", "resistance 4", "key 32 64 3"}));
    EXPECT_FALSE(mcu.SteerWheel().SetLevel(45, 1)) << "codes 32..44 only";
}
