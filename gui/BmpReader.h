// The program's own reader of BMP files and bitmap resources: 16, 24 and 32 bits per pixel,
// bottom-up or top-down, rows padded to four bytes. Every size is checked against the data.
#pragma once

#include <string>

#include "windows.h"

class CBmpReader {
public:
    // Sides above this are refused, as the imaging component refuses them.
    static constexpr int kMaxSide = 2048;

    // A complete BMP file image. On success *ppPixels (new[], the caller deletes it) holds the rows
    // bottom row first without padding: 32-bit as R, G, B, A; 24-bit as R, G, B; 16-bit as 5-6-5
    // (code 1) or 5-5-5-1 (code 2). Failures are logged with strName.
    static BOOL Read(const BYTE* pData, size_t cbData, const std::string& strName, BYTE** ppPixels,
                     SIZE* pSize, int* pBytesPerPixel, int* pPixelFormat);
};
