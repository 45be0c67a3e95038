/*
 * Draws a picture as a four-corner triangle strip with fixed-function OpenGL. An initialising call
 * attaches the control to its parent, takes a shared or newly made texture, and rebuilds the quad
 * and its texture coordinates to fit the picture. Rendering applies the control's transform,
 * recomputes the skewed corners, sets brightness and optional lighting, and draws the quad, then
 * its reflection if wanted. Corners and texture coordinates share one order, bottom-left,
 * top-left, bottom-right, top-right, and must be changed together.
 */
#include "ImageGL.h"

#include <cmath>
#include <cstring>

#include "TextureGL.h"

// Taking a null texture frees an owned one and leaves a shared one to its owner.
CImageGL::~CImageGL() {
    TakeTexture(nullptr, FALSE);
}

// Passing the texture already held keeps it alive and changes only who owns it.
void CImageGL::TakeTexture(CTextureGL* pTexture, BOOL bOwn) {
    // Initialising again must not leak the texture made by the last Create.
    if (m_bOwnTexture && m_pTexture && m_pTexture != pTexture) {
        m_pTexture->Release();
        delete m_pTexture;
    }
    m_pTexture = pTexture;
    m_bOwnTexture = bOwn;
}

// Holding a texture object is not enough: it also needs a GL texture id, which Render tests too
// before it draws.
BOOL CImageGL::HasTexture() const {
    return m_pTexture && m_pTexture->GetTexId() != CTextureGL::kNoTexture;
}

void CImageGL::Begin(int idImage, CControlGL* pParent) {
    m_idImage = idImage;
    AttachToParent(this, pParent);
}

BOOL CImageGL::Initialize(int idImage, CControlGL* pParent, CTextureGL* pTexture, const float* pCoords,
                          BOOL bFollowTextureSize) {
    Begin(idImage, pParent);
    // Runs before the null test, so a null texture still drops the old one. The old quad then
    // stays, but Render draws nothing without a texture.
    TakeTexture(pTexture, FALSE);
    m_bFollowTextureSize = bFollowTextureSize;
    if (!pTexture)
        return FALSE;
    SIZE size = {};
    if (pCoords) {
        pTexture->GetTextureSize(&size);
        // Width is right u minus left u, height is top v minus bottom v, both in storage pixels
        // and cut to whole numbers. For u from 0.25 to 0.75 in a texture 256 wide the quad is 128
        // wide.
        int w = static_cast<int>((pCoords[4] - pCoords[0]) * static_cast<float>(size.cx));
        int h = static_cast<int>((pCoords[3] - pCoords[1]) * static_cast<float>(size.cy));
        BuildQuad(w, h, pCoords);
    } else {
        pTexture->GetSize(&size);
        BuildQuad(size.cx, size.cy, nullptr);
        // Must follow BuildQuad, which allocates the coordinate array and leaves it zeroed when it
        // gets no coordinates.
        SetPictureCoords(size.cx, size.cy);
    }
    return TRUE;
}

BOOL CImageGL::CreateFromFile(int idImage, CControlGL* pParent, const WCHAR* pszPath, int nWidth, int nHeight,
                              SIZE* pSizeOut) {
    Begin(idImage, pParent);
    // Made before the path is tested, so a null path leaves an owned texture without a picture and
    // the quad as it was.
    TakeTexture(new CTextureGL, TRUE);
    if (!pszPath) {
        if (pSizeOut)
            *pSizeOut = SIZE{0, 0};
        return FALSE;
    }
    BOOL bLoaded = m_pTexture->LoadFromFile(pszPath, nWidth, nHeight, pSizeOut, GL_LINEAR, nullptr, FALSE, 8);
    // The quad takes the size the texture reports after loading, not the requested one, and is
    // built even when loading failed.
    SIZE size = {};
    m_pTexture->GetSize(&size);
    BuildQuad(size.cx, size.cy, nullptr);
    SetPictureCoords(size.cx, size.cy);
    return bLoaded;
}

BOOL CImageGL::CreateFromBitmapFile(int idImage, CControlGL* pParent, const WCHAR* pszPath) {
    Begin(idImage, pParent);
    TakeTexture(new CTextureGL, TRUE);
    BOOL bLoaded = m_pTexture->LoadFromImageFile(pszPath, GL_LINEAR);
    SIZE size = {};
    m_pTexture->GetSize(&size);
    BuildQuad(size.cx, size.cy, nullptr);
    SetPictureCoords(size.cx, size.cy);
    return bLoaded;
}

