// Readers of TIFF-style data in the byte order its header names.
#pragma once

#include "windows.h"

constexpr int kByteOrderIntel = 0x4949;    // "II": little-endian
constexpr int kByteOrderMotorola = 0x4D4D; // "MM": big-endian

// 0 for an order neither names (the 16-bit reader also takes 0 as little-endian). With advance
// set the cursor moves by the width read, whatever the order.
unsigned short ReadUInt16ByOrder(const BYTE** cursor, int byteOrder, BOOL advance);
unsigned int ReadUInt32ByOrder(const BYTE** cursor, int byteOrder, BOOL advance);
