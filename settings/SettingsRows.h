// The rows of the scrolling settings pages (general, display, about): buttons on the 800 x 480 design
// grid, each placed by the distance of its centre below the page's top edge, and the on/off switch.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"

class CSettingsRows {
public:
    static constexpr int kRowHeight = 80;
    static constexpr int kCaptionInset = 22;
    static constexpr int kCaptionSize = 22;
    static constexpr int kSwitchOn = 10;

    // pageWidth in design pixels.
    void Attach(CPanelGL* pPage, CTexManagerGL* pTexManager, CTextGL* pText, int pageWidth);

    int ScaleX(int w) const;
    int ScaleY(int h) const;
    // The page's own coordinates (centre origin, y up) of a point fromTop below the top edge, the page
    // scrolled to its top.
    float Y(float fromTop) const;
    int PageWidth() const { return m_iPageWidth; }
    CTextureGL* Texture(int id) const;

    // A row narrower than the page by `narrower`, its left end `left` right of the page's (centred
    // when left is -1); a caption left-aligned at the inset. A row with idControl 0 takes no touches.
    void Row(CButtonGL* pRow, int idControl, int idUp, int idDown, int narrower, float fromTop,
             const WCHAR* pCaption, int captionSize, int inset = kCaptionInset, int left = -1) const;
    // The page's own x of a point fromLeft right of the left edge.
    float X(float fromLeft) const;
    // Sizes a button with a picture by drawing the picture whole and scaling it (the toolkit's
    // nine-patch cuts at the padded storage and so shrinks a stretched picture of another size than a
    // power of two); the caption keeps its size. Answers how far a left-aligned caption's inset moves
    // to stay inside the drawn button. Call it before SetPos.
    static int Fit(CButtonGL* pButton, int width, int height);
    // The background picture 65: as wide as the page, screens high, starting a screen above the top.
    void Background(CButtonGL* pBackground, int screens) const;
    // A switch (0 off, 10 on) on its row, its centre 70 left of the page's right edge.
    void Switch(CSliderGL* pSwitch, int idControl, float fromTop, BOOL bOn) const;
    // Draws each control with the page's alpha.
    static void RenderAll(std::initializer_list<CControlGL*> controls, float alpha);

private:
    CPanelGL* m_pPage = nullptr;
    CTexManagerGL* m_pTexManager = nullptr;
    CTextGL* m_pText = nullptr;
    int m_iPageWidth = 0;
};
