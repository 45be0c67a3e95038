/*
 * Turns an encoded picture, from a file or from memory, into contiguous pixel rows by way of COM
 * imaging objects. Opening creates a factory and an image and reads the image's information;
 * decoding scales that image into a bitmap, locks it and copies the rows out. An open must come
 * first, because decoding uses both objects, and COM must be initialised on the calling thread.
 * One opened picture can be decoded several times; the next open releases it.
 */
#include "ImageDecoderGL.h"

#include <cstdint>
#include <cstring>

namespace {

// Nulling the pointer makes a second call harmless.
template <typename T> void SafeRelease(T** pp) {
    if (*pp)
        (*pp)->Release();
    *pp = nullptr;
}

UINT BytesPerPixel(PixelFormatID format) {
    return GetPixelFormatSize(format) / 8;
}

} // namespace

CImageDecoderGL::~CImageDecoderGL() {
    Release();
}

void CImageDecoderGL::Release() {
    SafeRelease(&m_pImage);
    SafeRelease(&m_pFactory);
}

CImageDecoderGL::Result CImageDecoderGL::OpenFile(const WCHAR* pszPath) {
    return Open(pszPath, nullptr, 0);
}

CImageDecoderGL::Result CImageDecoderGL::OpenBuffer(const void* pBytes, UINT cbBytes) {
    return Open(nullptr, pBytes, cbBytes);
}

// A non-null path selects the file; otherwise the bytes are used. After a failure the objects
// obtained so far stay held until the next open or the destructor.
CImageDecoderGL::Result CImageDecoderGL::Open(const WCHAR* pszPath, const void* pBytes, UINT cbBytes) {
    Release();
    if (FAILED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                reinterpret_cast<void**>(&m_pFactory))))
        return kCoCreateInstance;
    HRESULT hr = pszPath
                     ? m_pFactory->CreateImageFromFile(pszPath, &m_pImage)
                     : m_pFactory->CreateImageFromBuffer(pBytes, cbBytes, BufferDisposalFlagNone, &m_pImage);
    if (FAILED(hr))
        return kCreateImage;
    if (FAILED(m_pImage->GetImageInfo(&m_info)))
        return kGetImageInfo;
    return kOk;
}

CImageDecoderGL::Result CImageDecoderGL::Decode(UINT nWidth, UINT nHeight, PixelFormatID format,
                                                BOOL bFromThumbnail, std::vector<BYTE>* pPixels) {
    if (!m_pImage)
        return kCreateImage;
    IImage* pThumbnail = nullptr;
    if (bFromThumbnail && FAILED(m_pImage->GetThumbnail(0, 0, &pThumbnail)))
        return kGetThumbnail;
    IBitmapImage* pBitmap = nullptr;
    HRESULT hr = m_pFactory->CreateBitmapFromImage(pThumbnail ? pThumbnail : m_pImage, nWidth, nHeight,
                                                   format, InterpolationHintBilinear, &pBitmap);
    // Released before the result is tested, so the failure path does not leak it.
    SafeRelease(&pThumbnail);
    if (FAILED(hr))
        return kCreateBitmap;
    RECT rc = {0, 0, static_cast<LONG>(nWidth), static_cast<LONG>(nHeight)};
    BitmapData data = {};
    if (FAILED(pBitmap->LockBits(&rc, ImageLockModeRead, format, &data))) {
        SafeRelease(&pBitmap);
        return kLockBits;
    }
    // The lock's stride is honoured, whatever its sign; rows are stored bottom row first.
    size_t cbRow = static_cast<size_t>(nWidth) * BytesPerPixel(format);
    // Widened to 64 bits before the sign is changed, so even the lowest int value cannot overflow.
    size_t cbStride = static_cast<size_t>(data.Stride < 0 ? -static_cast<int64_t>(data.Stride) : data.Stride);
    // A stride shorter than a row would make the copy below read outside the locked pixels.
    if (data.Width != nWidth || data.Height != nHeight || !data.Scan0 || cbStride < cbRow) {
        pBitmap->UnlockBits(&data);
        SafeRelease(&pBitmap);
        return kLockBits;
    }
    pPixels->resize(cbRow * nHeight);
    const BYTE* pScan0 = static_cast<const BYTE*>(data.Scan0);
    for (UINT y = 0; y < nHeight; ++y) {
        // Scan0 is the top row for either sign of the stride; a negative one steps to lower
        // addresses.
        const BYTE* pRow = pScan0 + static_cast<ptrdiff_t>(y) * data.Stride;
        // With a height of 3, source row 0 goes to row 2 of the output and row 2 to row 0.
        std::memcpy(pPixels->data() + cbRow * (nHeight - 1 - y), pRow, cbRow);
    }
    pBitmap->UnlockBits(&data);
    SafeRelease(&pBitmap);
    return kOk;
}

// Works in place and needs at least 3 bytes per pixel; a fourth byte is left alone.
void CImageDecoderGL::SwapRedBlue(BYTE* pPixels, size_t cPixels, int nBytesPerPixel) {
    for (size_t i = 0; i < cPixels; ++i) {
        BYTE* p = pPixels + i * static_cast<size_t>(nBytesPerPixel);
        BYTE b = p[0];
        p[0] = p[2];
        p[2] = b;
    }
}
