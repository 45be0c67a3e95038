/*
 * Builds and draws the controls the test pages have in common. Caption and Framed differ in how
 * they initialise the button, without a background or with the two frame textures, and both leave
 * text, size, position and notification to Finish. BuildPage sets up the four header controls that
 * RenderHeader draws, so it has to run first.
 */
#include "TestPageControls.h"

#include "base/ScreenMetrics.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kRuleGrey[4] = {0.35f, 0.35f, 0.35f, 1.0f};
constexpr int kBackTexture = 12;
constexpr int kFrameUp = 606;
constexpr int kFrameDown = 607;

void Finish(CButtonGL* pButton, CPanelGL* pPage, CTextGL* pText, int id, const WCHAR* pCaption,
            CTestPageControls::Look look, int w, int h, float x, float y) {
    pButton->SetTextObject(pText);
    pButton->SetCaption(pCaption ? pCaption : u"");
    pButton->SetCaptionSize(look.size, look.size);
    // The inset is a signed x offset, so from the right edge it must be negative to move inwards:
    // 10 becomes -10.
    const int inset = look.align == CTestPageControls::kRight ? -look.inset : look.inset;
    pButton->SetCaptionAlign(look.align, inset, 0);
    pButton->SetCaptionColor(kWhite, kWhite);
    pButton->SetSizeWH(w, h, FALSE);
    pButton->SetPos(x, y, 0.0f, FALSE);
    if (id)
        pButton->SetNotify(CPanelFade::ToPanel, pPage);
}

} // namespace

void CTestPageControls::Caption(CButtonGL* pButton, CPanelGL* pPage, CTextGL* pText, int id,
                                const WCHAR* pCaption, Look look, int w, int h, float x, float y) {
    pButton->Initialize(id, pPage, nullptr);
    pButton->ShowBackground(FALSE);
    Finish(pButton, pPage, pText, id, pCaption, look, w, h, x, y);
}

void CTestPageControls::Framed(CButtonGL* pButton, CPanelGL* pPage, CTexManagerGL* pTexManager,
                               CTextGL* pText, int id, const WCHAR* pCaption, Look look, int w, int h,
                               float x, float y) {
    pButton->Initialize(id, pPage, CTexManagerGL::TextureOf(pTexManager, kFrameUp), nullptr,
                        CTexManagerGL::TextureOf(pTexManager, kFrameDown));
    Finish(pButton, pPage, pText, id, pCaption, look, w, h, x, y);
}

void CTestPageControls::SetCaptionColour(CButtonGL* pButton, const float rgba[4]) {
    pButton->SetCaptionColor(rgba, rgba);
}

void CTestPageControls::Rule(float y, float alpha) {
    // The grey is fixed and the alpha comes from the caller, so the rule fades together with the
    // header.
    const float grey[4] = {kRuleGrey[0], kRuleGrey[1], kRuleGrey[2], alpha};
    DrawColorRect(0.0f, y, static_cast<float>(ScreenWidth - 260), 1.0f, grey);
}

float CTestPageControls::BuildPage(CPanelGL* pPage, CTexManagerGL* pTexManager, CTextGL* pText,
                                   const WCHAR* pTitle, const WCHAR* pHint, int extraHeight) {
    pPage->SetSizeWH(ScreenWidth - 240, ScreenHeight + extraHeight, FALSE);
    pPage->EnableVerticalScroll(TRUE);
    // Heights count upwards from the screen centre. With a height of 480, top is 180, the title
    // sits at 204, the hint at 168 and the rule at 150.
    const float top = ScreenHeight / 2.0f - 60.0f;
    const int w = ScreenWidth - 250;
    Caption(&m_btnTitle, pPage, pText, 0, pTitle, {24, kLeft}, w, 80, 10.0f, top + 24.0f);
    Caption(&m_btnHint, pPage, pText, 0, pHint, {16, kLeft}, w, 80, 10.0f, top - 12.0f);
    m_imgBack.Initialize(0, pPage, CTexManagerGL::TextureOf(pTexManager, kBackTexture));
    m_imgBack.SetBrightness(0.2f);
    m_imgBack.SetPos(232.0f, top, 0.0f, FALSE);
    // 64 x 64 is the fallback if GetSize reports no positive width or height, so the back button
    // is not left without an area to press.
    int size[2] = {64, 64};
    m_imgBack.GetSize(size);
    // The image has id 0 and just shows the arrow; this captionless button of the same size and
    // place carries kBackId and the notification.
    Caption(&m_btnBack, pPage, pText, kBackId, u"", {16, kCentred}, size[0] > 0 ? size[0] : 64,
            size[1] > 0 ? size[1] : 64, 232.0f, top);
    return top;
}

void CTestPageControls::RenderHeader(float alpha) {
    for (CControlGL* control :
         std::initializer_list<CControlGL*>{&m_btnTitle, &m_btnHint, &m_imgBack, &m_btnBack}) {
        control->SetAlpha(alpha, FALSE);
        control->Render();
    }
    Rule(ScreenHeight / 2.0f - 90.0f, alpha);
}
