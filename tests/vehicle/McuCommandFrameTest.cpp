/*
 * Pins the exact bytes sent to the MCU: start, kind, id, value and a one-byte sum of id and value,
 * and the fixed handshake.
 */
#include <gtest/gtest.h>

#include "vehicle/McuCommandFrame.h"
#include "vehicle/McuCommandIds.h"

TEST(McuCommandFrame, StartKindIdValueAndWrappingSum) {
    // The sum keeps its low byte: 0x2F + 0xE0 = 0x10F is sent as 0x0F.
    struct Case {
        BYTE id, value;
        std::array<BYTE, 5> want;
    } cases[] = {
        {_ARM_POWER, MCU_POWER_ON, {0xF8, 0x50, 0x01, 0x01, 0x02}},
        {_ARM_MAIN_VOLUME, 0xE0, {0xF8, 0x50, 0x2F, 0xE0, 0x0F}},
        {_ARM_MCU_UPDATE, 0xFF, {0xF8, 0x50, 0xFF, 0xFF, 0xFE}},
        {0x00, 0x00, {0xF8, 0x50, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(McuCommandFrame::Build(c.id, c.value), c.want) << int(c.id) << "/" << int(c.value);
}

TEST(McuCommandFrame, HandshakeAsksForTheFullState) {
    EXPECT_EQ(McuCommandFrame::Handshake(), (std::array<BYTE, 4>{0xF8, 0x51, 0x01, 0x52}));
}
