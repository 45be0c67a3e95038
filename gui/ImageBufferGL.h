// A block of raw pixels in memory with its size and pixel layout; owns its pixels.
#pragma once

#include <memory>
#include <string>

#include "windows.h"

class CImageBufferGL {
public:
    // Pixel-format codes that travel with raw pixels.
    static constexpr int kFormatRGB565 = 1;
    static constexpr int kFormatRGBA5551 = 2;
    static constexpr int kFormatRGB888 = 3;
    static constexpr int kFormatRGBA8888 = 4;

    // Empty: no pixels, sizes 0.
    CImageBufferGL();
    // Pixels of width x height x bytes per pixel, zeroed; empty when a size is not positive.
    CImageBufferGL(int nWidth, int nHeight, int nBytesPerPixel);
    ~CImageBufferGL();
    CImageBufferGL(const CImageBufferGL&) = delete;
    CImageBufferGL& operator=(const CImageBufferGL&) = delete;

    BYTE* GetPixels() { return m_pPixels.get(); }
    const BYTE* GetPixels() const { return m_pPixels.get(); }
    size_t GetPixelBytes() const;
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBytesPerPixel() const { return m_nBytesPerPixel; }
    int GetPixelFormat() const { return m_idPixelFormat; }
    const std::u16string& GetName() const { return m_strName; }
    // Describes the pixels held; the caller keeps it within the allocated size.
    void SetInfo(int nWidth, int nHeight, int nBytesPerPixel, int idPixelFormat);
    // Replaces the pixels with a copy of width x height x bytes per pixel bytes.
    void Assign(const BYTE* pPixels, int nWidth, int nHeight, int nBytesPerPixel, int idPixelFormat);

    // Decodes a picture file at nWidth x nHeight (bottom row first): 32-bit ARGB sources as RGBA
    // (code 4), every other as 5-6-5 (code 1). Sources above nMaxWidth or nMaxHeight are refused
    // when both limits are above 0. On failure the buffer keeps what it held.
    BOOL LoadFromFile(const WCHAR* pszPath, int nWidth, int nHeight, int nMaxWidth, int nMaxHeight);

    // A bitmap file of the pixels (first row at the bottom), rows padded to four bytes: 16-bit
    // pixels with their 5-6-5 or 5-5-5-1 masks, 24-bit as plain RGB, 32-bit with RGBA masks. 0 when
    // there are no pixels or the file cannot be written.
    BOOL SaveAsBmp(const WCHAR* pszPath) const;

private:
    std::unique_ptr<BYTE[]> m_pPixels;
    size_t m_cbAllocated = 0;
    std::u16string m_strName;
    int m_nBytesPerPixel = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_idPixelFormat = kFormatRGB565;
};
