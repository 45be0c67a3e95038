/*
 * Turns an artwork record into tightly packed, bottom-up pixels. PixelBytesOf tells how much data
 * the header announces; Read checks that against the size given, clips the picture to the room and
 * flips its rows. The fields are filled only after the last check, so a refused record leaves the
 * object empty.
 */
#include "iPodArtwork.h"

#include <algorithm>
#include <cstring>

namespace {

DWORD Le(const BYTE* p, int bytes) {
    DWORD v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

size_t CiPodArtwork::PixelBytesOf(const BYTE* record) {
    if (!record)
        return 0;
    return static_cast<size_t>(Le(record + 13, 4)) * Le(record + 3, 2);
}

BOOL CiPodArtwork::Read(const BYTE* record, size_t size, int roomWidth, int roomHeight) {
    *this = CiPodArtwork();
    if (!record || size < kHeaderSize)
        return FALSE;
    const DWORD w = Le(record + 1, 2);
    const DWORD h = Le(record + 3, 2);
    const DWORD rowSize = Le(record + 13, 4);
    const size_t pixelBytes = static_cast<size_t>(rowSize) * h;
    if (!w || !h || !rowSize || pixelBytes > kMaxPixelBytes || pixelBytes > size - kHeaderSize)
        return FALSE;
    // Rows may be padded: width 127 with row size 256 gives 2. Width 100 with row size 100 is
    // raised to 2, then refused below because 200 exceeds the row.
    const DWORD bpp = std::max<DWORD>(2, rowSize / w);
    if (bpp > 4 || static_cast<size_t>(w) * bpp > rowSize || roomWidth < 1 || roomHeight < 1)
        return FALSE;
    width = static_cast<int>(std::min<DWORD>(w, static_cast<DWORD>(std::min(roomWidth, kMaxSide))));
    height = static_cast<int>(std::min<DWORD>(h, static_cast<DWORD>(std::min(roomHeight, kMaxSide))));
    bytesPerPixel = static_cast<int>(bpp);
    const size_t row = static_cast<size_t>(width) * bpp;
    pixels.resize(row * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + row * (height - 1 - y),
                    record + kHeaderSize + static_cast<size_t>(rowSize) * y, row);
    return TRUE;
}
