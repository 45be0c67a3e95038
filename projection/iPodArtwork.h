// The iPod's artwork record as the player hands it over: a packed 17-byte header (least significant byte
// first: pixel format, width, height, top-left x and y, bottom-right x and y, row size of 4 bytes), then
// row size x height pixel bytes, top row first. Read into the top-left part the cover texture takes,
// rows packed and bottom row first, as the textures hold their pictures.
#pragma once

#include <cstddef>
#include <vector>

#include "windows.h"

class CiPodArtwork {
public:
    static constexpr size_t kHeaderSize = 17;
    static constexpr int kMaxSide = 512;
    // The largest record the player keeps (1024 x 1024 at 4 bytes a pixel).
    static constexpr size_t kMaxPixelBytes = 4 * 1024 * 1024;

    int width = 0;  // as loaded, at most kMaxSide and the room given
    int height = 0; // likewise
    int bytesPerPixel = 0;
    std::vector<BYTE> pixels; // width x height x bytesPerPixel, bottom row first

    // The pixel bytes a record's header announces (row size x height), 0 for no header.
    static size_t PixelBytesOf(const BYTE* record);
    // FALSE (and the picture left empty) for a record that does not hold its rows: no pixels, a width
    // or height of 0, a row size too small for its width at 2 to 4 bytes a pixel, fewer than size bytes.
    // At most room x room pixels of it are taken (and never more than kMaxSide).
    BOOL Read(const BYTE* record, size_t size, int roomWidth = kMaxSide, int roomHeight = kMaxSide);
};
