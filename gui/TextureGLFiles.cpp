// CTextureGL's loaders of encoded pictures: through the imaging component, and with the program's
// own BMP and TIFF readers from files and resources.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BmpReader.h"
#include "ImageBufferGL.h"
#include "ImageDecoderGL.h"
#include "TextureGL.h"
#include "TiffReader.h"

namespace {

// Decoded pictures fit in this without a requested size.
constexpr float kMaxDecodedSide = 1024.0f;
// Targets of at most this a side decode from the picture's thumbnail.
constexpr UINT kThumbnailSide = 128;
// Picture files are small; anything larger is not read into memory.
constexpr long kMaxImageFileBytes = 64L << 20;

// Ties together what the decoder is asked for and how its output is passed on: the bytes per pixel
// choose the GL layout, and idPixelFormat is the code given to CImageBufferGL.
struct DecodedFormat {
    PixelFormatID format;
    int nBytesPerPixel;
    int idPixelFormat;
    BOOL bSwap; // B, G, R memory order to exchange
};

// Formats without a case of their own, such as indexed ones, are decoded to 5-6-5 and so lose any
// alpha. The names tell the order within a value, not in memory: 24bppRGB lies as B, G, R and must
// be swapped for GL, while 24bppBGR already lies as R, G, B.
DecodedFormat DecodedFormatFor(PixelFormatID source) {
    switch (source) {
    case PixelFormat32bppARGB:
        return {PixelFormat32bppARGB, 4, CImageBufferGL::kFormatRGBA8888, TRUE};
    case PixelFormat24bppRGB:
        return {PixelFormat24bppRGB, 3, CImageBufferGL::kFormatRGB888, TRUE};
    case PixelFormat24bppBGR:
        return {PixelFormat24bppBGR, 3, CImageBufferGL::kFormatRGB888, FALSE};
    default:
        return {PixelFormat16bppRGB565, 2, CImageBufferGL::kFormatRGB565, FALSE};
    }
}

void LogFormat(PixelFormatID source) {
    switch (source) {
    case PixelFormat32bppARGB:
        NKDbgPrintfW(u" GetImageInfo,PIXFMT_32BPP_ARGB\n");
        break;
    case PixelFormat24bppRGB:
        NKDbgPrintfW(u" GetImageInfo,PIXFMT_24BPP_RGB\n");
        break;
    case PixelFormat24bppBGR:
        NKDbgPrintfW(u" GetImageInfo,PIXFMT_24BPP_BGR\n");
        break;
    default:
        NKDbgPrintfW(u" GetImageInfo,other,%d\n", static_cast<int>(source));
    }
}

// Each line holds one %s, so the caller must pass the path along with it. UpdateFromFileBuffer has
// no path and prints its own lines.
const char16_t* FailureLine(CImageDecoderGL::Result result) {
    switch (result) {
    case CImageDecoderGL::kCoCreateInstance:
        return u"ERROR: CoCreateInstance,%s\n";
    case CImageDecoderGL::kCreateImage:
        return u"ERROR: CreateImageFromFile,%s\n";
    case CImageDecoderGL::kGetThumbnail:
        return u"ERROR: GetThumbnail,%s\n";
    case CImageDecoderGL::kCreateBitmap:
        return u"ERROR: CreateBitmapFromImage,%s\n";
    case CImageDecoderGL::kLockBits:
        return u"ERROR: LockBits,%s\n";
    default:
        return u"ERROR: GetImageInfo,%s\n";
    }
}

// Used with GlType for decoded pictures, which have 2, 3 or 4 bytes per pixel, the 2-byte ones
// being 5-6-5. Pictures from the BMP and TIFF readers can also be 5-5-5-1 and go through
// SetReaderFormat instead.
GLenum GlFormat(int nBytesPerPixel) {
    return nBytesPerPixel == 4 ? GL_RGBA : GL_RGB;
}

GLenum GlType(int nBytesPerPixel) {
    return nBytesPerPixel == 2 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE;
}

bool ReadWholeFile(const WCHAR* pszPath, std::vector<BYTE>* pBytes) {
    FILE* pFile = _wfopen(pszPath, u"rb");
    if (!pFile)
        return false;
    bool ok = std::fseek(pFile, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(pFile) : -1;
    // A failed ftell gives -1 and is refused here with the files that are too large, before memory
    // is reserved. An empty file passes and gives an empty vector.
    ok = size >= 0 && size <= kMaxImageFileBytes && std::fseek(pFile, 0, SEEK_SET) == 0;
    if (ok) {
        pBytes->resize(static_cast<size_t>(size));
        // A short read counts as failure, so a caller does not get part of a file.
        ok = std::fread(pBytes->data(), 1, pBytes->size(), pFile) == pBytes->size();
    }
    std::fclose(pFile);
    return ok;
}

// Looks in the running program's own module. The data belongs to that module: it stays valid while
// the module is loaded and must not be freed.
bool ReadResource(UINT idResource, LPCWSTR pszType, const BYTE** ppData, size_t* pcbData) {
    HRSRC hInfo = FindResource(nullptr, MAKEINTRESOURCE(idResource), pszType);
    HGLOBAL hData = hInfo ? LoadResource(nullptr, hInfo) : nullptr;
    *ppData = hData ? static_cast<const BYTE*>(LockResource(hData)) : nullptr;
    *pcbData = hInfo ? SizeofResource(nullptr, hInfo) : 0;
    return *ppData != nullptr;
}

// Folds the letters a to z only, without regard to the locale.
bool SameNoCase(const std::u16string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char16_t c = a[i] >= u'a' && a[i] <= u'z' ? static_cast<char16_t>(a[i] - 32) : a[i];
        char16_t d =
            b[i] >= 'a' && b[i] <= 'z' ? static_cast<char16_t>(b[i] - 32) : static_cast<char16_t>(b[i]);
        if (c != d)
            return false;
    }
    // Both texts must end together, so "TIF" does not match "TIFF" and a file named .tiff is not
    // accepted as .tif.
    return i == a.size() && !b[i];
}

// The text after the last "."; empty when there is none or it is longer than 63 characters.
std::u16string Extension(const WCHAR* pszPath) {
    std::u16string path(pszPath);
    size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos || path.size() - dot - 1 > 63)
        return {};
    std::u16string ext = path.substr(dot + 1);
    // The last dot may belong to a folder: for \My.Dir\photo the text after it is Dir\photo, which
    // holds a separator and is therefore no extension.
    return ext.find_first_of(u"\\/") == std::u16string::npos ? ext : std::u16string();
}

