// The large tiles' frame: a normal and a pressed face cut from one skin picture, shown as the icons
// of a caption-less button the size of the tile.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"

class CTextureGL;

class CWidgetFrame {
public:
    void Initialize(CControlGL* pTile, CTextureGL* pPicture, int width, int height);
    void Render(BOOL bPressed, float fBrightness, float fAlpha);
    // A (u0, u1, v0, v1) cut as the four corners bottom-left, top-left, bottom-right, top-right.
    static void Corners(float u0, float u1, float v0, float v1, float out[8]);

private:
    CImageGL m_imgNormal;
    CImageGL m_imgPressed;
    CButtonGL m_btnFrame;
};
