/*
 * Builds and draws the controls of a scrolling settings page. Positions and sizes arrive in pixels
 * of the design grid and pass through X, Y, ScaleX and ScaleY, which scale them to the screen, X
 * and Y also measuring from the centre. Attach has to run first, since the builders hand the
 * stored page, texture manager and text object to the controls and place them by the stored width.
 */
#include "SettingsRows.h"

#include "base/ScreenMetrics.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr int kSwitchWidth = 116, kSwitchHeight = 64;
constexpr int kSwitchFromRight = 70;
constexpr float kDesignHeight = 480.0f;

} // namespace

void CSettingsRows::Attach(CPanelGL* pPage, CTexManagerGL* pTexManager, CTextGL* pText, int pageWidth) {
    m_pPage = pPage;
    m_pTexManager = pTexManager;
    m_pText = pText;
    m_iPageWidth = pageWidth;
}

int CSettingsRows::ScaleX(int w) const {
    return static_cast<int>(static_cast<float>(w) * ScreenScaleX);
}

int CSettingsRows::ScaleY(int h) const {
    return static_cast<int>(static_cast<float>(h) * ScreenScaleY);
}

// At a vertical scale of 1, a centre 40 below the top gives 240 - 40 = 200, and one 500 below
// gives -260, under the first screen.
float CSettingsRows::Y(float fromTop) const {
    // A page scrolled to its top has its top edge at the screen's.
    return (kDesignHeight / 2.0f - fromTop) * ScreenScaleY;
}

float CSettingsRows::X(float fromLeft) const {
    return (fromLeft - static_cast<float>(m_iPageWidth) / 2.0f) * ScreenScaleX;
}

CTextureGL* CSettingsRows::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

// On a page 600 wide, narrower 20 and left -1 give a width of 580 and a left end of 10; the centre
// is then 10 + 290 = 300, for which X answers 0.
void CSettingsRows::Row(CButtonGL* pRow, int idControl, int idUp, int idDown, int narrower, float fromTop,
                        const WCHAR* pCaption, int captionSize, int inset, int left) const {
    // A label keeps its picture when pressed rather than bouncing.
    pRow->Initialize(idControl, m_pPage, Texture(idUp), nullptr, Texture(idDown ? idDown : idUp));
    pRow->SetTextObject(m_pText);
    pRow->SetCaption(pCaption ? pCaption : u"");
    pRow->SetCaptionSize(captionSize, captionSize * 8 / 10);
    pRow->SetCaptionColor(kWhite, kWhite);
    const int shift = Fit(pRow, ScaleX(m_iPageWidth - narrower), ScaleY(kRowHeight));
    pRow->SetCaptionAlign(2, inset + shift, 0);
    const int width = m_iPageWidth - narrower;
    const int leftEnd = left < 0 ? narrower / 2 : left;
    pRow->SetPos(X(static_cast<float>(leftEnd) + static_cast<float>(width) / 2.0f), Y(fromTop), 0.0f, FALSE);
    // The other rows are labels: drawn at full strength, telling nobody of a touch.
    if (idControl != 0)
        pRow->SetNotify(CPanelFade::ToPanel, m_pPage);
}

// A picture of 512 x 64 drawn at 580 x 80 is scaled by about 1.13 and 1.25, and the answer is (512
// - 580) / 2 = -34.
int CSettingsRows::Fit(CButtonGL* pButton, int width, int height) {
    int native[2] = {};
    pButton->GetNativeSize(native);
    // Without a native size the divisions below would be by zero, so the button takes the wanted
    // size directly and the caption needs no shift.
    if (native[0] <= 0 || native[1] <= 0) {
        pButton->SetSizeWH(width, height, FALSE);
        return 0;
    }
    pButton->SetSizeWH(native[0], native[1], FALSE);
    pButton->SetScale(static_cast<float>(width) / static_cast<float>(native[0]),
                      static_cast<float>(height) / static_cast<float>(native[1]), 1.0f, FALSE);
    return (native[0] - width) / 2;
}

// Three screens make a height of 1440 and a centre 720 - 480 = 240 below the top edge, so the
// picture spans from -480 to 960.
void CSettingsRows::Background(CButtonGL* pBackground, int screens) const {
    pBackground->Initialize(0, m_pPage, Texture(65), nullptr, Texture(65));
    const int height = screens * 480;
    // Its picture's size is a power of two: the nine-patch draws it whole.
    pBackground->SetSizeWH(ScaleX(m_iPageWidth), ScaleY(height), FALSE);
    // Its top lies one screen above the page's top edge.
    pBackground->SetPos(0.0f, Y(static_cast<float>(height) / 2.0f - 480.0f), 0.0f, FALSE);
    pBackground->SetEnable(FALSE);
}

void CSettingsRows::Switch(CSliderGL* pSwitch, int idControl, float fromTop, BOOL bOn) const {
    SliderParams params = {642, 641, 640, 0, 0, kSwitchWidth, kSwitchHeight, 0, 0, 0, 0, 0, 1};
    pSwitch->Initialize(idControl, m_pPage, &params, m_pTexManager);
    pSwitch->SetRange(0, kSwitchOn);
    pSwitch->SetValue(bOn ? kSwitchOn : 0, FALSE);
    pSwitch->SetPos(X(static_cast<float>(m_iPageWidth - kSwitchFromRight)), Y(fromTop), 0.0f, FALSE);
    pSwitch->SetNotify(CPanelFade::ToPanel, m_pPage);
}

// The list's order is the drawing order, so a background has to come before the rows on it. The
// pointers are used unchecked and must not be null.
void CSettingsRows::RenderAll(std::initializer_list<CControlGL*> controls, float alpha) {
    for (CControlGL* c : controls) {
        c->SetAlpha(alpha, FALSE);
        c->Render();
    }
}