// A requested side below 1 follows the picture, scaled to fit kMaxDecodedSide; a thin picture
// keeps at least one pixel a side.
void ChooseSize(const ImageInfo& info, int* pWidth, int* pHeight) {
    // The cap of 1.0 keeps small pictures from being enlarged. A 2048 x 512 picture gets a scale
    // of 0.5 and becomes 1024 x 256. When the caller gives one side, the other still uses this
    // scale and does not follow the given side.
    float scale = std::min({1.0f, kMaxDecodedSide / static_cast<float>(info.Width),
                            kMaxDecodedSide / static_cast<float>(info.Height)});
    if (*pWidth < 1)
        *pWidth = std::max(1, static_cast<int>(static_cast<float>(info.Width) * scale));
    if (*pHeight < 1)
        *pHeight = std::max(1, static_cast<int>(static_cast<float>(info.Height) * scale));
}

// Starts as a copy, so that a radius that averages nothing leaves the picture as it was.
std::vector<BYTE> Blurred(const std::vector<BYTE>& pixels, int nBytesPerPixel, int nWidth, int nHeight,
                          int nRadius) {
    // Averages are read from pixels and written here, so a blurred pixel does not feed into its
    // neighbours.
    std::vector<BYTE> blurred = pixels;
    // Each pixel sums its whole window, so time grows with the square of the radius: a radius of 8
    // reads up to 256 pixels for each one, about 268 million for a 1024 x 1024 picture.
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            BoxBlurPixel(blurred.data(), nBytesPerPixel, nWidth, nHeight, x, y, pixels.data(), nRadius,
                         nRadius);
    return blurred;
}

} // namespace

