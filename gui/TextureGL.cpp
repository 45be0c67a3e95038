/*
 * Fills one GL texture from raw pixels or from a copy of the primary display surface, and averages
 * pixels for blurring. The create calls record size, format and filter in the members and then run
 * Upload, which reads them to make a new GL name with power-of-two storage. UpdateFromRaw writes
 * into the storage that is already there, so it needs an earlier Upload. CaptureScreen ends in
 * UpdateFromRaw and has the same need.
 */
#include "TextureGL.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/IntegerMath.h"
#include "ddraw.h"
#include "ImageBufferGL.h"

namespace {

struct GlLayout {
    GLenum format;
    GLenum type;
};

// Raw pixels by bytes per pixel and pixel-format code.
GlLayout RawLayout(int nBytesPerPixel, int idPixelFormat) {
    switch (nBytesPerPixel) {
    case 1:
        return {GL_ALPHA, GL_UNSIGNED_BYTE};
    case 2:
        if (idPixelFormat == CImageBufferGL::kFormatRGB565)
            return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        // A 2-byte pixel with another format code than 5-6-5 is taken as 5-5-5-1, whose lowest bit
        // is alpha.
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case 3:
        return {GL_RGB, GL_UNSIGNED_BYTE};
    default:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    }
}

// The rows of a w x h window of a picture whose rows are nStride bytes.
std::vector<BYTE> Crop(const BYTE* pPixels, size_t nStride, size_t cbRow, int nRows) {
    // Only the first cbRow bytes of each row are kept and the rows are packed together, because
    // OpenGL ES 1.x has no unpack setting for a row length.
    std::vector<BYTE> out(cbRow * static_cast<size_t>(nRows));
    for (int y = 0; y < nRows; ++y)
        std::memcpy(out.data() + cbRow * y, pPixels + nStride * y, cbRow);
    return out;
}

// Adds the three fields unscaled, so green runs to 63 and the others to 31: 0xF81F adds 31, 0 and
// 31.
void Sum565(uint16_t v, unsigned* sums) {
    sums[0] += v >> 11;
    sums[1] += (v >> 5) & 0x3F;
    sums[2] += v & 0x1F;
}

} // namespace

// To blur a whole picture, pDest and pSource must be different buffers, or later pixels would
// average results already written. Rows of both are packed, without padding.
void BoxBlurPixel(BYTE* pDest, int nBytesPerPixel, int nWidth, int nHeight, int x, int y, const BYTE* pSource,
                  int nRadiusX, int nRadiusY) {
    x = std::min(x, nWidth);
    y = std::min(y, nHeight);
    // With a width of 10 and a radius of 2, x = 5 averages columns 3 to 6, x = 0 columns 0 and 1,
    // and x = 9 columns 7 to 9.
    int x0 = x > nRadiusX ? x - nRadiusX : 0;
    int y0 = y > nRadiusY ? y - nRadiusY : 0;
    int x1 = std::min(x + nRadiusX, nWidth);
    int y1 = std::min(y + nRadiusY, nHeight);
    int nChannels = std::min(nBytesPerPixel, 4);
    unsigned sums[4] = {};
    for (int row = y0; row < y1; ++row) {
        for (int column = x0; column < x1; ++column) {
            const BYTE* p = pSource + (static_cast<size_t>(row) * nWidth + column) * nBytesPerPixel;
            if (nBytesPerPixel == 2) {
                Sum565(static_cast<uint16_t>(p[0] | (p[1] << 8)), sums);
                continue;
            }
            for (int c = 0; c < nChannels; ++c)
                sums[c] += p[c];
        }
    }
    unsigned count = static_cast<unsigned>(std::max(0, x1 - x0) * std::max(0, y1 - y0));
    // A radius of 0 gives an empty window, so this test also keeps the divisions below from
    // dividing by zero. The destination pixel then keeps its value.
    if (count == 0 || x < 0 || y < 0 || x >= nWidth || y >= nHeight)
        return;
    BYTE* pOut = pDest + (static_cast<size_t>(y) * nWidth + x) * nBytesPerPixel;
    if (nBytesPerPixel == 2) {
        // The channels of 5-6-5 pixels are averaged, not their bytes.
        unsigned v = ((sums[0] / count) << 11) | ((sums[1] / count) << 5) | (sums[2] / count);
        pOut[0] = static_cast<BYTE>(v);
        pOut[1] = static_cast<BYTE>(v >> 8);
        return;
    }
    for (int c = 0; c < nChannels; ++c)
        pOut[c] = static_cast<BYTE>(sums[c] / count);
}

