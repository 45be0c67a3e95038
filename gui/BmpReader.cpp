/*
 * Turns a BMP image held in memory into tightly packed pixel rows. Read is the sole entry:
 * ParseHeader copies the fields out of the bytes, CheckLayout proves that the rows lie inside the
 * data, and only then does ConvertRow run over them, with no bounds checks of its own. That order
 * keeps the reads in range. A refusal comes back as a reason text that Fail logs, and no pixel
 * buffer is allocated before the checks have passed.
 */
#include "BmpReader.h"

#include <cstdint>
#include <cstring>

#include "ImageBufferGL.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

uint32_t U16(const BYTE* p) {
    return p[0] | (p[1] << 8);
}
uint32_t U32(const BYTE* p) {
    return U16(p) | (U16(p + 2) << 16);
}

// Width and height have 64 bits so that even a height of -2147483648 can be negated. The masks
// stand in the order red, green, blue, alpha; zero means the channel is absent.
struct BmpHeader {
    uint32_t pixelOffset;
    uint32_t headerSize;
    int64_t width;
    int64_t height;
    uint32_t bits;
    uint32_t compression;
    uint32_t masks[4];
};

void Fail(const std::string& name, const char* why) {
    NKDbgPrintfW(u"ERROR: BMP %s, %s\n", velmora::Utf8ToUtf16(name).c_str(),
                 velmora::Utf8ToUtf16(why).c_str());
}

bool ParseHeader(const BYTE* p, size_t cb, BmpHeader* h, const char** why) {
    if (cb < kFileHeaderSize + 40 || p[0] != 'B' || p[1] != 'M') {
        *why = "not a bitmap file";
        return false;
    }
    h->pixelOffset = U32(p + 10);
    h->headerSize = U32(p + 14);
    const BYTE* info = p + kFileHeaderSize;
    h->width = static_cast<int32_t>(U32(info + 4));
    // The cast to int32_t restores the sign: a stored 0xFFFFFFF0 becomes -16, a top-down bitmap of
    // 16 rows.
    h->height = static_cast<int32_t>(U32(info + 8));
    h->bits = U16(info + 14);
    h->compression = U32(info + 16);
    std::memset(h->masks, 0, sizeof(h->masks));
    if (h->headerSize < 40 || h->headerSize > 124 || cb < kFileHeaderSize + h->headerSize) {
        *why = "unknown information header";
        return false;
    }
    if (h->compression == kBiBitfields) {
        // After a 40-byte header, or inside a larger one: at the same place either way.
        if (cb < kFileHeaderSize + 40 + 12) {
            *why = "bit-field masks outside the file";
            return false;
        }
        for (int i = 0; i < 3; ++i)
            h->masks[i] = U32(info + 40 + 4 * i);
        // The alpha mask ends at byte 56 of the header, so a shorter header has none; the mask
        // then stays zero and Channel answers 255.
        if (h->headerSize >= 56)
            h->masks[3] = U32(info + 52);
    } else if (h->compression != kBiRgb) {
        *why = "compressed bitmaps are not supported";
        return false;
    }
    return true;
}

bool CheckLayout(const BmpHeader& h, size_t cb, const char** why) {
    if (h.bits != 16 && h.bits != 24 && h.bits != 32) {
        *why = "only 16, 24 and 32 bits per pixel are supported";
        return false;
    }
    if (h.width <= 0 || h.height == 0 || h.width > CBmpReader::kMaxSide || h.height > CBmpReader::kMaxSide ||
        h.height < -CBmpReader::kMaxSide) {
        *why = "size out of range";
        return false;
    }
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits make 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes hold 9 bytes of pixels.
    uint64_t stride = (static_cast<uint64_t>(h.width) * h.bits + 31) / 32 * 4;
    uint64_t rows = static_cast<uint64_t>(h.height < 0 ? -h.height : h.height);
    // The offset is compared with cb before it is subtracted, since the unsigned difference would
    // wrap otherwise.
    if (h.pixelOffset < kFileHeaderSize + 40 || h.pixelOffset > cb || stride * rows > cb - h.pixelOffset) {
        *why = "pixel rows outside the file";
        return false;
    }
    return true;
}

