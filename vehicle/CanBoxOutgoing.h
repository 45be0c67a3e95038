// The messages the shell sends the CAN box, without start and check bytes (type, n, data), as the CAN
// sender queues them, and the answers F8 7D 01 a c written straight to the MCU.
#pragma once

#include <vector>

#include "windows.h"

class CCanBoxOutgoing {
public:
    static constexpr BYTE kAccepted = 0xFF;
    static constexpr BYTE kBadCheck = 0xF0;
    static constexpr BYTE kRequest = 0x90;

    static std::vector<BYTE> DrivingRequest() { return {kRequest, 2, 0x41, 0x02}; }
    static std::vector<BYTE> ClimateRequest() { return {kRequest, 1, 0x21}; }
    static std::vector<BYTE> SourceInfo(BYTE code, BYTE info) { return {0xC0, 2, code, info}; }
    static std::vector<BYTE> RadioInfo(BYTE band, WORD frequency, BYTE preset);
    // The first value's four bytes and the second's upper two, most significant first.
    static std::vector<BYTE> MediaInfo(DWORD first, DWORD second);
    static std::vector<BYTE> VolumeInfo(BYTE volumeByte) { return {0xC4, 1, volumeByte}; }
    static BYTE VolumeByte(DWORD volume, BOOL bMute) {
        return static_cast<BYTE>((bMute ? 0x80 : 0) + (volume & 0x7F));
    }
    // F8 7D 01 a (1 + a).
    static std::vector<BYTE> Answer(BYTE a) { return {0xF8, 0x7D, 0x01, a, static_cast<BYTE>(1 + a)}; }
};
