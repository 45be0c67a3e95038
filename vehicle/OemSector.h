// The unit's 254-byte OEM configuration sector as the driver "OPD1:" exchanges it whole
// (multi-byte values little-endian, unaligned).
#pragma once

#include <cstddef>

#include "windows.h"

#pragma pack(push, 1)

struct OemImageInfo {
    DWORD Infor;
    DWORD dwSector;
    DWORD dwLength;
};

struct OemSector {
    char VersionID[32]; // 8-bit text, not always terminated
    BYTE UpdateOEMSector;
    BYTE UpdateEboot;
    BYTE UpdateNK;
    BYTE UpdateLogo;
    BYTE EraseFlsah;
    BYTE UpdateType;
    BYTE VersionType;
    BYTE TraceType;
    BYTE TouchType;
    BYTE GPSType;
    BYTE PowerStatus; // power state before ignition-off
    BYTE RVChannel;   // rear-view camera channel
    BYTE LCDGamma;
    BYTE ColorSignal; // rear-view colour system
    OemImageInfo SGEbootInfo;
    OemImageInfo SGLogoInfo;
    OemImageInfo SGImageInfo;
    BYTE UpdateUI;
    BYTE sFunctionOption_t; // bit 0 MouseCursor, bit 1 TouchAdapter, bit 2 DynamicLogo
    BYTE Backlight;
    BYTE Reserved[169]; // not ours: every write keeps what the driver holds
};

#pragma pack(pop)

static_assert(sizeof(OemSector) == 254);
static_assert(offsetof(OemSector, PowerStatus) == 42);
static_assert(offsetof(OemSector, ColorSignal) == 45);
static_assert(offsetof(OemSector, SGEbootInfo) == 46);
static_assert(offsetof(OemSector, UpdateUI) == 82);
static_assert(offsetof(OemSector, Backlight) == 84);
