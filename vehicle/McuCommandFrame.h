// The frames the unit sends to the MCU.
#pragma once

#include <array>

#include "windows.h"

class McuCommandFrame {
public:
    static constexpr BYTE kStart = 0xF8;
    static constexpr BYTE kCommandKind = 0x50;
    static constexpr BYTE kHandshakeKind = 0x51;
    static constexpr size_t kLength = 5;

    // F8 50 id value, then the low byte of id + value.
    static std::array<BYTE, kLength> Build(BYTE id, BYTE value);
    // F8 51 01 52: asks the MCU for its full state package.
    static std::array<BYTE, 4> Handshake();
};
