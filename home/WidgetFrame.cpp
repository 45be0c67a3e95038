/*
 * Builds a button whose two icons are cuts of one picture, then draws it with the state,
 * brightness and alpha the tile passes in. Initialize must come before Render.
 */
#include "WidgetFrame.h"

void CWidgetFrame::Corners(float u0, float u1, float v0, float v1, float out[8]) {
    const float c[8] = {u0, v0, u0, v1, u1, v0, u1, v1};
    for (int i = 0; i < 8; ++i)
        out[i] = c[i];
}

void CWidgetFrame::Initialize(CControlGL* pTile, CTextureGL* pPicture, int width, int height) {
    float normal[8], pressed[8];
    Corners(0.2168f, 0.9902f, 0.1914f, 0.5859f, normal);
    // Both cuts span the same u range and 0.3945 of v, so the frame keeps its size when pressed.
    Corners(0.2168f, 0.9902f, 0.5957f, 0.9902f, pressed);
    m_imgNormal.Initialize(0, nullptr, pPicture, normal);
    m_imgPressed.Initialize(0, nullptr, pPicture, pressed);
    m_btnFrame.Initialize(0, pTile, nullptr);
    m_btnFrame.ShowBackground(FALSE);
    m_btnFrame.SetSizeWH(width, height, FALSE);
    m_btnFrame.SetIcon(&m_imgNormal, &m_imgPressed);
}

void CWidgetFrame::Render(BOOL bPressed, float fBrightness, float fAlpha) {
    m_btnFrame.SetStatus(bPressed ? CButtonGL::kPressed : CButtonGL::kNormal);
    m_btnFrame.SetBrightness(fBrightness);
    m_btnFrame.SetAlpha(fAlpha, FALSE);
    m_btnFrame.Render();
}
