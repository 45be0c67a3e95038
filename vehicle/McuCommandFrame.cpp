/*
 * Builds the two frames as byte arrays; Build's sum leaves out the start and kind bytes, so id
 * 0xFF with value 1 gives 0x00.
 */
#include "McuCommandFrame.h"

std::array<BYTE, McuCommandFrame::kLength> McuCommandFrame::Build(BYTE id, BYTE value) {
    return {kStart, kCommandKind, id, value, static_cast<BYTE>(id + value)};
}

std::array<BYTE, 4> McuCommandFrame::Handshake() {
    constexpr BYTE kValue = 0x01;
    return {kStart, kHandshakeKind, kValue, static_cast<BYTE>(kHandshakeKind + kValue)};
}
