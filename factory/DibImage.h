// A Windows bitmap as the logo update reads it: the file's bytes in, checked whole, and its pixels out
// as the boot logo's raw picture (rows top to bottom, blue, green, red and a fourth byte a pixel).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "windows.h"

enum class DibRefusal {
    None,
    Empty,         // nothing read yet
    Short,         // shorter than its two headers
    NotBitmap,     // not "BM"
    BadInfoHeader, // an info header under 40 bytes or past the file's end
    BadSize,       // a width or height of 0 or below the smallest negative
    Compressed,    // any compression
    BitCount,      // neither 24 nor 32 bits a pixel
    PixelsOutside, // the rows do not lie inside the file after both headers
};

class CDibImage {
public:
    static constexpr size_t kFileHeaderBytes = 14;
    static constexpr size_t kInfoHeaderBytes = 40;

    // Takes a copy of the file; 0 with the refusal set when it is no bitmap this reader converts.
    BOOL Read(std::span<const BYTE> file);
    void Clear();

    DibRefusal GetRefusal() const { return m_refusal; }
    // As stored: a negative height means top-down rows. 0 for an empty image.
    LONG GetWidth() const { return m_width; }
    LONG GetHeight() const { return m_height; }
    WORD GetBitCount() const { return m_bitCount; }
    // The stored rows, padding included.
    DWORD GetPixelBytes() const { return m_refusal == DibRefusal::None ? m_stride * Rows() : 0; }

    // Each fills the raw picture from an image of its kind and returns 0 for any other.
    BOOL Convert24BottomUp();
    BOOL Convert24TopDown();
    BOOL Convert32BottomUp();
    const BYTE* GetNewPixels() const { return m_raw.data(); }
    // Width × rows × 4; 0 before a conversion.
    DWORD GetNewPixelBytes() const { return static_cast<DWORD>(m_raw.size()); }

private:
    DWORD Rows() const {
        return static_cast<DWORD>(m_height < 0 ? -static_cast<int64_t>(m_height) : m_height);
    }
    BOOL Convert(WORD bitCount, bool bottomUp);

    std::vector<BYTE> m_file;
    std::vector<BYTE> m_raw;
    DibRefusal m_refusal = DibRefusal::Empty;
    LONG m_width = 0;
    LONG m_height = 0;
    WORD m_bitCount = 0;
    DWORD m_pixelOffset = 0;
    DWORD m_stride = 0;
};