// The name starts as kNoTexture, so the Release inside the first Upload deletes nothing.
CTextureGL::CTextureGL()
    : m_uTexId(kNoTexture), m_bLoaded(FALSE), m_nWidth(0), m_nHeight(0), m_nTexWidth(0), m_nTexHeight(0),
      m_bHasAlpha(FALSE), m_fURatio(1.0f), m_fVRatio(1.0f), m_nFilter(GL_NEAREST), m_nFormat(0), m_nType(0),
      m_nBytesPerPixel(4) {}

void CTextureGL::GetSize(SIZE* pSize) const {
    pSize->cx = m_nWidth;
    pSize->cy = m_nHeight;
}

void CTextureGL::GetTextureSize(SIZE* pSize) const {
    pSize->cx = m_nTexWidth;
    pSize->cy = m_nTexHeight;
}

int CTextureGL::NextPowerOfTwo(int n) {
    // The leading :: picks the global function; without it the method would call itself without
    // end.
    return ::NextPowerOfTwo(n);
}

void CTextureGL::Release() {
    if (m_uTexId != kNoTexture)
        glDeleteTextures(1, &m_uTexId);
    // Forgetting the name makes a second call do nothing instead of deleting a name GL may have
    // given out again.
    m_uTexId = kNoTexture;
}

void CTextureGL::Upload(const BYTE* pPixels) {
    // Creating again replaces the picture; the old GL name is not left behind.
    Release();
    glGenTextures(1, &m_uTexId);
    glBindTexture(GL_TEXTURE_2D, m_uTexId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_nFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_nFilter);
    // Rows are packed: 3-byte and odd-width 2-byte rows are not multiples of four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A 100 x 48 picture gets 128 x 64 storage, with ratios of 1.28 and about 1.33.
    m_nTexWidth = NextPowerOfTwo(m_nWidth);
    m_nTexHeight = NextPowerOfTwo(m_nHeight);
    if (m_nTexWidth == m_nWidth && m_nTexHeight == m_nHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m_nFormat), m_nWidth, m_nHeight, 0, m_nFormat,
                     m_nType, pPixels);
        m_fURatio = m_fVRatio = 1.0f;
    } else {
        // The storage is allocated without data and the picture then written into its corner, as
        // the caller's buffer is smaller than the storage. The padding texels stay undefined.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m_nFormat), m_nTexWidth, m_nTexHeight, 0, m_nFormat,
                     m_nType, nullptr);
        if (pPixels)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_nWidth, m_nHeight, m_nFormat, m_nType, pPixels);
        // The ratios are storage over picture, so the picture's far edge lies at texture
        // coordinate 1 / ratio: 1 / 1.28 is 100 / 128.
        m_fURatio = static_cast<float>(m_nTexWidth) / static_cast<float>(m_nWidth);
        m_fVRatio = static_cast<float>(m_nTexHeight) / static_cast<float>(m_nHeight);
    }
    m_bLoaded = TRUE;
}

