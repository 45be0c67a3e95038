/*
 * Encodes a byte string once and keeps it as an alpha texture that each Render draws in the
 * control's current colour, brightness and alpha. Initialize fills the texture and then the image
 * size; a width of 0 is the sign for Render that there is no picture.
 */
#include "QRCodeGL.h"

#include <string.h>

#include <vector>

namespace {

const WCHAR* Reason(CQREncoder::Error error) {
    switch (error) {
    case CQREncoder::ErrorEmpty:
        return u"nothing to encode";
    case CQREncoder::ErrorTooLong:
        return u"too long for any version at this level";
    case CQREncoder::ErrorVersionTooSmall:
        return u"too long for the version asked for";
    default:
        return u"bad arguments";
    }
}

} // namespace

BOOL CQRCodeGL::Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager, const char* pszBytes,
                           int level) {
    m_idControl = id;
    AttachToParent(this, pParent);
    m_pTexManager = pTexManager;
    // Cleared first, so that both early returns below leave the control without a picture.
    m_nImageWidth = m_nImageHeight = 0;
    CQREncoder qr;
    // Version 0, mask -1 and length 0 leave the choice of version and mask to the encoder and make
    // it count the bytes up to the zero.
    if (!qr.Encode(level, 0, TRUE, -1, reinterpret_cast<const BYTE*>(pszBytes), 0)) {
        NKDbgPrintfW(u"CQRCodeGL::Initialize: %d bytes not encoded: %s\r\n",
                     pszBytes ? static_cast<int>(strlen(pszBytes)) : 0, Reason(qr.GetError()));
        return TRUE;
    }
    const int n = qr.GetSize();
    const int side = n * kPixelsPerModule;
    std::vector<BYTE> pixels(static_cast<size_t>(side) * side, 0);
    // With 21 modules the texture is 84 pixels wide; y = 0 fills rows 80 to 83 and y = 20 rows 0
    // to 3.
    for (int y = 0; y < n; ++y) {
        // Textures hold their bottom row first: the symbol's top row goes last.
        const int row0 = (n - 1 - y) * kPixelsPerModule;
        for (int x = 0; x < n; ++x) {
            // Light modules keep alpha 0 and let the background show through.
            if (!qr.GetModule(x, y))
                continue;
            for (int r = row0; r < row0 + kPixelsPerModule; ++r)
                memset(&pixels[static_cast<size_t>(r) * side + x * kPixelsPerModule], 255, kPixelsPerModule);
        }
    }
    if (!m_image.CreateFromRaw(id, this, pixels.data(), 1, 0, side, side, GL_ALPHA, GL_UNSIGNED_BYTE))
        return TRUE;
    m_nImageWidth = m_nImageHeight = side;
    SetSizeWH(side, side, FALSE);
    return TRUE;
}

void CQRCodeGL::GetSize(int out[2]) const {
    out[0] = m_nImageWidth;
    out[1] = m_nImageHeight;
}

void CQRCodeGL::Render() {
    BeginRender();
    if (m_bDrawEnable && m_bVisible && m_nImageWidth > 0) {
        m_image.SetColor(m_fColor, FALSE);
        m_image.SetBrightness(m_fBrightness);
        m_image.SetAlpha(m_fAlpha, FALSE);
        m_image.Render();
    }
    EndRender();
}