BOOL CImageGL::CreateFromRaw(int idImage, CControlGL* pParent, const BYTE* pPixels, int nBytesPerPixel,
                             int nBorder, int nWidth, int nHeight, GLenum format, GLenum type) {
    Begin(idImage, pParent);
    TakeTexture(new CTextureGL, TRUE);
    // The storage has to exist before pixels can be copied into it. On failure the quad is not
    // rebuilt.
    if (!m_pTexture->CreateEmpty(nWidth, nHeight, format, type))
        return FALSE;
    m_pTexture->UpdateFromRaw(pPixels, nBorder, nWidth, nHeight, nBytesPerPixel, GL_LINEAR, 1);
    SIZE size = {};
    m_pTexture->GetSize(&size);
    const float whole[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    BuildQuad(size.cx, size.cy, whole);
    return TRUE;
}

void CImageGL::BuildQuad(int w, int h, const float* pCoords) {
    // Current, start and target size are set together, so none of them keeps the size of an
    // earlier picture.
    m_iWidth = m_iStartWidth = m_iTargetWidth = w;
    m_iHeight = m_iStartHeight = m_iTargetHeight = h;
    delete[] m_pVertexBuffer;
    delete[] m_pTexCoordBuffer;
    m_pVertexBuffer = new GLfloat[12];
    m_pTexCoordBuffer = new GLfloat[8];
    // The quad is centred on the origin: a width of 100 gives x from -50 to 50.
    const float hw = static_cast<float>(w) / 2, hh = static_cast<float>(h) / 2;
    m_fQuadHalfWidth = hw;
    m_fQuadHalfHeight = hh;
    const GLfloat corners[12] = {-hw, -hh, 0.0f, -hw, hh, 0.0f, hw, -hh, 0.0f, hw, hh, 0.0f};
    std::memcpy(m_pVertexBuffer, corners, sizeof corners);
    std::memset(m_pTexCoordBuffer, 0, 8 * sizeof(GLfloat));
    if (pCoords)
        std::memcpy(m_pTexCoordBuffer, pCoords, 8 * sizeof(GLfloat));
    // The rectangle of what is drawn: a control that is never placed still takes touches where it shows.
    ComputeScreenRect(m_fPosX, m_fPosY);
}

void CImageGL::SetPictureCoords(int w, int h) {
    SIZE tex = {};
    m_pTexture->GetTextureSize(&tex);
    if (tex.cx <= 0 || tex.cy <= 0)
        return;
    // Up to the picture's edge: the padding of the power-of-two storage is not shown.
    const float u = static_cast<float>(w) / static_cast<float>(tex.cx);
    // A 100 x 60 picture in 128 x 64 storage gets u = 100 / 128 = 0.78125 and v = 60 / 64 =
    // 0.9375.
    const float v = static_cast<float>(h) / static_cast<float>(tex.cy);
    const GLfloat coords[8] = {0.0f, 0.0f, 0.0f, v, u, 0.0f, u, v};
    std::memcpy(m_pTexCoordBuffer, coords, sizeof coords);
}

void CImageGL::ApplyBrightness() const {
    const float b = m_fBrightness;
    // Above 1 the picture is brightened: the excess is added to it.
    if (b <= 1.0f) {
        // The texture is multiplied by the colour: 0.5 halves each channel, 1 leaves it unchanged.
        glColor4f(b, b, b, m_fAlpha);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        // At a brightness of 1.3, 0.3 is added to red, green and blue, and results above 1 are
        // clamped. Alpha is still multiplied in this mode, so fading works the same.
        glColor4f(b - 1.0f, b - 1.0f, b - 1.0f, m_fAlpha);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    }
}

void CImageGL::UpdateSkewedCorners() {
    // From the upright corners each time, so the shift never adds up over frames.
    const double hw = m_fQuadHalfWidth, hh = m_fQuadHalfHeight;
    // For a half height of 50 and an angle of 0.1 the shift is about 5: the top edge moves 5 right
    // and the bottom edge 5 left. Angles within 0.001 of zero count as upright.
    const double shift =
        std::fabs(m_fSkewAngle) > 0.001f ? hh * std::tan(static_cast<double>(m_fSkewAngle)) : 0.0;
    // Indices 0, 3, 6 and 9 are the x values of the four corners; y and z keep what BuildQuad
    // stored.
    m_pVertexBuffer[0] = static_cast<GLfloat>(-hw - shift);
    m_pVertexBuffer[3] = static_cast<GLfloat>(-hw + shift);
    m_pVertexBuffer[6] = static_cast<GLfloat>(hw - shift);
    m_pVertexBuffer[9] = static_cast<GLfloat>(hw + shift);
}

void CImageGL::DrawReflection() {
    const float hw = m_fQuadHalfWidth, h = 2 * m_fQuadHalfHeight;
    // Hangs below the picture from its bottom edge down to 1.2 heights under the centre: for a
    // height of 100, from -50 to -120. The texture coordinates set by Render still apply, so the
    // picture's bottom row meets the upper edge and the image is mirrored.
    const GLfloat corners[12] = {-hw, -h / 2, 0.0f, -hw, -1.2f * h, 0.0f,
                                 hw,  -h / 2, 0.0f, hw,  -1.2f * h, 0.0f};
    const float r = m_fColor[0], g = m_fColor[1], b = m_fColor[2];
    // Alpha runs from 0.5 at the picture's edge to 0 at the far end, so the reflection fades out
    // where blending is on.
    const GLfloat colours[16] = {r, g, b, 0.5f, r, g, b, 0.0f, r, g, b, 0.5f, r, g, b, 0.0f};
    glVertexPointer(3, GL_FLOAT, 0, corners);
    glColorPointer(4, GL_FLOAT, 0, colours);
    glEnableClientState(GL_COLOR_ARRAY);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_COLOR_ARRAY);
    // The corners above are local, so the vertex pointer must not keep pointing at them after the
    // return.
    glVertexPointer(3, GL_FLOAT, 0, m_pVertexBuffer);
}

