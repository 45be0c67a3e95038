// The zones of the registry's "Time Zones" tree (HKEY_LOCAL_MACHINE), one subkey a zone with its
// "Display" text, its "Std" and "Dlt" names and its "TZI" record.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

class CTimeZoneKeys {
public:
    static constexpr int kMaxListed = 150;
    // Bias, StandardBias, DaylightBias, StandardDate, DaylightDate.
    static constexpr DWORD kTziSize = 44;

    // The "Display" texts of the first kMaxListed subkeys in enumeration order; a key without one
    // is left out. Empty when the tree cannot be opened.
    static std::vector<std::u16string> ListedDisplays();
    // The "Display" text of the first key whose "Std" is standardName; empty when none has it.
    static std::u16string DisplayOfStandardName(const WCHAR* standardName);
    // The zone of the first key shown as display that has a well-formed "TZI"; FALSE when none.
    static BOOL ZoneOfDisplay(const std::u16string& display, TIME_ZONE_INFORMATION* pZone);
    // The record's biases and dates from a "TZI" value: only a value of exactly kTziSize bytes is
    // one, anything else counts as missing.
    static BOOL ReadTzi(const BYTE* data, DWORD size, TIME_ZONE_INFORMATION* pZone);
};
