// The DAB module's parameter frames and their link framing, as bytes. Pure: no I/O.
// A frame: sequence number (2), packet type (1: 4 data, 6 one byte, 0 id only), 1, parameter id (4),
// then for type 4 the data length (2) and the data, for type 6 the value (1), and the end byte 0xEF;
// big-endian. On the link a frame is SLIP-framed (0xC0 ... 0xC0, 0xC0 as DB DC, 0xDB as DB DD) and
// followed by its sequence number in two plain bytes.
#pragma once

#include <vector>

#include "windows.h"

class CDabFrame {
public:
    enum PacketType : BYTE { kIdOnly = 0, kData = 4, kByte = 6 };
    static constexpr BYTE kEnd = 0xEF;

    static std::vector<BYTE> Parameter(WORD wSeq, PacketType type, DWORD dwParamId,
                                       const std::vector<BYTE>& data);
    static std::vector<BYTE> Slip(const std::vector<BYTE>& frame, WORD wSeq);
};