// Decodes into memory, fixes the channel order, hands out the copy, blurs and uploads last. The
// texture's members change only once decoding has succeeded, so a failed load leaves them alone.
BOOL CTextureGL::LoadFromFile(const WCHAR* pszPath, int nWidth, int nHeight, SIZE* pSourceSize, GLint filter,
                              CImageBufferGL* pImage, BOOL bBlur, int nRadius) {
    NKDbgPrintfW(u"begin to load image, %s, bBlur:%d,radius:%d\n", pszPath ? pszPath : u"", bBlur, nRadius);
    // A loaded texture counts as success without touching the file; pSourceSize and pImage are
    // then not filled.
    if (m_bLoaded)
        return TRUE;
    if (!pszPath)
        return FALSE;
    CImageDecoderGL decoder;
    CImageDecoderGL::Result result = decoder.OpenFile(pszPath);
    if (result != CImageDecoderGL::kOk) {
        NKDbgPrintfW(FailureLine(result), pszPath);
        return FALSE;
    }
    const ImageInfo& info = decoder.GetInfo();
    NKDbgPrintfW(u" GetImageInfo,cx:%d,cy:%d,format:%d\n", info.Width, info.Height, info.PixelFormat);
    // Comes before pSourceSize is written and before the decoding, so a refused picture costs no
    // pixel memory and leaves *pSourceSize unchanged.
    if (info.Width > kMaxSourceSide || info.Height > kMaxSourceSide) {
        NKDbgPrintfW(u" High resolution images are not supported\n");
        return FALSE;
    }
    if (pSourceSize)
        *pSourceSize = SIZE{static_cast<LONG>(info.Width), static_cast<LONG>(info.Height)};
    LogFormat(info.PixelFormat);
    DecodedFormat decoded = DecodedFormatFor(info.PixelFormat);
    ChooseSize(info, &nWidth, &nHeight);
    NKDbgPrintfW(u" actual load image size,cx:%d,cy:%d,depth:%d\n", nWidth, nHeight, decoded.nBytesPerPixel);
    std::vector<BYTE> pixels;
    // Both sides must fit: 128 x 96 uses the thumbnail, 129 x 40 does not. ChooseSize has made
    // both sides at least 1, so the casts cannot turn a negative size into a huge one.
    BOOL bThumbnail =
        static_cast<UINT>(nWidth) <= kThumbnailSide && static_cast<UINT>(nHeight) <= kThumbnailSide;
    result = decoder.Decode(static_cast<UINT>(nWidth), static_cast<UINT>(nHeight), decoded.format, bThumbnail,
                            &pixels);
    if (result != CImageDecoderGL::kOk) {
        NKDbgPrintfW(FailureLine(result), pszPath);
        return FALSE;
    }
    size_t cPixels = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    // Must come before the copy, the blur and the upload, which all take the bytes in the order
    // they lie in.
    if (decoded.bSwap)
        CImageDecoderGL::SwapRedBlue(pixels.data(), cPixels, decoded.nBytesPerPixel);
    // The copy is taken before the blur, so pImage gets the sharp picture even when the texture is
    // blurred.
    if (pImage)
        pImage->Assign(pixels.data(), nWidth, nHeight, decoded.nBytesPerPixel, decoded.idPixelFormat);
    // Declared outside the condition because Upload below still reads from it.
    std::vector<BYTE> blurred;
    if (bBlur)
        blurred = Blurred(pixels, decoded.nBytesPerPixel, nWidth, nHeight, nRadius);
    // Upload takes no size or format of its own; it reads these members, so they must be set
    // before the call.
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBytesPerPixel = decoded.nBytesPerPixel;
    m_nFormat = GlFormat(decoded.nBytesPerPixel);
    m_nType = GlType(decoded.nBytesPerPixel);
    m_bHasAlpha = m_nFormat == GL_RGBA;
    m_nFilter = filter;
    Upload(bBlur ? blurred.data() : pixels.data());
    NKDbgPrintfW(u" actual texture size,cx:%d,cy:%d\n", m_nTexWidth, m_nTexHeight);
    return TRUE;
}

