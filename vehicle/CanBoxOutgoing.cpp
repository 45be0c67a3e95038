/*
 * Lays out messages as type, count of the data bytes that follow, then data; the count must match
 * the list.
 */
#include "CanBoxOutgoing.h"

// The frequency goes low byte first: 0x222E is sent as 2E 22.
std::vector<BYTE> CCanBoxOutgoing::RadioInfo(BYTE band, WORD frequency, BYTE preset) {
    return {0xC2, 4, band, LOBYTE(frequency), HIBYTE(frequency), preset};
}

std::vector<BYTE> CCanBoxOutgoing::MediaInfo(DWORD first, DWORD second) {
    return {0xC3,
            6,
            static_cast<BYTE>(first >> 24),
            static_cast<BYTE>(first >> 16),
            static_cast<BYTE>(first >> 8),
            static_cast<BYTE>(first),
            static_cast<BYTE>(second >> 24),
            static_cast<BYTE>(second >> 16)};
}
