/*
 * Moves raw pixels between memory and picture files. Loading decodes into a temporary vector, and
 * the buffer takes a copy only after every step has succeeded, so a failure leaves the old pixels
 * in place. Saving picks a file layout from the pixel size and format code, writes the header,
 * then converts and writes one row at a time. Rows lie bottom first both in memory and in the
 * file, so saving never flips them. The size fields can be changed apart from the pixels, which is
 * why saving checks them against the allocated size.
 */
#include "ImageBufferGL.h"

#include "ImageDecoderGL.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The "BM" mark (2), file size (4), reserved (4) and pixel offset (4) make 14 bytes.
constexpr DWORD kFileHeaderSize = 14;
// Two zero bytes follow the pixels; the file size counts them.
constexpr DWORD kBmpTrailerSize = 2;
constexpr DWORD kBiRgb = 0;
constexpr DWORD kBiBitfields = 3;

// How a buffer's pixels go into the file: the information header size, compression, the masks of
// red, green, blue and alpha, and whether R, G, B bytes become the file's B, G, R.
struct BmpLayout {
    // 40 is the plain header; 56 adds the four masks, 4 bytes each.
    DWORD infoSize;
    DWORD compression;
    DWORD masks[4];
    bool swapRedBlue;
};

// The default case serves 4 bytes per pixel; SaveAsBmp refuses sizes outside 2 to 4 before it
// calls this.
BmpLayout LayoutFor(int nBytesPerPixel, int idPixelFormat) {
    switch (nBytesPerPixel) {
    case 2:
        // Five bits each for red, green and blue from the top down, alpha in the lowest bit. Any
        // other format code with 2 bytes per pixel is written as 5-6-5.
        if (idPixelFormat == CImageBufferGL::kFormatRGBA5551)
            return {56, kBiBitfields, {0xF800, 0x07C0, 0x003E, 0x0001}, false};
        return {56, kBiBitfields, {0xF800, 0x07E0, 0x001F, 0}, false};
    case 3:
        // Without masks a 24-bit bitmap has a fixed byte order of B, G, R, so the swap is required
        // here.
        return {40, kBiRgb, {0, 0, 0, 0}, true};
    default:
        // The masks fit the pixel after the swap: bytes B, G, R, A read as a little-endian value
        // give 0xAARRGGBB.
        return {56, kBiBitfields, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, true};
    }
}

// Low byte first, as the bitmap format demands, whatever the byte order of the machine.
void PutU16(std::vector<BYTE>* pOut, DWORD value) {
    pOut->push_back(static_cast<BYTE>(value));
    pOut->push_back(static_cast<BYTE>(value >> 8));
}

void PutU32(std::vector<BYTE>* pOut, DWORD value) {
    PutU16(pOut, value & 0xFFFF);
    PutU16(pOut, value >> 16);
}

std::vector<BYTE> BmpHeader(int nWidth, int nHeight, int nBytesPerPixel, const BmpLayout& layout,
                            DWORD cbImage) {
    // 14 + 40 = 54 for 24-bit pixels, 14 + 56 = 70 for the layouts with masks.
    DWORD pixelOffset = kFileHeaderSize + layout.infoSize;
    std::vector<BYTE> header;
    header.reserve(pixelOffset);
    header.push_back('B');
    header.push_back('M');
    // A 3 x 2 picture of 24 bits has rows of 9 bytes padded to 12, so cbImage is 24 and the file
    // size 54 + 24 + 2 = 80.
    PutU32(&header, pixelOffset + cbImage + kBmpTrailerSize);
    PutU32(&header, 0);
    PutU32(&header, pixelOffset);
    PutU32(&header, layout.infoSize);
    PutU32(&header, static_cast<DWORD>(nWidth));
    PutU32(&header, static_cast<DWORD>(nHeight)); // positive: the first row is the bottom one
    // The number of colour planes, which is 1 in every bitmap.
    PutU16(&header, 1);
    PutU16(&header, static_cast<DWORD>(8 * nBytesPerPixel));
    PutU32(&header, layout.compression);
    PutU32(&header, cbImage);
    for (int i = 0; i < 4; ++i) // resolution, colours used, colours important
        PutU32(&header, 0);
    if (layout.infoSize >= 56) {
        for (DWORD mask : layout.masks)
            PutU32(&header, mask);
    }
    return header;
}

