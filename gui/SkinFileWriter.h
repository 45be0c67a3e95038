// Builds the bytes of a skin file from pictures held in memory (rows bottom first), for the skin
// tool and for tests.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

class CSkinFileWriter {
public:
    // FALSE for a name longer than the header holds.
    BOOL SetName(const std::u16string& name);
    // FALSE, adding nothing, for bytes per pixel other than 2, 3 or 4, a size that is not
    // positive or fewer pixel bytes than width x height x bytes per pixel.
    BOOL AddRecord(int id, int bytesPerPixel, int width, int height, const BYTE* pixels, size_t pixelBytes);
    // The whole file: header, then the records in the order they were added.
    std::vector<BYTE> GetBytes() const;

private:
    std::u16string m_strName;
    DWORD m_nCount = 0;
    std::vector<BYTE> m_records;
};
