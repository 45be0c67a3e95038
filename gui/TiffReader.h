// The program's own TIFF reader: uncompressed, 8 bits a sample, 3 or 4 samples (RGB or RGBA), one
// strip, little or big endian, as the built-in frame pictures are. Every offset is checked.
#pragma once

#include <string>

#include "windows.h"

class CTiffReader {
public:
    static constexpr int kMaxSide = 2048;

    // On success *ppPixels (new[], the caller deletes it) holds width x height x samples bytes, bottom
    // row first. Failures are logged with strName.
    static BOOL Read(const BYTE* pData, size_t cbData, const std::string& strName, BYTE** ppPixels,
                     SIZE* pSize, int* pBytesPerPixel);
};