// One row of the file: the pixels, B and R exchanged when the layout says so, padded to four bytes.
void FileRow(const BYTE* pRow, int nWidth, int nBytesPerPixel, bool bSwap, std::vector<BYTE>* pOut) {
    size_t cbRow = static_cast<size_t>(nWidth) * nBytesPerPixel;
    pOut->assign(pRow, pRow + cbRow);
    if (bSwap) {
        // Touches bytes i and i + 2, so a pixel needs at least 3 bytes; only the 3 and 4 byte
        // layouts ask for the swap.
        for (size_t i = 0; i < cbRow; i += nBytesPerPixel)
            std::swap((*pOut)[i], (*pOut)[i + 2]);
    }
    // Rounds up to a multiple of four with zero bytes: 9 becomes 12, 12 stays 12.
    pOut->resize((cbRow + 3) / 4 * 4, 0);
}

} // namespace

CImageBufferGL::CImageBufferGL() = default;

// The format code stays at 5-6-5 whatever the bytes per pixel, until SetInfo or Assign sets
// another.
CImageBufferGL::CImageBufferGL(int nWidth, int nHeight, int nBytesPerPixel) {
    if (nWidth <= 0 || nHeight <= 0 || nBytesPerPixel <= 0)
        return;
    m_cbAllocated =
        static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * static_cast<size_t>(nBytesPerPixel);
    m_pPixels = std::make_unique<BYTE[]>(m_cbAllocated);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBytesPerPixel = nBytesPerPixel;
}

CImageBufferGL::~CImageBufferGL() = default;

// Computed from the described sizes, not from m_cbAllocated, so the two can differ after SetInfo.
size_t CImageBufferGL::GetPixelBytes() const {
    if (!m_pPixels || m_nWidth <= 0 || m_nHeight <= 0 || m_nBytesPerPixel <= 0)
        return 0;
    return static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight) *
           static_cast<size_t>(m_nBytesPerPixel);
}

// Changes the description only: the pixels are neither resized nor converted, and m_cbAllocated
// keeps the true size.
void CImageBufferGL::SetInfo(int nWidth, int nHeight, int nBytesPerPixel, int idPixelFormat) {
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBytesPerPixel = nBytesPerPixel;
    m_idPixelFormat = idPixelFormat;
}

void CImageBufferGL::Assign(const BYTE* pPixels, int nWidth, int nHeight, int nBytesPerPixel,
                            int idPixelFormat) {
    if (!pPixels || nWidth <= 0 || nHeight <= 0 || nBytesPerPixel <= 0)
        return;
    size_t cb =
        static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * static_cast<size_t>(nBytesPerPixel);
    // The copy is complete before the old block is freed, so pPixels may point into this buffer's
    // own pixels.
    auto pCopy = std::make_unique<BYTE[]>(cb);
    std::memcpy(pCopy.get(), pPixels, cb);
    m_pPixels = std::move(pCopy);
    m_cbAllocated = cb;
    SetInfo(nWidth, nHeight, nBytesPerPixel, idPixelFormat);
}

