/*
 * Decodes a narrow kind of TIFF held in memory into a new pixel buffer. Read checks the header,
 * ParseDirectory collects the tags it knows into a TiffLayout, and CheckLayout refuses what the
 * copy loop can't handle; only then is memory allocated and filled. ByteOrderView hides the file's
 * byte order, but its U16 and U32 don't check bounds, so a Has call or a size check has to come
 * before them.
 */
#include "TiffReader.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint16_t kTagImageWidth = 256;
constexpr uint16_t kTagImageLength = 257;
constexpr uint16_t kTagBitsPerSample = 258;
constexpr uint16_t kTagCompression = 259;
constexpr uint16_t kTagStripOffsets = 273;
constexpr uint16_t kTagSamplesPerPixel = 277;
constexpr uint16_t kTagPlanarConfiguration = 284;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

// Sizes of the field types 1 to 12.
constexpr uint32_t kTypeSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

class ByteOrderView {
public:
    ByteOrderView(const BYTE* p, size_t cb, bool bBigEndian) : m_p(p), m_cb(cb), m_bBig(bBigEndian) {}
    // Subtracting after the first test can't go below zero, and unlike at + count it can't
    // overflow: in a 100-byte file, at 96 allows a count of 4 but not 5.
    bool Has(uint64_t at, uint64_t count) const { return at <= m_cb && count <= m_cb - at; }
    // Bytes 01 00 give 256 in big-endian order and 1 in little-endian. The result is unsigned
    // because the shift by 16 in U32 could overflow a signed int.
    uint32_t U16(size_t at) const {
        return m_bBig ? (m_p[at] << 8) | m_p[at + 1] : m_p[at] | (m_p[at + 1] << 8);
    }
    uint32_t U32(size_t at) const {
        return m_bBig ? (U16(at) << 16) | U16(at + 2) : U16(at) | (U16(at + 2) << 16);
    }

private:
    const BYTE* m_p;
    size_t m_cb;
    bool m_bBig;
};

// The defaults decide what a missing tag means: zero width, height, samples or strips is refused
// by CheckLayout, while bits, compression and planar start at values it accepts.
struct TiffLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t samples = 0;
    uint32_t stripOffset = 0;
    uint32_t strips = 0;
    uint32_t bits = 8;
    uint32_t compression = 1;
    uint32_t planar = 1;
};

void Fail(const std::string& name, const char* why) {
    NKDbgPrintfW(u"ERROR: TIFF %s, %s\n", velmora::Utf8ToUtf16(name).c_str(),
                 velmora::Utf8ToUtf16(why).c_str());
}

// The entry's first value when it is held in the entry (SHORT or LONG); otherwise false.
bool HeldValue(const ByteOrderView& v, size_t entry, uint32_t* value) {
    uint32_t type = v.U16(entry + 2);
    uint32_t count = v.U32(entry + 4);
    if (type != kTypeShort && type != kTypeLong)
        return false;
    // The product is 64-bit because 0x80000000 SHORTs would wrap to 0 and pass. Two SHORTs fill
    // the four bytes exactly; two LONGs don't fit.
    if (count == 0 || static_cast<uint64_t>(count) * kTypeSizes[type] > 4)
        return false;
    *value = type == kTypeShort ? v.U16(entry + 8) : v.U32(entry + 8);
    return true;
}

// Every sample's bit count, held in the entry or at its offset.
bool AllEightBits(const ByteOrderView& v, size_t entry) {
    uint32_t type = v.U16(entry + 2);
    uint32_t count = v.U32(entry + 4);
    if (type != kTypeShort || count == 0 || count > 8)
        return false;
    // One or two counts fit in the entry; 3 or 4 take 6 or 8 bytes, so the entry then holds their
    // offset, which may point anywhere until Has checks it.
    size_t at = count <= 2 ? entry + 8 : v.U32(entry + 8);
    if (!v.Has(at, uint64_t{count} * 2))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (v.U16(at + 2 * i) != 8)
            return false;
    }
    return true;
}

