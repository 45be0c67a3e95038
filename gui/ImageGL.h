// The control that draws one picture: a textured quad of the picture's size centred on the control's
// position. The picture is a shared texture of the texture manager, or one the control makes and owns
// from a picture file, a BMP or TIFF file, or raw pixels. A press enlarges it while touched.
#pragma once

#include "ControlGL.h"
#include "windows.h"

class CTextureGL;

class CImageGL : public CControlGL {
public:
    CImageGL() = default;
    ~CImageGL() override;

    using CControlGL::Initialize;
    // Shares pTexture (not owned). pCoords: four (u, v) pairs bottom-left, top-left, bottom-right,
    // top-right; without them the whole picture. FALSE for a null texture, after attaching to pParent.
    BOOL Initialize(int idImage, CControlGL* pParent, CTextureGL* pTexture, const float* pCoords = nullptr,
                    BOOL bFollowTextureSize = FALSE);
    // FALSE for a null path and a picture that cannot be decoded.
    BOOL CreateFromFile(int idImage, CControlGL* pParent, const WCHAR* pszPath, int nWidth, int nHeight,
                        SIZE* pSizeOut = nullptr);
    // ".bmp" and ".tif" files with the program's own readers.
    BOOL CreateFromBitmapFile(int idImage, CControlGL* pParent, const WCHAR* pszPath);
    // Raw pixels inside a border, in a texture of their own; the whole texture is shown.
    BOOL CreateFromRaw(int idImage, CControlGL* pParent, const BYTE* pPixels, int nBytesPerPixel, int nBorder,
                       int nWidth, int nHeight, GLenum format, GLenum type);

    CTextureGL* GetTexture() const { return m_pTexture; }
    BOOL HasTexture() const;
    int GetImageId() const { return m_idImage; }
    BOOL OwnsTexture() const { return m_bOwnTexture; }

    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }

    // The quad's corners (x, y, z each) and texture coordinates (u, v each), bottom-left, top-left,
    // bottom-right, top-right; null before the first initialising operation.
    const GLfloat* GetVertices() const { return m_pVertexBuffer; }
    const GLfloat* GetTexCoords() const { return m_pTexCoordBuffer; }

protected:
    // Sizes the object and builds the quad for a w x h picture.
    void BuildQuad(int w, int h, const float* pCoords);
    void SetPictureCoords(int w, int h);
    // Drops an owned texture and takes pTexture.
    void TakeTexture(CTextureGL* pTexture, BOOL bOwn);
    void Begin(int idImage, CControlGL* pParent);
    void ApplyBrightness() const;
    void UpdateSkewedCorners();
    void DrawReflection();

    int m_idImage = -1;
    CTextureGL* m_pTexture = nullptr;
    float m_fSkewAngle = 0.0f; // radians
    BOOL m_bOwnTexture = TRUE;
    BOOL m_bFollowTextureSize = FALSE;
    BOOL m_bReflection = FALSE;
    // Half the upright quad as the initialising operation built it; a later size change leaves it.
    float m_fQuadHalfWidth = 0.0f;
    float m_fQuadHalfHeight = 0.0f;
};
