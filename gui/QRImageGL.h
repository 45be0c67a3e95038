// The picture of a QR code control: a texture it owns, made from raw pixels and drawn on a centred quad
// with the additive texture environment, so that the texture's alpha cuts the object's colour out.
#pragma once

#include "ObjectGL.h"

class CTextureGL;

class CQRImageGL : public CObjectGL {
public:
    CQRImageGL() = default;
    ~CQRImageGL() override;

    // TRUE when the texture holds the pixels; the object's size becomes the picture's.
    BOOL CreateFromRaw(int idImage, CObjectGL* pParent, const BYTE* pPixels, int nBytesPerPixel, int nBorder,
                       int nWidth, int nHeight, GLenum format, GLenum type);
    void Render() override;

    CTextureGL* GetTexture() const { return m_pTexture; }
    int GetImageId() const { return m_idImage; }
    const GLfloat* GetVertices() const { return m_pVertexBuffer; }
    const GLfloat* GetTexCoords() const { return m_pTexCoordBuffer; }

private:
    void ReleaseTexture();
    void BuildQuad(int w, int h, float u, float v);

    int m_idImage = -1;
    CTextureGL* m_pTexture = nullptr;
};
