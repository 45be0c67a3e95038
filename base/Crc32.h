// The reflected CRC-32 (polynomial 0xEDB88320) that the MCU update files carry.
#pragma once

#include <cstddef>

#include "windows.h"

// Chains: CalcCRC32(CalcCRC32(0, a), b) is the CRC of a followed by b.
DWORD CalcCRC32(DWORD crc, const void* data, size_t length);