// Replaces the picture inside the border while the texture keeps its size: the new picture is
// scaled to fit. For a 64 x 64 texture with a border of 2 it is decoded at 60 x 60 and written at
// texel (2, 2).
BOOL CTextureGL::UpdateFromFileBuffer(const BYTE* pBytes, UINT cbBytes, int nBorder, GLint filter) {
    if (!pBytes || !m_bLoaded)
        return FALSE;
    CImageDecoderGL decoder;
    CImageDecoderGL::Result result = decoder.OpenBuffer(pBytes, cbBytes);
    if (result == CImageDecoderGL::kCreateImage)
        NKDbgPrintfW(u"ERROR: CreateImageFromBuffer,%x\n",
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(pBytes)));
    if (result != CImageDecoderGL::kOk)
        return FALSE;
    DecodedFormat decoded = DecodedFormatFor(decoder.GetInfo().PixelFormat);
    m_nFilter = filter;
    int nWidth = m_nWidth - 2 * nBorder;
    int nHeight = m_nHeight - 2 * nBorder;
    // A negative border needs its own test, since it makes the computed sides larger and would
    // pass the other two.
    if (nBorder < 0 || nWidth <= 0 || nHeight <= 0)
        return FALSE;
    // Goes by the full size, border included: a side of 130 with a border of 2 decodes 126 pixels
    // but does not use the thumbnail.
    BOOL bThumbnail =
        m_nWidth <= static_cast<int>(kThumbnailSide) && m_nHeight <= static_cast<int>(kThumbnailSide);
    std::vector<BYTE> pixels;
    result = decoder.Decode(static_cast<UINT>(nWidth), static_cast<UINT>(nHeight), decoded.format, bThumbnail,
                            &pixels);
    if (result != CImageDecoderGL::kOk) {
        NKDbgPrintfW(result == CImageDecoderGL::kGetThumbnail   ? u" GetThumbnail,FAILED\n"
                     : result == CImageDecoderGL::kCreateBitmap ? u" CreateBitmapFromImage,FAILED\n"
                                                                : u" LockBits,FAILED\n");
        return FALSE;
    }
    if (decoded.bSwap)
        CImageDecoderGL::SwapRedBlue(pixels.data(), static_cast<size_t>(nWidth) * nHeight,
                                     decoded.nBytesPerPixel);
    GLenum format = GlFormat(decoded.nBytesPerPixel);
    GLenum type = GlType(decoded.nBytesPerPixel);
    m_nBytesPerPixel = decoded.nBytesPerPixel;
    m_bHasAlpha = format == GL_RGBA;
    glBindTexture(GL_TEXTURE_2D, m_uTexId);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The old format and type must be compared before they are overwritten below. When they
    // differ, the storage is made again at its old size, which leaves the border texels undefined.
    if (format != m_nFormat || type != m_nType)
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), m_nTexWidth, m_nTexHeight, 0, format, type,
                     nullptr);
    m_nFormat = format;
    m_nType = type;
    glTexSubImage2D(GL_TEXTURE_2D, 0, nBorder, nBorder, nWidth, nHeight, format, type, pixels.data());
    return TRUE;
}

// Sets format, type and alpha flag together for Upload. A 2-byte picture that is not 5-6-5 becomes
// 5-5-5-1 and counts as having alpha. UploadRead has already turned away pixels of 1 byte or less,
// so the last branch sees the larger sizes.
void CTextureGL::SetReaderFormat(int nBytesPerPixel, int idPixelFormat) {
    if (nBytesPerPixel == 2 && idPixelFormat == CImageBufferGL::kFormatRGB565) {
        m_nFormat = GL_RGB;
        m_nType = GL_UNSIGNED_SHORT_5_6_5;
    } else if (nBytesPerPixel == 2) {
        m_nFormat = GL_RGBA;
        m_nType = GL_UNSIGNED_SHORT_5_5_5_1;
    } else {
        m_nFormat = nBytesPerPixel == 4 ? GL_RGBA : GL_RGB;
        m_nType = GL_UNSIGNED_BYTE;
    }
    m_bHasAlpha = m_nFormat == GL_RGBA;
}

// Takes over pPixels, which must come from new[], and deletes it on both ways out; the caller must
// not use it afterwards.
BOOL CTextureGL::UploadRead(BYTE* pPixels, const SIZE& size, int nBytesPerPixel, int idPixelFormat,
                            GLint filter, CImageBufferGL* pImage) {
    if (nBytesPerPixel <= 1) {
        delete[] pPixels;
        return FALSE;
    }
    // The readers give 3-byte pixels as RGB whatever format they started from.
    if (nBytesPerPixel == 3)
        idPixelFormat = CImageBufferGL::kFormatRGB888;
    if (pImage)
        pImage->Assign(pPixels, size.cx, size.cy, nBytesPerPixel, idPixelFormat);
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    m_nBytesPerPixel = nBytesPerPixel;
    m_nFilter = filter;
    // Has to follow the change of idPixelFormat above and come before Upload, which reads the
    // format and type it sets.
    SetReaderFormat(nBytesPerPixel, idPixelFormat);
    Upload(pPixels);
    delete[] pPixels;
    return TRUE;
}

