// The simulated MCU's firmware update: readiness only when armed, the update mode, each packet checked
// and acknowledged, the faults, and the state kept in its folder for the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "sim/mcu/McuProtocol.h"

namespace {

using velmora::sim::McuProtocol;
using Bytes = std::vector<uint8_t>;

// Takes the simulated MCU through a firmware update with hand-built frames and reads its answers
// byte by byte. An armed MCU answers the handshake with item 255 at 1 and the update request with
// 2, and from then on it takes packets until the request with value 0. The fixture gives each test
// a state folder of its own, which a second MCU object can open as well.
const Bytes kHandshake = {0xF8, 0x51, 0x01, 0x52};

// The sum keeps its low byte only: id 255 with value 1 gives 0.
Bytes Command(uint8_t id, uint8_t value) {
    return {0xF8, 0x50, id, value, static_cast<uint8_t>(id + value)};
}

// The length byte counts the data plus 2, and the sum runs from that byte on: index 1 with data 4
// gives 03 + 01 + 04 = 08.
Bytes Packet(uint8_t index, const Bytes& data) {
    Bytes frame = {0xF8, 0x5F, static_cast<uint8_t>(data.size() + 2), index};
    frame.insert(frame.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (size_t i = 2; i < frame.size(); ++i)
        sum += frame[i];
    frame.push_back(static_cast<uint8_t>(sum));
    return frame;
}

Bytes Feed(McuProtocol& mcu, const Bytes& frame) {
    return mcu.OnBytes(frame.data(), frame.size());
}

// The last item frame's value for item 255 in an answer, or -1.
int Status(const Bytes& answer) {
    int value = -1;
    // Adding 3 to i, not taking 3 from the size, keeps an answer shorter than four bytes from
    // wrapping the unsigned bound. A later match overwrites an earlier one.
    for (size_t i = 0; i + 3 < answer.size(); ++i)
        if (answer[i] == 0xF8 && answer[i + 1] == 0x70 && answer[i + 2] == 0xFF)
            value = answer[i + 3];
    return value;
}

Bytes Tail(const Bytes& answer, size_t n) {
    return answer.size() < n ? answer : Bytes(answer.end() - static_cast<long>(n), answer.end());
}

class McuFirmwareUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The random part keeps runs at the same time out of each other's state.
        m_folder =
            (std::filesystem::temp_directory_path() / ("velmora-mcu-update-" + std::to_string(random())))
                .string();
        mcu.Firmware().SetFolder(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    void EnterMode() {
        mcu.Firmware().Arm();
        ASSERT_EQ(Status(Feed(mcu, kHandshake)), 1);
        ASSERT_EQ(Status(Feed(mcu, Command(255, 1))), 2);
    }

    std::string m_folder;
    McuProtocol mcu;
};

} // namespace

TEST_F(McuFirmwareUpdateTest, OnlyAnArmedMcuReportsReadiness) {
    EXPECT_EQ(Status(Feed(mcu, kHandshake)), -1);
    EXPECT_EQ(Status(Feed(mcu, Command(255, 1))), 1) << "unarmed, the request is answered as before";
    mcu.Firmware().Arm();
    EXPECT_EQ(Status(Feed(mcu, kHandshake)), 1);
    // The fault wins over being armed: the same handshake now brings no item 255.
    mcu.Firmware().GetFaults().neverReady = true;
    EXPECT_EQ(Status(Feed(mcu, kHandshake)), -1);
}

TEST_F(McuFirmwareUpdateTest, PacketsAreAcknowledgedAndAppendedUntilTheModeEnds) {
    EnterMode();
    EXPECT_EQ(Feed(mcu, Packet(0, {1, 2, 3})), (Bytes{0xF8, 0x7F, 0, 0}));
    EXPECT_EQ(Feed(mcu, Packet(1, {4})), (Bytes{0xF8, 0x7F, 1, 0}));
    Bytes damaged = Packet(2, {5});
    // Only the sum is wrong now. The answer carries 0xFF in place of the index, and the 5 must not
    // reach the image.
    damaged.back() ^= 1;
    EXPECT_EQ(Feed(mcu, damaged), (Bytes{0xF8, 0x7F, 0xFF, 0}));
    EXPECT_EQ(Status(Feed(mcu, Command(255, 0))), 0);
    EXPECT_FALSE(mcu.Firmware().InMode());
    EXPECT_EQ(mcu.Firmware().Image(), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Feed(mcu, Packet(3, {6})), Bytes{}) << "out of the mode a packet is not taken";
}

TEST_F(McuFirmwareUpdateTest, FaultsTakeTheNextPacketsWithoutTheirData) {
    EnterMode();
    auto& faults = mcu.Firmware().GetFaults();
    // Each fault is good for one packet, and they are used up in this order: packet 0 is refused,
    // packet 1 gets no answer, packet 2 is acknowledged with index 3, and packet 3 goes through.
    faults.refuse = 1, faults.drop = 1, faults.wrong = 1;
    EXPECT_EQ(Tail(Feed(mcu, Packet(0, {1})), 4), (Bytes{0xF8, 0x7F, 0xFF, 0}));
    EXPECT_EQ(Feed(mcu, Packet(1, {1})), Bytes{});
    EXPECT_EQ(Feed(mcu, Packet(2, {1})), (Bytes{0xF8, 0x7F, 3, 0}));
    EXPECT_EQ(Feed(mcu, Packet(3, {9})), (Bytes{0xF8, 0x7F, 3, 0}));
    EXPECT_EQ(mcu.Firmware().Image(), Bytes{9});
}

// A new MCU object on the same folder (the next start of the simulator) finds the state as it was.
TEST_F(McuFirmwareUpdateTest, TheStateOutlivesTheSimulator) {
    EnterMode();
    Feed(mcu, Packet(0, {7, 8}));
    McuProtocol next;
    // The first MCU is still alive here, so the state must already be in the folder and cannot
    // wait for its destructor.
    next.Firmware().SetFolder(m_folder);
    EXPECT_TRUE(next.Firmware().Armed());
    EXPECT_TRUE(next.Firmware().InMode());
    EXPECT_EQ(next.Firmware().Image(), (Bytes{7, 8}));
    // The handshake reports 2, the running mode, where an MCU that is only armed reports 1.
    EXPECT_EQ(Status(Feed(next, kHandshake)), 2);
}
