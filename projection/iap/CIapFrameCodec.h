// The accessory protocol's frames: FF 55, length (one byte up to 252, else 00 hi lo), lingo, command id
// (two bytes in the Extended Interface lingo), the transaction id while ids are on, payload, checksum.
#pragma once

#include <vector>

#include "projection/iap/CIapPacket.h"

class CIapFrameCodec {
public:
    static constexpr BYTE kSync = 0x55;
    static constexpr WORD kLongLengthFrom = 253;

    // The whole frame of the packet, ready for one write.
    static std::vector<BYTE> Encode(const CIapPacket& packet, bool transactionIds);
    // The two's complement of the 8-bit sum of the bytes.
    static BYTE Checksum(const BYTE* bytes, size_t count, BYTE seed = 0);
    // Takes the transaction id out of a received body and returns it (0 when there is none). An ACK of
    // the General lingo that carries no id (4 or 8 bytes) turns ids off first.
    static WORD StripTransactionId(std::vector<BYTE>& body, bool& transactionIds);
};
