#include "ImageBufferGL.h"

#include <cstdio>
#include <vector>

namespace {

constexpr DWORD kBmpPixelOffset = 70;
constexpr DWORD kBmpInfoHeaderSize = 56;
// Two zero bytes follow the pixels; the file size counts them.
constexpr DWORD kBmpTrailerSize = 2;
constexpr DWORD kBiBitfields = 3;

void PutU16(std::vector<BYTE>* pOut, DWORD value) {
    pOut->push_back(static_cast<BYTE>(value));
    pOut->push_back(static_cast<BYTE>(value >> 8));
}

void PutU32(std::vector<BYTE>* pOut, DWORD value) {
    PutU16(pOut, value & 0xFFFF);
    PutU16(pOut, value >> 16);
}

std::vector<BYTE> BmpHeader(int nWidth, int nHeight, int nBytesPerPixel, DWORD cbPixels) {
    std::vector<BYTE> header;
    header.reserve(kBmpPixelOffset);
    header.push_back('B');
    header.push_back('M');
    PutU32(&header, cbPixels + kBmpPixelOffset + kBmpTrailerSize);
    PutU32(&header, 0);
    PutU32(&header, kBmpPixelOffset);
    PutU32(&header, kBmpInfoHeaderSize);
    PutU32(&header, static_cast<DWORD>(nWidth));
    PutU32(&header, static_cast<DWORD>(nHeight)); // positive: the first row is the bottom one
    PutU16(&header, 1);
    PutU16(&header, static_cast<DWORD>(8 * nBytesPerPixel));
    PutU32(&header, kBiBitfields);
    PutU32(&header, cbPixels);
    for (int i = 0; i < 4; ++i) // resolution, colours used, colours important
        PutU32(&header, 0);
    PutU32(&header, 0xF800);
    PutU32(&header, 0x07E0);
    PutU32(&header, 0x001F);
    PutU32(&header, 0);
    return header;
}

} // namespace

CImageBufferGL::CImageBufferGL() = default;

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

size_t CImageBufferGL::GetPixelBytes() const {
    if (!m_pPixels || m_nWidth <= 0 || m_nHeight <= 0 || m_nBytesPerPixel <= 0)
        return 0;
    return static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight) *
           static_cast<size_t>(m_nBytesPerPixel);
}

void CImageBufferGL::SetInfo(int nWidth, int nHeight, int nBytesPerPixel, int idPixelFormat) {
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBytesPerPixel = nBytesPerPixel;
    m_idPixelFormat = idPixelFormat;
}

BOOL CImageBufferGL::SaveAsBmp(const WCHAR* pszPath) const {
    size_t cbPixels = GetPixelBytes();
    // A description larger than the pixels held would write past them.
    if (cbPixels == 0 || cbPixels > m_cbAllocated ||
        cbPixels > 0xFFFFFFFFu - kBmpPixelOffset - kBmpTrailerSize)
        return FALSE;
    FILE* pFile = pszPath ? _wfopen(pszPath, u"wb") : nullptr;
    if (!pFile) {
        std::printf("ERROR: BMP File not found : %s\n", velmora::Utf16ToUtf8(pszPath).c_str());
        return FALSE;
    }
    std::vector<BYTE> header = BmpHeader(m_nWidth, m_nHeight, m_nBytesPerPixel, static_cast<DWORD>(cbPixels));
    const BYTE trailer[kBmpTrailerSize] = {0, 0};
    bool bWritten = std::fwrite(header.data(), 1, header.size(), pFile) == header.size() &&
                    std::fwrite(m_pPixels.get(), 1, cbPixels, pFile) == cbPixels &&
                    std::fwrite(trailer, 1, sizeof(trailer), pFile) == sizeof(trailer);
    bool bClosed = std::fclose(pFile) == 0;
    return bWritten && bClosed;
}
