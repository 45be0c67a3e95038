// The 32-byte records the Vantrell client and the shell exchange by WM_COPYDATA (little-endian): the
// client's request and the shell's reply built from it.
#pragma once

#include <cstdint>

struct VantrellRecord {
    uint32_t type;
    uint32_t reserved;
    uint32_t value;
    uint32_t values[4];
    uint8_t bytes[2];
    uint8_t padding[2];
};
static_assert(sizeof(VantrellRecord) == 32);

// The reply to request (type 0 → 2, 1 → 3): value and the two bytes copied; the four values copied for
// a type-0 request only, a type-1 reply keeping those of the previous reply. False for another type.
bool BuildVantrellReply(const VantrellRecord& request, VantrellRecord* reply);
