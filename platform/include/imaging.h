// The imaging component: a factory that decodes JPEG, PNG, GIF and BMP pictures from a file or from
// memory into images, and turns images into bitmaps of a chosen size and pixel format.
#pragma once

#include "objbase.h"
#include "wintypes.h"

typedef UINT PixelFormatID;

// Pixel formats: bits per pixel in bits 8-15. Memory order is little endian within the pixel, so
// 32bppARGB is B, G, R, A in memory and 24bppRGB is B, G, R.
#define PixelFormatUndefined 0x00000000u
#define PixelFormat1bppIndexed 0x00030101u
#define PixelFormat4bppIndexed 0x00030402u
#define PixelFormat8bppIndexed 0x00030803u
#define PixelFormat16bppRGB555 0x00021005u
#define PixelFormat16bppRGB565 0x00021006u
#define PixelFormat16bppARGB1555 0x00061007u
#define PixelFormat24bppRGB 0x00021808u
#define PixelFormat32bppRGB 0x00022009u
#define PixelFormat32bppARGB 0x0026200Au
#define PixelFormat32bppPARGB 0x000E200Bu
// 24 bits in R, G, B memory order.
#define PixelFormat24bppBGR 0x0002180Fu

inline constexpr UINT GetPixelFormatSize(PixelFormatID format) {
    return (format >> 8) & 0xFF;
}

// The picture formats a decoder reports (ImageInfo::RawDataFormat).
inline constexpr GUID ImageFormatBMP = {
    0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatJPEG = {
    0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatGIF = {
    0xB96B3CB0, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatPNG = {
    0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};

inline constexpr CLSID CLSID_ImagingFactory = {
    0x327ABDA8, 0x072B, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr IID IID_IImagingFactory = {
    0x327ABDA7, 0x072B, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr IID IID_IImage = {0x327ABDA9, 0x072B, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr IID IID_IBitmapImage = {
    0x327ABDAA, 0x072B, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};

// Sides above this are refused by the decoders.
#define IMAGING_MAX_SIDE 2048u

enum BufferDisposalFlag {
    BufferDisposalFlagNone = 0,
    BufferDisposalFlagGlobalFree = 1,
    BufferDisposalFlagCoTaskMemFree = 2,
    BufferDisposalFlagUnmapView = 3,
};

enum InterpolationHint {
    InterpolationHintDefault = 0,
    InterpolationHintNearestNeighbor = 1,
    InterpolationHintBilinear = 2,
    InterpolationHintAveraging = 3,
    InterpolationHintBicubic = 4,
};

enum ImageLockMode {
    ImageLockModeRead = 1,
    ImageLockModeWrite = 2,
    ImageLockModeUserInputBuf = 4,
};

struct ImageInfo {
    GUID RawDataFormat;
    PixelFormatID PixelFormat;
    UINT Width;
    UINT Height;
    UINT TileWidth;
    UINT TileHeight;
    double Xdpi;
    double Ydpi;
    UINT Flags;
};

struct BitmapData {
    UINT Width;
    UINT Height;
    INT Stride; // bytes from one row to the next, top row first
    PixelFormatID PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};

struct IImage : IUnknown {
    virtual HRESULT GetImageInfo(ImageInfo* pImageInfo) = 0;
    // A small version of the picture: at most thumbWidth x thumbHeight, or 128 x 128 when both are 0.
    virtual HRESULT GetThumbnail(UINT thumbWidth, UINT thumbHeight, IImage** ppThumbImage) = 0;

protected:
    ~IImage() = default;
};

struct IBitmapImage : IUnknown {
    virtual HRESULT GetSize(SIZE* pSize) = 0;
    virtual HRESULT GetPixelFormatID(PixelFormatID* pPixelFormat) = 0;
    // Read locks only; the pixels stay valid until UnlockBits.
    virtual HRESULT LockBits(const RECT* pRect, UINT flags, PixelFormatID pixelFormat,
                             BitmapData* pLockedBitmapData) = 0;
    virtual HRESULT UnlockBits(const BitmapData* pLockedBitmapData) = 0;

protected:
    ~IBitmapImage() = default;
};

struct IImagingFactory : IUnknown {
    // pszFilename is a unit path.
    virtual HRESULT CreateImageFromFile(const WCHAR* pszFilename, IImage** ppImage) = 0;
    // The bytes are copied; the caller keeps its buffer.
    virtual HRESULT CreateImageFromBuffer(const void* pBuffer, UINT size, BufferDisposalFlag disposalFlag,
                                          IImage** ppImage) = 0;
    virtual HRESULT CreateBitmapFromImage(IImage* pImage, UINT width, UINT height, PixelFormatID pixelFormat,
                                          InterpolationHint hints, IBitmapImage** ppBitmap) = 0;

protected:
    ~IImagingFactory() = default;
};
