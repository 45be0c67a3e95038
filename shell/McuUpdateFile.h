// The check of an MCU firmware file against the CRC-32 its checksum file names.
#pragma once

#include "windows.h"

// 1 only when the checksum file holds "CRC32: " followed by the update file's CRC-32 as eight
// upper-case hexadecimal digits.
BOOL CheckMCUUpdateFile(LPCWSTR pszUpdateFile, LPCWSTR pszChecksumFile);