void CImageGL::Render() {
    // Paired with the pop at the end, which keeps the transform from reaching whatever is drawn
    // next.
    glPushMatrix();
    ApplyTransform();
    if (m_bDrawEnable && m_bVisible && m_pTexture && m_pVertexBuffer) {
        UpdateSkewedCorners();
        glVertexPointer(3, GL_FLOAT, 0, m_pVertexBuffer);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnable(GL_TEXTURE_2D);
        ApplyBrightness();
        if (m_pTexture->GetTexId() != CTextureGL::kNoTexture) {
            if (m_bLighting) {
                const GLfloat position[4] = {0.0f, 0.0f, 1000.0f, 1.0f};
                const GLfloat direction[3] = {0.0f, 0.0f, -1.0f};
                glEnable(GL_LIGHTING);
                glEnable(GL_LIGHT0);
                // GL transforms a light's position by the matrix current at this call. Set after
                // ApplyTransform, the light moves with the control.
                glLightfv(GL_LIGHT0, GL_POSITION, position);
                glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
                // In degrees from the axis. From 1000 units away the cone covers a radius of about
                // 364 units around the centre, and corners outside it get nothing from this light.
                glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 20.0f);
                glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 10.0f);
                glLightfv(GL_LIGHT0, GL_DIFFUSE, m_fLightColor);
            }
            glBindTexture(GL_TEXTURE_2D, m_pTexture->GetTexId());
            // Worked out again each frame, so the coordinates follow a texture whose picture size
            // changes after initialising.
            if (m_bFollowTextureSize) {
                SIZE pic = {}, tex = {};
                m_pTexture->GetSize(&pic);
                m_pTexture->GetTextureSize(&tex);
                SetTextureCoords(pic.cx, pic.cy, tex.cx, tex.cy, 1.0f, 1.0f);
            } else {
                glTexCoordPointer(2, GL_FLOAT, 0, m_pTexCoordBuffer);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            }
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            // Switched off before the reflection, which is drawn with its own colours, and before
            // later controls.
            if (m_bLighting)
                glDisable(GL_LIGHTING);
            if (m_bReflection)
                DrawReflection();
        }
    }
    // Outside the visibility test, so it runs for hidden controls as well.
    EndAnimationFrame();
    glPopMatrix();
}

BOOL CImageGL::OnTouchDown(const TouchPoint* pt) {
    if (!HitTest(pt))
        return FALSE;
    TransformGL tf;
    // Reading the whole transform first keeps its other fields; only the two scales change. With
    // m_fScaleX at 1.0 the new scale is 1.2.
    GetTransform(tf);
    tf.fScaleX = m_fScaleX + 0.2f;
    tf.fScaleY = m_fScaleY + 0.2f;
    SetTransform(tf);
    return TRUE;
}

BOOL CImageGL::OnTouchUp(const TouchPoint* pt) {
    if (!HitTest(pt))
        return FALSE;
    TransformGL tf;
    GetTransform(tf);
    // The scales go back to the members without the added 0.2.
    tf.fScaleX = m_fScaleX;
    tf.fScaleY = m_fScaleY;
    SetTransform(tf);
    return TRUE;
}
