// One station of the radio's files: 84 bytes, little-endian, fields back to back. The favourites, the
// found stations of each region, the quick favourites and the names learnt from RDS all store it.
#pragma once

#include <cstddef>

#include "windows.h"

struct RadioStationRecord {
    DWORD dwSize;     // always 84; a record with another size is skipped when read
    DWORD dwBand;     // 0 FM, 1 AM
    DWORD dwRegion;   // radio region the station belongs to
    WCHAR szName[32]; // ends in a 0 within its 32 characters; empty when unnamed
    DWORD dwFreq;     // Hz
    DWORD dwPI;       // RDS programme identification, else 0
};

constexpr DWORD kRadioStationRecordBytes = 84;
static_assert(sizeof(RadioStationRecord) == kRadioStationRecordBytes);

// The name cut to 31 characters and a 0, zeros after it; null empties it.
inline void SetStationName(WCHAR (&name)[32], const WCHAR* text) {
    size_t i = 0;
    for (; text && text[i] && i < 31; ++i)
        name[i] = text[i];
    for (; i < 32; ++i)
        name[i] = 0;
}