BOOL CTextureGL::LoadFromImageFile(const WCHAR* pszPath, GLint filter, CImageBufferGL* pImage) {
    if (m_bLoaded)
        return TRUE;
    // Three characters or fewer cannot hold a dot and a three-letter extension.
    if (!pszPath || std::u16string_view(pszPath).size() <= 3)
        return FALSE;
    std::u16string ext = Extension(pszPath);
    BYTE* pPixels = nullptr;
    SIZE size = {};
    int nBytesPerPixel = 0;
    // ReadTiffFile reports no format code, so this value stands for TIFF pictures unless
    // UploadRead replaces it for 3-byte pixels. ReadBmpFile is given its address to fill.
    int idPixelFormat = CImageBufferGL::kFormatRGBA8888;
    BOOL bRead = FALSE;
    if (SameNoCase(ext, "TIF"))
        bRead = ReadTiffFile(pszPath, &pPixels, &size, &nBytesPerPixel);
    else if (SameNoCase(ext, "BMP"))
        bRead = ReadBmpFile(pszPath, &pPixels, &size, &nBytesPerPixel, &idPixelFormat);
    else
        return FALSE;
    if (!bRead)
        return FALSE;
    // From here UploadRead owns the buffer, so there is nothing to delete in this method.
    return UploadRead(pPixels, size, nBytesPerPixel, idPixelFormat, filter, pImage);
}

// The type name only chooses the reader, in either case of letters, and each reader looks the
// resource up under its own fixed type. The type here is "TIFF", where the file extension is
// "TIF".
BOOL CTextureGL::LoadFromResource(UINT idResource, const WCHAR* pszType, GLint filter,
                                  CImageBufferGL* pImage) {
    if (m_bLoaded)
        return TRUE;
    if (!pszType)
        return FALSE;
    std::u16string type(pszType);
    BYTE* pPixels = nullptr;
    SIZE size = {};
    int nBytesPerPixel = 0;
    int idPixelFormat = CImageBufferGL::kFormatRGBA8888;
    BOOL bRead = FALSE;
    if (SameNoCase(type, "TIFF"))
        bRead = ReadTiffResource(idResource, &pPixels, &size, &nBytesPerPixel);
    else if (SameNoCase(type, "BMP"))
        bRead = ReadBmpResource(idResource, &pPixels, &size, &nBytesPerPixel, &idPixelFormat);
    else
        return FALSE;
    if (!bRead)
        return FALSE;
    return UploadRead(pPixels, size, nBytesPerPixel, idPixelFormat, filter, pImage);
}

// The file's bytes live in a local vector and go away on return; what the caller gets is the
// separate pixel buffer, to be deleted with delete[].
BOOL CTextureGL::ReadBmpFile(const WCHAR* pszPath, BYTE** ppPixels, SIZE* pSize, int* pBytesPerPixel,
                             int* pPixelFormat) {
    std::vector<BYTE> bytes;
    if (!pszPath || !ReadWholeFile(pszPath, &bytes))
        return FALSE;
    return CBmpReader::Read(bytes.data(), bytes.size(), velmora::Utf16ToUtf8(pszPath), ppPixels, pSize,
                            pBytesPerPixel, pPixelFormat);
}

BOOL CTextureGL::ReadTiffFile(const WCHAR* pszPath, BYTE** ppPixels, SIZE* pSize, int* pBytesPerPixel) {
    std::vector<BYTE> bytes;
    if (!pszPath || !ReadWholeFile(pszPath, &bytes))
        return FALSE;
    return CTiffReader::Read(bytes.data(), bytes.size(), velmora::Utf16ToUtf8(pszPath), ppPixels, pSize,
                             pBytesPerPixel);
}

BOOL CTextureGL::ReadBmpResource(UINT idResource, BYTE** ppPixels, SIZE* pSize, int* pBytesPerPixel,
                                 int* pPixelFormat) {
    const BYTE* pData = nullptr;
    size_t cbData = 0;
    // A bitmap resource is stored without the file header that starts a .bmp file, so
    // CBmpReader::Read is handed both forms.
    if (!ReadResource(idResource, RT_BITMAP, &pData, &cbData))
        return FALSE;
    // Receives the code in place of pPixelFormat, which may be null. It is passed on even when
    // reading fails, so the caller should look at the result first.
    int idPixelFormat = 0;
    BOOL bRead = CBmpReader::Read(pData, cbData, "bitmap resource " + std::to_string(idResource), ppPixels,
                                  pSize, pBytesPerPixel, &idPixelFormat);
    if (pPixelFormat)
        *pPixelFormat = idPixelFormat;
    return bRead;
}

BOOL CTextureGL::ReadTiffResource(UINT idResource, BYTE** ppPixels, SIZE* pSize, int* pBytesPerPixel) {
    const BYTE* pData = nullptr;
    size_t cbData = 0;
    // TIFF is not a predefined resource type, so it is looked up by this name. The data is read in
    // place, without a copy.
    if (!ReadResource(idResource, u"TIFF", &pData, &cbData))
        return FALSE;
    return CTiffReader::Read(pData, cbData, "TIFF resource " + std::to_string(idResource), ppPixels, pSize,
                             pBytesPerPixel);
}
