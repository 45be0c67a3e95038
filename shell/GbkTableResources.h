// The GBK character table the build makes from the host's GBK converter.
#pragma once

#include "windows.h"

// Resource ids of the two sides: UTF-16LE with a byte-order mark, and two-byte GBK codes.
constexpr int kGbkUnicodeSideId = 200;
constexpr int kGbkCodeSideId = 201;

// Bytes of one side, or null for another id.
const BYTE* GbkTableResource(int id, DWORD* size);
