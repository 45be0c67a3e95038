#include "QRImageGL.h"

#include "TextureGL.h"

CQRImageGL::~CQRImageGL() {
    ReleaseTexture();
}

void CQRImageGL::ReleaseTexture() {
    if (!m_pTexture)
        return;
    m_pTexture->Release();
    delete m_pTexture;
    m_pTexture = nullptr;
}

BOOL CQRImageGL::CreateFromRaw(int idImage, CObjectGL* pParent, const BYTE* pPixels, int nBytesPerPixel,
                               int nBorder, int nWidth, int nHeight, GLenum format, GLenum type) {
    m_idImage = idImage;
    SetParent(pParent);
    ReleaseTexture();
    m_pTexture = new CTextureGL;
    if (!m_pTexture->CreateEmpty(nWidth, nHeight, format, type) ||
        !m_pTexture->UpdateFromRaw(pPixels, nBorder, nWidth, nHeight, nBytesPerPixel, GL_NEAREST, 1)) {
        ReleaseTexture();
        return FALSE;
    }
    // Modules stay sharp at any scale, and the undefined padding beside the picture is never sampled.
    glBindTexture(GL_TEXTURE_2D, m_pTexture->GetTexId());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    SIZE picture, storage;
    m_pTexture->GetSize(&picture);
    m_pTexture->GetTextureSize(&storage);
    const int w = picture.cx, h = picture.cy;
    SetSizeWH(w, h, FALSE);
    BuildQuad(w, h, static_cast<float>(w) / static_cast<float>(storage.cx),
              static_cast<float>(h) / static_cast<float>(storage.cy));
    // The rectangle of what is drawn, as the image control keeps it.
    ComputeScreenRect(m_fPosX, m_fPosY);
    return TRUE;
}

// Bottom-left, top-left, bottom-right, top-right; the texture coordinates stop at the picture's edge.
void CQRImageGL::BuildQuad(int w, int h, float u, float v) {
    delete[] m_pVertexBuffer;
    delete[] m_pTexCoordBuffer;
    const float x = static_cast<float>(w) / 2.0f, y = static_cast<float>(h) / 2.0f;
    m_pVertexBuffer = new GLfloat[12]{-x, -y, 0.0f, -x, y, 0.0f, x, -y, 0.0f, x, y, 0.0f};
    m_pTexCoordBuffer = new GLfloat[8]{0.0f, 0.0f, 0.0f, v, u, 0.0f, u, v};
}

void CQRImageGL::Render() {
    glPushMatrix();
    ApplyTransform();
    if (m_bDrawEnable && m_bVisible && m_pTexture && m_pTexture->GetTexId() != CTextureGL::kNoTexture) {
        const float b = m_fBrightness;
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, m_pVertexBuffer);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_pTexture->GetTexId());
        // An alpha texture under GL_ADD keeps the colour and multiplies the alpha.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
        glColor4f(b * m_fColor[0], b * m_fColor[1], b * m_fColor[2], m_fAlpha);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, m_pTexCoordBuffer);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_TEXTURE_2D);
    }
    EndAnimationFrame();
    glPopMatrix();
}
