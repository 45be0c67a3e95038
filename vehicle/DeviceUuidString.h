// The unit's identity as the update process names it: eight groups of four hexadecimal digits.
#pragma once

#include "windows.h"

constexpr DWORD kDeviceUuidSize = 16;
constexpr size_t kDeviceUuidTextSize = 260;

// Built once from the OEM layer; empty until that query has succeeded. Lives for the process.
const char* GetDeviceUuidString();

// The 16 bytes as four little-endian words, each printed high half then low half:
// "%04X-%04X-%04X-%04X-%04X-%04X-%04X-%04X". out holds at least 40 characters.
void FormatDeviceUuid(const BYTE* id, char* out, size_t outSize);
