// One station of the radio's files: 84 bytes, little-endian, fields back to back. The favourites, the
// found stations of each region, the quick favourites and the names learnt from RDS all store it.
#pragma once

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
