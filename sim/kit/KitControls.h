// The controls of the kit stand-in "KIT1:" beside the kit's own: velmora-simd plays the kit's events and
// the outside program's wave messages through them. 0x222C10 is the transport's power request.
#pragma once

#include <cstdint>

namespace velmora::sim {

enum KitControl : uint32_t {
    KIT_WAVE_MESSAGE = 0x1D000C,   // in: KitWaveMessage; out: uint32_t result
    KIT_POWER_REQUEST = 0x222C10,  // the transport's power request: asks "BLC1:" for the radio's power
    KIT_A2DP_EVENT = 0x80990004,   // in: KitA2dpEventIn
    KIT_PORT_EVENT = 0x80990008,   // in: KitPortEventIn
    KIT_SBC_CHOICE = 0x8099000C,   // in: uint32_t supported bits; out: uint32_t the bit kept
    KIT_WAVE_IN_OPEN = 0x80990010, // the wave-in device opened again (which forgets the registered thread)
    KIT_CALLS = 0x80990014,        // out: the kit calls the hooks made, as text, one per line
};

struct KitWaveMessage {
    uint32_t message; // 62: set property
    uint32_t property;
    uint32_t value;
};

struct KitA2dpEventIn {
    int32_t id;
    int32_t streamType;
    int32_t status;
    uint8_t error;
    uint8_t reason;
    uint8_t codecFirstByte;
    uint8_t remote[6];
    uint32_t parameter;
};

struct KitPortEventIn {
    int32_t event;
    int32_t serviceType;
    int32_t status;
    uint8_t remote[6];
};

} // namespace velmora::sim