BOOL CTextureGL::CreateEmpty(int nWidth, int nHeight, GLenum format, GLenum type) {
    if (nWidth <= 0 || nHeight <= 0)
        return FALSE;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nFormat = format;
    m_nType = type;
    // Upload overwrites the ratios and reads m_nFilter, so all three are saved and put back. The
    // texture itself is made with linear filtering, while the getters go on reporting the values
    // from before the call.
    float fURatio = m_fURatio, fVRatio = m_fVRatio;
    GLint filter = m_nFilter;
    m_nFilter = GL_LINEAR;
    Upload(nullptr);
    m_fURatio = fURatio;
    m_fVRatio = fVRatio;
    m_nFilter = filter;
    return TRUE;
}

BOOL CTextureGL::CreateFromRaw(const BYTE* pPixels, int nWidth, int nHeight, int nBytesPerPixel, GLint filter,
                               int idPixelFormat, CImageBufferGL* pImage) {
    if (!pPixels || nWidth <= 0 || nHeight <= 0 || nBytesPerPixel < 1 || nBytesPerPixel > 4)
        return FALSE;
    GlLayout layout = RawLayout(nBytesPerPixel, nBytesPerPixel == 2 ? idPixelFormat : 0);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBytesPerPixel = nBytesPerPixel;
    m_nFormat = layout.format;
    m_nType = layout.type;
    // This counts 5-5-5-1 pixels as having alpha, not just 4-byte ones.
    m_bHasAlpha = m_nFormat == GL_RGBA;
    m_nFilter = filter;
    if (pImage)
        pImage->Assign(pPixels, nWidth, nHeight, nBytesPerPixel, idPixelFormat);
    Upload(pPixels);
    return TRUE;
}

BOOL CTextureGL::UpdateFromRaw(const BYTE* pPixels, int nBorder, int nWidth, int nHeight, int nBytesPerPixel,
                               GLint filter, int idPixelFormat, CImageBufferGL* pImage) {
    if (!pPixels || !m_bLoaded || nBorder < 0 || nWidth <= 0 || nHeight <= 0 || nBytesPerPixel < 1 ||
        nBytesPerPixel > 4)
        return FALSE;
    GlLayout layout = RawLayout(nBytesPerPixel, idPixelFormat);
    // Compared before the members below take the new layout; afterwards the change could not be
    // seen.
    bool bChanged = layout.format != m_nFormat || layout.type != m_nType;
    // The border counts against the storage: with 128 texels, a border of 2 and a picture 126
    // wide, the outer width is cut from 130 to 128 and the inner one is 124, so two columns are
    // lost.
    int nOuterWidth = std::min(nWidth + 2 * nBorder, m_nTexWidth);
    int nOuterHeight = std::min(nHeight + 2 * nBorder, m_nTexHeight);
    int nInnerWidth = nOuterWidth - 2 * nBorder;
    int nInnerHeight = nOuterHeight - 2 * nBorder;
    // Borders can use up the whole storage. The test comes before the first member is changed, so
    // a refused update leaves the record as it was.
    if (nInnerWidth <= 0 || nInnerHeight <= 0)
        return FALSE;
    m_nBytesPerPixel = nBytesPerPixel;
    m_bHasAlpha = nBytesPerPixel > 3;
    m_nFormat = layout.format;
    m_nType = layout.type;
    m_nWidth = nOuterWidth;
    m_nHeight = nOuterHeight;
    m_nFilter = filter;
    // A picture wider than the storage is cut at its right: its rows keep the caller's stride.
    size_t cbRow = static_cast<size_t>(nInnerWidth) * nBytesPerPixel;
    std::vector<BYTE> cropped;
    const BYTE* pVisible = pPixels;
    if (nInnerWidth != nWidth || nInnerHeight != nHeight) {
        cropped = Crop(pPixels, static_cast<size_t>(nWidth) * nBytesPerPixel, cbRow, nInnerHeight);
        pVisible = cropped.data();
    }
    if (pImage)
        pImage->Assign(pVisible, nInnerWidth, nInnerHeight, nBytesPerPixel, idPixelFormat);
    glBindTexture(GL_TEXTURE_2D, m_uTexId);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // OpenGL ES wants a sub-image in the same format as the storage, so a new layout needs new
    // storage of the same size. Without a change, the border texels keep what they held.
    if (bChanged)
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m_nFormat), m_nTexWidth, m_nTexHeight, 0, m_nFormat,
                     m_nType, nullptr);
    glTexSubImage2D(GL_TEXTURE_2D, 0, nBorder, nBorder, nInnerWidth, nInnerHeight, m_nFormat, m_nType,
                    pVisible);
    return TRUE;
}

