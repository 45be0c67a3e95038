// The check of an MCU firmware file against the CRC-32 its checksum file names.
#pragma once

#include <cstddef>

#include "windows.h"

// 1 only when the checksum file holds "CRC32: " followed by the update file's CRC-32 as eight
// upper-case hexadecimal digits.
BOOL CheckMCUUpdateFile(LPCWSTR pszUpdateFile, LPCWSTR pszChecksumFile);
// The same check of bytes already read: what is sent is then what was checked.
BOOL McuUpdateBytesMatch(const void* pData, size_t size, LPCWSTR pszChecksumFile);