// The pixel-format code of 16-bit pixels: 5-6-5 kept, 5-5-5 made 5-5-5-1; 0 for other masks.
int Code16(const BmpHeader& h) {
    if (h.compression == kBiRgb)
        return CImageBufferGL::kFormatRGBA5551;
    if (h.masks[0] == 0xF800 && h.masks[1] == 0x07E0 && h.masks[2] == 0x001F)
        return CImageBufferGL::kFormatRGB565;
    if (h.masks[0] == 0x7C00 && h.masks[1] == 0x03E0 && h.masks[2] == 0x001F)
        return CImageBufferGL::kFormatRGBA5551;
    return 0;
}

// One channel of a 32-bit pixel under its mask, scaled to 8 bits.
BYTE Channel(uint32_t pixel, uint32_t mask, BYTE absent) {
    if (mask == 0)
        return absent;
    int shift = 0;
    // A zero mask must have returned by now, as this loop needs a set bit to stop. With mask
    // 0x3FF00000 the shift is 20 and max is 1023, so a value of 512 gives 512 * 255 / 1023 = 127.
    while (!((mask >> shift) & 1))
        ++shift;
    uint64_t max = mask >> shift;
    return static_cast<BYTE>(((pixel & mask) >> shift) * uint64_t{255} / max);
}

void ConvertRow(const BYTE* in, const BmpHeader& h, int code, BYTE* out) {
    for (int64_t x = 0; x < h.width; ++x) {
        if (h.bits == 16) {
            // Pure red in 5-5-5, 0x7C00, becomes 0xF801; 5-6-5 passes unchanged. Both are stored
            // low byte first.
            uint32_t v = U16(in + 2 * x);
            // The file's X1R5G5B5 becomes R5G5B5A1, opaque.
            if (code == CImageBufferGL::kFormatRGBA5551)
                v = ((v & 0x7FFF) << 1) | 1;
            out[2 * x] = static_cast<BYTE>(v);
            out[2 * x + 1] = static_cast<BYTE>(v >> 8);
        } else if (h.bits == 24) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        } else {
            uint32_t v = U32(in + 4 * x);
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] = Channel(v, h.masks[c], 255);
        }
    }
}

} // namespace

// On failure *ppPixels is null and the other outputs are untouched.
BOOL CBmpReader::Read(const BYTE* pData, size_t cbData, const std::string& strName, BYTE** ppPixels,
                      SIZE* pSize, int* pBytesPerPixel, int* pPixelFormat) {
    *ppPixels = nullptr;
    BmpHeader h = {};
    const char* why = "no data";
    if (!pData || !ParseHeader(pData, cbData, &h, &why) || !CheckLayout(h, cbData, &why)) {
        Fail(strName, why);
        return FALSE;
    }
    // Without masks a 32-bit pixel is stored as blue, green, red and an unused byte. The alpha
    // mask stays zero, so these pictures come out opaque.
    if (h.bits == 32 && h.compression == kBiRgb) {
        h.masks[0] = 0x00FF0000;
        h.masks[1] = 0x0000FF00;
        h.masks[2] = 0x000000FF;
    }
    int code = h.bits == 16   ? Code16(h)
               : h.bits == 24 ? CImageBufferGL::kFormatRGB888
                              : CImageBufferGL::kFormatRGBA8888;
    if (code == 0 || (h.bits == 32 && (h.masks[0] | h.masks[1] | h.masks[2]) == 0)) {
        Fail(strName, "bit-field masks not supported");
        return FALSE;
    }
    int nBytesPerPixel = static_cast<int>(h.bits / 8);
    size_t rows = static_cast<size_t>(h.height < 0 ? -h.height : h.height);
    size_t stride = (static_cast<size_t>(h.width) * h.bits + 31) / 32 * 4;
    size_t cbRow = static_cast<size_t>(h.width) * nBytesPerPixel;
    BYTE* pPixels = new BYTE[cbRow * rows];
    // For a top-down file of 3 rows, output row 0 comes from file row 2.
    for (size_t y = 0; y < rows; ++y) {
        // A top-down file's first row is the top one; ours are stored bottom row first.
        size_t fileRow = h.height < 0 ? rows - 1 - y : y;
        ConvertRow(pData + h.pixelOffset + stride * fileRow, h, code, pPixels + cbRow * y);
    }
    *ppPixels = pPixels;
    pSize->cx = static_cast<LONG>(h.width);
    pSize->cy = static_cast<LONG>(rows);
    *pBytesPerPixel = nBytesPerPixel;
    *pPixelFormat = code;
    return TRUE;
}
