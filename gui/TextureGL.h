// One OpenGL ES texture with the size of the picture it holds. Storage is padded to powers of two,
// wraps clamp to edge, and the picture lies from texel (0, 0), its bottom row first.
#pragma once

#include <GLES/gl.h>

#include "windows.h"

class CImageBufferGL;

// Writes the box average of pixel (x, y) of pSource into pDest: the half-open window of radius x
// by radius y around it, clipped at the edges. 2-byte pixels are taken as 5-6-5.
void BoxBlurPixel(BYTE* pDest, int nBytesPerPixel, int nWidth, int nHeight, int x, int y, const BYTE* pSource,
                  int nRadiusX, int nRadiusY);

class CTextureGL {
public:
    static constexpr GLuint kNoTexture = 0xFFFFFFFFu;
    // Decoded pictures larger than this a side are refused.
    static constexpr UINT kMaxSourceSide = 2048;

    CTextureGL();
    CTextureGL(const CTextureGL&) = delete;
    CTextureGL& operator=(const CTextureGL&) = delete;

    GLuint GetTexId() const { return m_uTexId; }
    void GetSize(SIZE* pSize) const;
    void GetTextureSize(SIZE* pSize) const;
    BOOL IsLoaded() const { return m_bLoaded; }
    BOOL HasAlpha() const { return m_bHasAlpha; }
    float GetURatio() const { return m_fURatio; }
    float GetVRatio() const { return m_fVRatio; }
    GLint GetFilter() const { return m_nFilter; }
    GLenum GetFormat() const { return m_nFormat; }
    GLenum GetType() const { return m_nType; }
    int GetBytesPerPixel() const { return m_nBytesPerPixel; }

    // Deletes the GL texture; the record is deleted afterwards, not reused.
    void Release();

    BOOL CreateEmpty(int nWidth, int nHeight, GLenum format, GLenum type);
    BOOL CreateFromRaw(const BYTE* pPixels, int nWidth, int nHeight, int nBytesPerPixel, GLint filter,
                       int idPixelFormat, CImageBufferGL* pImage = nullptr);
    BOOL UpdateFromRaw(const BYTE* pPixels, int nBorder, int nWidth, int nHeight, int nBytesPerPixel,
                       GLint filter, int idPixelFormat, CImageBufferGL* pImage = nullptr);

    // Decodes a picture file through the imaging component. A size below 1 follows the picture,
    // scaled to fit 1024 x 1024; pSourceSize receives the picture's own size.
    BOOL LoadFromFile(const WCHAR* pszPath, int nWidth, int nHeight, SIZE* pSourceSize, GLint filter,
                      CImageBufferGL* pImage, BOOL bBlur, int nRadius);
    // Copies the still of the screen into this texture, made with CreateEmpty at the screen's size.
    BOOL CaptureScreen();
    BOOL UpdateFromFileBuffer(const BYTE* pBytes, UINT cbBytes, int nBorder, GLint filter);

    // ".tif" and ".bmp" files with the program's own readers.
    BOOL LoadFromImageFile(const WCHAR* pszPath, GLint filter, CImageBufferGL* pImage = nullptr);
    // "TIFF" or "BMP" resources of the program.
    BOOL LoadFromResource(UINT idResource, const WCHAR* pszType, GLint filter,
                          CImageBufferGL* pImage = nullptr);

    // The readers: TRUE with *ppPixels allocated with new[] (the caller deletes it), bottom row first.
    static BOOL ReadBmpFile(const WCHAR* pszPath, BYTE** ppPixels, SIZE* pSize, int* pBytesPerPixel,
                            int* pPixelFormat);
    static BOOL ReadTiffFile(const WCHAR* pszPath, BYTE** ppPixels, SIZE* pSize, int* pBytesPerPixel);
    static BOOL ReadBmpResource(UINT idResource, BYTE** ppPixels, SIZE* pSize, int* pBytesPerPixel,
                                int* pPixelFormat = nullptr);
    static BOOL ReadTiffResource(UINT idResource, BYTE** ppPixels, SIZE* pSize, int* pBytesPerPixel);

    // Smallest power of two not below n (1 for n below 1).
    static int NextPowerOfTwo(int n);

private:
    // Generates, binds and fills the texture with the stored size, format and type.
    void Upload(const BYTE* pPixels);
    // The format and type of raw pixels read by the program's own readers.
    void SetReaderFormat(int nBytesPerPixel, int idPixelFormat);
    BOOL UploadRead(BYTE* pPixels, const SIZE& size, int nBytesPerPixel, int idPixelFormat, GLint filter,
                    CImageBufferGL* pImage);

    GLuint m_uTexId;
    BOOL m_bLoaded;
    int m_nWidth;
    int m_nHeight;
    int m_nTexWidth;
    int m_nTexHeight;
    BOOL m_bHasAlpha;
    float m_fURatio;
    float m_fVRatio;
    GLint m_nFilter;
    GLenum m_nFormat;
    GLenum m_nType;
    int m_nBytesPerPixel;
};