bool ParseDirectory(const ByteOrderView& v, TiffLayout* t, const char** why) {
    uint32_t ifd = v.U32(4);
    // The first test must pass before U16(ifd) may read the entry count. The second covers all the
    // 12-byte entries, so the loop can read their fields without further checks.
    if (!v.Has(ifd, 2) || !v.Has(ifd + 2, uint64_t{v.U16(ifd)} * 12)) {
        *why = "image directory outside the file";
        return false;
    }
    uint32_t entries = v.U16(ifd);
    for (uint32_t i = 0; i < entries; ++i) {
        size_t entry = ifd + 2 + 12 * static_cast<size_t>(i);
        uint32_t tag = v.U16(entry);
        uint32_t value = 0;
        bool held = HeldValue(v, entry, &value);
        if (tag == kTagImageWidth && held)
            t->width = value;
        else if (tag == kTagImageLength && held)
            t->height = value;
        else if (tag == kTagSamplesPerPixel && held)
            t->samples = value;
        else if (tag == kTagCompression && held)
            t->compression = value;
        else if (tag == kTagPlanarConfiguration && held)
            t->planar = value;
        else if (tag == kTagBitsPerSample)
            t->bits = AllEightBits(v, entry) ? 8 : 0;
        else if (tag == kTagStripOffsets) {
            // The count is kept even when the offsets lie elsewhere, so CheckLayout can refuse a
            // picture in several strips.
            t->strips = v.U32(entry + 4);
            if (held)
                t->stripOffset = value;
        }
    }
    return true;
}

bool CheckLayout(const ByteOrderView& v, const TiffLayout& t, const char** why) {
    if (t.compression != 1 || t.planar != 1 || t.bits != 8) {
        *why = "only uncompressed, interleaved 8-bit samples are supported";
        return false;
    }
    if (t.samples != 3 && t.samples != 4) {
        *why = "only 3 or 4 samples per pixel are supported";
        return false;
    }
    if (t.strips != 1) {
        *why = "only pictures in one strip are supported";
        return false;
    }
    // Limiting the sides first keeps the buffer at 2048 x 2048 x 4 = 16,777,216 bytes at most.
    if (t.width == 0 || t.height == 0 || t.width > CTiffReader::kMaxSide ||
        t.height > CTiffReader::kMaxSide) {
        *why = "size out of range";
        return false;
    }
    if (!v.Has(t.stripOffset, uint64_t{t.width} * t.height * t.samples)) {
        *why = "pixels outside the file";
        return false;
    }
    return true;
}

} // namespace

// After a failure *ppPixels is null, and pSize and pBytesPerPixel are left as they were.
BOOL CTiffReader::Read(const BYTE* pData, size_t cbData, const std::string& strName, BYTE** ppPixels,
                       SIZE* pSize, int* pBytesPerPixel) {
    *ppPixels = nullptr;
    // Eight bytes cover the mark, the number 42 and the directory offset, which are read without a
    // Has call.
    if (!pData || cbData < 8 ||
        !((pData[0] == 'I' && pData[1] == 'I') || (pData[0] == 'M' && pData[1] == 'M'))) {
        Fail(strName, "no byte-order mark");
        return FALSE;
    }
    ByteOrderView v(pData, cbData, pData[0] == 'M');
    TiffLayout t;
    const char* why = "";
    if (v.U16(2) != 42) {
        Fail(strName, "not a TIFF file");
        return FALSE;
    }
    if (!ParseDirectory(v, &t, &why) || !CheckLayout(v, t, &why)) {
        Fail(strName, why);
        return FALSE;
    }
    size_t cbRow = static_cast<size_t>(t.width) * t.samples;
    BYTE* pPixels = new BYTE[cbRow * t.height];
    // The first stored row is the top one; ours are stored bottom row first.
    for (size_t y = 0; y < t.height; ++y)
        std::memcpy(pPixels + cbRow * (t.height - 1 - y), pData + t.stripOffset + cbRow * y, cbRow);
    *ppPixels = pPixels;
    pSize->cx = static_cast<LONG>(t.width);
    pSize->cy = static_cast<LONG>(t.height);
    *pBytesPerPixel = static_cast<int>(t.samples);
    return TRUE;
}