BOOL CImageBufferGL::SaveAsBmp(const WCHAR* pszPath) const {
    size_t cbPixels = GetPixelBytes();
    // A description larger than the pixels held would write past them.
    if (cbPixels == 0 || cbPixels > m_cbAllocated || m_nBytesPerPixel < 2 || m_nBytesPerPixel > 4)
        return FALSE;
    size_t cbFileRow = (static_cast<size_t>(m_nWidth) * m_nBytesPerPixel + 3) / 4 * 4;
    size_t cbImage = cbFileRow * static_cast<size_t>(m_nHeight);
    // The header's size fields have 32 bits. The 128 bytes held back cover the largest header (70)
    // and the trailer (2).
    if (cbImage > 0xFFFFFFFFu - 128)
        return FALSE;
    FILE* pFile = pszPath ? _wfopen(pszPath, u"wb") : nullptr;
    if (!pFile) {
        std::printf("ERROR: BMP File not found : %s\n", velmora::Utf16ToUtf8(pszPath).c_str());
        return FALSE;
    }
    BmpLayout layout = LayoutFor(m_nBytesPerPixel, m_idPixelFormat);
    std::vector<BYTE> header =
        BmpHeader(m_nWidth, m_nHeight, m_nBytesPerPixel, layout, static_cast<DWORD>(cbImage));
    bool bWritten = std::fwrite(header.data(), 1, header.size(), pFile) == header.size();
    size_t cbRow = static_cast<size_t>(m_nWidth) * m_nBytesPerPixel;
    std::vector<BYTE> row;
    for (int y = 0; y < m_nHeight && bWritten; ++y) {
        // Rows in memory have no padding, so they are cbRow apart; only the file's rows are
        // padded.
        FileRow(m_pPixels.get() + cbRow * y, m_nWidth, m_nBytesPerPixel, layout.swapRedBlue, &row);
        bWritten = std::fwrite(row.data(), 1, row.size(), pFile) == row.size();
    }
    const BYTE trailer[kBmpTrailerSize] = {0, 0};
    bWritten = bWritten && std::fwrite(trailer, 1, sizeof(trailer), pFile) == sizeof(trailer);
    // Closing flushes what is still buffered, so a full disk may show only here. The file is
    // closed even after a failed write.
    bool bClosed = std::fclose(pFile) == 0;
    return bWritten && bClosed;
}

BOOL CImageBufferGL::LoadFromFile(const WCHAR* pszPath, int nWidth, int nHeight, int nMaxWidth,
                                  int nMaxHeight) {
    if (!pszPath || nWidth < 1 || nHeight < 1)
        return FALSE;
    CImageDecoderGL decoder;
    CImageDecoderGL::Result result = decoder.OpenFile(pszPath);
    if (result != CImageDecoderGL::kOk) {
        NKDbgPrintfW(result == CImageDecoderGL::kCoCreateInstance ? u"ERROR: CoCreateInstance,%s\n"
                     : result == CImageDecoderGL::kCreateImage    ? u"ERROR: CreateImageFromFile,%s\n"
                                                                  : u"ERROR: GetImageInfo,%s\n",
                     pszPath);
        return FALSE;
    }
    const ImageInfo& info = decoder.GetInfo();
    // Checked on the source's own size before any pixels are decoded. If either limit is 0 or
    // less, neither applies.
    if (nMaxWidth > 0 && nMaxHeight > 0 &&
        (info.Width > static_cast<UINT>(nMaxWidth) || info.Height > static_cast<UINT>(nMaxHeight))) {
        NKDbgPrintfW(u" GetImageInfo,%s,cx:%d,cy:%d, image is too large,skip...\n", pszPath, info.Width,
                     info.Height);
        return FALSE;
    }
    // Only this exact format keeps its alpha; any other source is decoded to 5-6-5 and loses it.
    bool bArgb = info.PixelFormat == PixelFormat32bppARGB;
    PixelFormatID format = bArgb ? PixelFormat32bppARGB : PixelFormat16bppRGB565;
    int nBytesPerPixel = bArgb ? 4 : 2;
    // Both sides must fit: 128 x 128 uses the thumbnail, 129 x 64 the full picture.
    BOOL bThumbnail = nWidth <= 128 && nHeight <= 128;
    std::vector<BYTE> pixels;
    result =
        decoder.Decode(static_cast<UINT>(nWidth), static_cast<UINT>(nHeight), format, bThumbnail, &pixels);
    if (result != CImageDecoderGL::kOk) {
        NKDbgPrintfW(result == CImageDecoderGL::kGetThumbnail   ? u"ERROR: GetThumbnail,%s\n"
                     : result == CImageDecoderGL::kCreateBitmap ? u"ERROR: CreateBitmapFromImage,%s\n"
                                                                : u"ERROR: LockBits,%s\n",
                     pszPath);
        return FALSE;
    }
    // ARGB pixels lie in memory as B, G, R, A and must become R, G, B, A to match their format
    // code. The 5-6-5 pixels are packed 16-bit values and stay as they are.
    if (bArgb)
        CImageDecoderGL::SwapRedBlue(pixels.data(), static_cast<size_t>(nWidth) * nHeight, nBytesPerPixel);
    Assign(pixels.data(), nWidth, nHeight, nBytesPerPixel, bArgb ? kFormatRGBA8888 : kFormatRGB565);
    return TRUE;
}
