// What the connection-test and iperf pages share: white caption rows and framed rows (frame 606/607)
// built the same way, the header of title, hint and back arrow, and the grey rule under it. Their
// captions are fixed English texts.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"

class CTestPageControls {
public:
    static constexpr int kBackId = 1084;
    // Caption alignments of the toolkit's buttons.
    static constexpr int kLeft = 2;
    static constexpr int kRight = 4;
    static constexpr int kCentred = 5;

    struct Look {
        int size;
        int align;
        int inset = 0; // px in from the aligned edge
    };

    // A caption without background; id 0 takes no notifications.
    static void Caption(CButtonGL* pButton, CPanelGL* pPage, CTextGL* pText, int id, const WCHAR* pCaption,
                        Look look, int w, int h, float x, float y);
    // A row on the frame textures 606 (up) and 607 (down).
    static void Framed(CButtonGL* pButton, CPanelGL* pPage, CTexManagerGL* pTexManager, CTextGL* pText,
                       int id, const WCHAR* pCaption, Look look, int w, int h, float x, float y);
    static void SetCaptionColour(CButtonGL* pButton, const float rgba[4]);
    // Draws the 1-pixel grey rule, W − 260 wide, at the page's y.
    static void Rule(float y, float alpha);

    // Sizes the page (W − 240) × (H + extraHeight), scrolling up and down, and builds its header: title
    // (size 24) and hint (size 16) at the left, the back arrow (texture 12, brightness 0.2) and the back
    // button over it at (232, T). Returns T, the page's H/2 − 60, from which its rows are placed.
    float BuildPage(CPanelGL* pPage, CTexManagerGL* pTexManager, CTextGL* pText, const WCHAR* pTitle,
                    const WCHAR* pHint, int extraHeight);
    // The header and the grey rule under it.
    void RenderHeader(float alpha);
    CButtonGL& Back() { return m_btnBack; }

private:
    CButtonGL m_btnTitle, m_btnHint;
    CImageGL m_imgBack;
    CButtonGL m_btnBack;
};
