// The OEM-sector driver "OPD1:" and the I/O controls it answers.
#pragma once

#include "windows.h"

constexpr DWORD IOCTL_OEMSECTOR_WRITE = 0x80002000;            // in: the whole 254-byte sector
constexpr DWORD IOCTL_OEMSECTOR_READ = 0x80002004;             // out: the whole 254-byte sector
constexpr DWORD IOCTL_OEMSECTOR_GET_OS_VERSION = 0x80002008;   // out: UTF-16 text, up to 520 bytes
constexpr DWORD IOCTL_OEMSECTOR_SET_POWER_STATUS = 0x8000202C; // in: one byte
constexpr DWORD IOCTL_OEMSECTOR_GET_UNIT_ID = 0x80002040;      // out: 16 bytes

// INVALID_HANDLE_VALUE when the driver is missing. Each user closes its own handle.
HANDLE OpenOemSectorDevice();
