// What the MCU's longer frames carry. Receivers read these while they handle the frame's message, which
// the read thread sends synchronously, so they need no lock.
#pragma once

#include <array>

#include "windows.h"

struct McuFrameBuffers {
    static constexpr size_t kPayloadMax = 255;
    static constexpr size_t kItemTextSize = 64;

    std::array<BYTE, kPayloadMax> data{}; // frame 0x7C
    BYTE dataLength = 0;
    std::array<BYTE, kPayloadMax> canBus{}; // frame 0x7D: the CAN decoder box's last message
    BYTE canBusLength = 0;
    std::array<char, kPayloadMax + 1> text{}; // frame 0x7E, zero-terminated
    BYTE textLength = 0;
    std::array<BYTE, 9> block8F{};                              // item 0x8F: 8 bytes and a zero
    std::array<std::array<char, kItemTextSize>, 4> itemTexts{}; // items 0x90..0x93, last byte always 0
    std::array<BYTE, 10> tenByteBlock{};                        // items 0x96 and 0x99
    WORD valueA = 0;                                            // items 0x98 and 0x99
    std::array<WORD, 8> valuesB{};                              // item 0x94 writes [0], 0x95 all eight

    bool operator==(const McuFrameBuffers&) const = default;
};