namespace {

// Lock waits while the surface is busy; the frame is copied out before Unlock.
BOOL CopyPrimarySurface(IDirectDrawSurface* pSurface, std::vector<BYTE>* pCopy, int* pBytesPerPixel) {
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    HRESULT hr;
    // Only the busy answer is retried; another error ends the loop and is reported as failure.
    while ((hr = pSurface->Lock(nullptr, &desc, DDLOCK_WAITNOTBUSY, nullptr)) == DDERR_WASSTILLDRAWING) {
    }
    if (hr != DD_OK)
        return FALSE;
    *pBytesPerPixel = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    const size_t size =
        static_cast<size_t>(desc.dwWidth) * desc.dwHeight * static_cast<size_t>(*pBytesPerPixel);
    const BYTE* pBytes = static_cast<const BYTE*>(desc.lpSurface);
    pCopy->assign(pBytes, pBytes + size);
    pSurface->Unlock(nullptr);
    return TRUE;
}

} // namespace

// Each exit releases what was obtained so far, the surface before the DirectDraw object. The
// pixels are in an own copy by then, so converting and uploading do not hold the display surface.
BOOL CTextureGL::CaptureScreen() {
    IDirectDraw* pDD = nullptr;
    if (DirectDrawCreate(nullptr, &pDD, nullptr) != DD_OK) {
        NKDbgPrintfW(u"DirectDrawCreate FAILED!\r\n");
        return FALSE;
    }
    if (pDD->SetCooperativeLevel(GetForegroundWindow(), DDSCL_NORMAL) != DD_OK) {
        NKDbgPrintfW(u"SetCooperativeLevel FAILED!\r\n");
        pDD->Release();
        return FALSE;
    }
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    // Only the caps field is declared valid, because a primary surface takes its size and pixel
    // format from the display mode.
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* pSurface = nullptr;
    if (pDD->CreateSurface(&desc, &pSurface, nullptr) != DD_OK) {
        NKDbgPrintfW(u"Create primary surface FAILED!\r\n");
        pDD->Release();
        return FALSE;
    }
    std::vector<BYTE> copy;
    int nBytesPerPixel = 0;
    BOOL bCopied = CopyPrimarySurface(pSurface, &copy, &nBytesPerPixel);
    pSurface->Release();
    pDD->Release();
    if (!bCopied)
        return FALSE;
    if (nBytesPerPixel == 4) { // X8R8G8B8 into RGBA
        // Memory order is B, G, R, unused. Bytes 10 20 30 00 become 30 20 10 FF; the unused byte
        // would otherwise act as alpha and could make the picture transparent.
        for (size_t i = 0; i + 3 < copy.size(); i += 4) {
            std::swap(copy[i], copy[i + 2]);
            copy[i + 3] = 255;
        }
    }
    // A surface smaller than the texture must not be read past its end.
    const size_t needed = static_cast<size_t>(std::max(m_nWidth, 0)) *
                          static_cast<size_t>(std::max(m_nHeight, 0)) * static_cast<size_t>(nBytesPerPixel);
    if (copy.size() < needed)
        copy.resize(needed, 0);
    // The copy is read as packed rows of m_nWidth pixels, so the texture must be as wide as the
    // surface, or the rows come out sheared.
    UpdateFromRaw(copy.data(), 0, m_nWidth, m_nHeight, nBytesPerPixel, GL_LINEAR, 1);
    return TRUE;
}
