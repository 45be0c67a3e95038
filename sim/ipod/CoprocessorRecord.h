// The simulated coprocessor's reading of an I2C transaction record (its own copy of the driver's layout:
// fourteen words, pointers pointer-sized). It takes the accessory stack's records (a read is an address
// phase then a data phase) and the projection library's (one record a transfer, word 11 saying read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "wintypes.h"

namespace velmora::sim {

struct CoprocessorRecordLayout {
    DWORD writeAddress;
    DWORD readAddress;
    const void* phaseA;
    DWORD phaseALength;
    const void* phaseB;
    DWORD phaseBLength;
    DWORD reserved[3];
    DWORD speed;
    DWORD reg;
    DWORD read;
    BYTE* data;
    DWORD length;
};

struct CoprocessorTransfer {
    enum Kind { kWrite, kRead, kAddressPhase } kind = kWrite;
    uint8_t reg = 0;
    BYTE* data = nullptr;
    DWORD length = 0;

    std::string Describe() const;
};

class CoprocessorRecord {
public:
    // The longest transfer the coprocessor takes (its largest register, the certificate).
    static constexpr DWORD kMaxLength = 4096;

    // Nothing for a record of another size, a register above 0xFF, a length over the limit or data
    // missing for a nonzero length.
    static std::optional<CoprocessorTransfer> Decode(const void* record, size_t size);
};

} // namespace velmora::sim
