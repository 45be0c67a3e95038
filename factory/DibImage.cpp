/*
 * Checks a bitmap file and turns its pixels into a tightly packed picture of four bytes a pixel.
 * Read must succeed first: it validates the headers and the position of the rows, then keeps a
 * copy of the file. A conversion works from that copy and relies on those checks, so it does no
 * bounds tests of its own.
 */
#include "DibImage.h"

#include <cstring>
#include <limits>

namespace {

// Copies the bytes because header fields may be unaligned, such as the DWORD at offset 10. The
// caller must have checked the length.
template <typename T> T At(std::span<const BYTE> bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

} // namespace

void CDibImage::Clear() {
    *this = CDibImage();
}

BOOL CDibImage::Read(std::span<const BYTE> file) {
    Clear();
    // Zeroes the dimensions again, since a refusal can come after they were read.
    auto refuse = [this](DibRefusal why) {
        m_refusal = why;
        m_width = m_height = 0;
        m_bitCount = 0;
        return FALSE;
    };
    // A file of 0 or 1 bytes is too short to show a signature and is reported as Short.
    if (file.size() < kFileHeaderBytes + kInfoHeaderBytes)
        return refuse(file.size() >= 2 && At<WORD>(file, 0) != 0x4D42 ? DibRefusal::NotBitmap
                                                                      : DibRefusal::Short);
    if (At<WORD>(file, 0) != 0x4D42)
        return refuse(DibRefusal::NotBitmap);
    const DWORD infoBytes = At<DWORD>(file, kFileHeaderBytes);
    if (infoBytes < kInfoHeaderBytes || infoBytes > file.size() - kFileHeaderBytes)
        return refuse(DibRefusal::BadInfoHeader);
    m_width = At<LONG>(file, kFileHeaderBytes + 4);
    m_height = At<LONG>(file, kFileHeaderBytes + 8);
    m_bitCount = At<WORD>(file, kFileHeaderBytes + 14);
    const DWORD compression = At<DWORD>(file, kFileHeaderBytes + 16);
    m_pixelOffset = At<DWORD>(file, 10);
    // The smallest LONG is refused because it has no positive counterpart to use as a row count.
    if (m_width <= 0 || m_height == 0 || m_height == std::numeric_limits<LONG>::min())
        return refuse(DibRefusal::BadSize);
    if (compression != 0)
        return refuse(DibRefusal::Compressed);
    if (m_bitCount != 24 && m_bitCount != 32)
        return refuse(DibRefusal::BitCount);
    // The rows start where the file header says, after both headers and any palette.
    const uint64_t stride = (static_cast<uint64_t>(m_width) * m_bitCount + 31) / 32 * 4;
    // Rows are padded to four bytes: width 3 at 24 bits is 72 bits, so the stride is 12. The
    // 64-bit product cannot wrap for any LONG width and height.
    const uint64_t rowBytes = stride * Rows();
    // The offset is compared with the file size before the subtraction, which would otherwise
    // wrap.
    if (m_pixelOffset < kFileHeaderBytes + infoBytes || m_pixelOffset > file.size() ||
        rowBytes > file.size() - m_pixelOffset)
        return refuse(DibRefusal::PixelsOutside);
    m_stride = static_cast<DWORD>(stride);
    m_file.assign(file.begin(), file.end());
    m_refusal = DibRefusal::None;
    return TRUE;
}

BOOL CDibImage::Convert24BottomUp() {
    return Convert(24, true);
}

BOOL CDibImage::Convert24TopDown() {
    return Convert(24, false);
}

BOOL CDibImage::Convert32BottomUp() {
    return Convert(32, true);
}

BOOL CDibImage::Convert(WORD bitCount, bool bottomUp) {
    // The image must match both the depth and the row order asked for; a positive height means
    // bottom-up.
    if (m_refusal != DibRefusal::None || m_bitCount != bitCount || (m_height > 0) != bottomUp)
        return FALSE;
    const DWORD rows = Rows(), width = static_cast<DWORD>(m_width), source = bitCount / 8;
    m_raw.assign(static_cast<size_t>(width) * rows * 4, 0);
    BYTE* out = m_raw.data();
    for (DWORD row = 0; row < rows; ++row) {
        // Bottom-up files store the last row first: with 3 rows, output row 0 comes from stored
        // row 2.
        const DWORD stored = bottomUp ? rows - 1 - row : row;
        const BYTE* in = m_file.data() + m_pixelOffset + static_cast<size_t>(stored) * m_stride;
        for (DWORD x = 0; x < width; ++x, in += source, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = source == 4 ? in[3] : 0;
        }
    }
    return TRUE;
}
