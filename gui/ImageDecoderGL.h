// One picture decoded through the platform's imaging component, as the texture and image-buffer
// loaders use it. Holds the COM objects it obtained and releases them when destroyed.
#pragma once

#include <vector>

#include "imaging.h"
#include "windows.h"

class CImageDecoderGL {
public:
    // The step that failed, for the caller's own log line.
    enum Result {
        kOk,
        kCoCreateInstance,
        kCreateImage,
        kGetImageInfo,
        kGetThumbnail,
        kCreateBitmap,
        kLockBits
    };

    CImageDecoderGL() = default;
    ~CImageDecoderGL();
    CImageDecoderGL(const CImageDecoderGL&) = delete;
    CImageDecoderGL& operator=(const CImageDecoderGL&) = delete;

    Result OpenFile(const WCHAR* pszPath);
    // The bytes are copied by the factory; the caller keeps them.
    Result OpenBuffer(const void* pBytes, UINT cbBytes);
    const ImageInfo& GetInfo() const { return m_info; }

    // Decodes at nWidth x nHeight in the format into contiguous rows, bottom row first as the
    // textures lie; from the picture's thumbnail when asked.
    Result Decode(UINT nWidth, UINT nHeight, PixelFormatID format, BOOL bFromThumbnail,
                  std::vector<BYTE>* pPixels);

    // Exchanges bytes 0 and 2 of every pixel (B, G, R memory order becomes R, G, B).
    static void SwapRedBlue(BYTE* pPixels, size_t cPixels, int nBytesPerPixel);

private:
    Result Open(const WCHAR* pszPath, const void* pBytes, UINT cbBytes);
    void Release();

    IImagingFactory* m_pFactory = nullptr;
    IImage* m_pImage = nullptr;
    ImageInfo m_info = {};
};
