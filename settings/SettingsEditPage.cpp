/*
 * Builds and draws a page made of a backdrop, one editing control and an OK and a Cancel button. A
 * derived page calls BuildFrame once its texture manager and text object are set, and points
 * m_pEditor at its own control. Render then draws the four from back to front with the page's
 * alpha, while button reports go through CPanelFade::ToPanel with the page as their target.
 */
#include "SettingsEditPage.h"

#include "base/ScreenMetrics.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "shell/ResString.h"

namespace {

constexpr int kBackground = 65;
constexpr int kButtonUp = 1101;
constexpr int kButtonDown = 1102;
constexpr int kTextOK = 56;
constexpr int kTextCancel = 57;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

int MenuWidth() {
    return static_cast<int>(186.0f * ScreenScaleX);
}

} // namespace

void CSettingsEditPage::BuildFrame(int idOK, int idCancel, int margin, const Captions& captions) {
    CTextureGL* background = CTexManagerGL::TextureOf(m_pTexManager, kBackground);
    m_btnBackground.Initialize(0, this, background, nullptr, background);
    m_btnBackground.SetSizeWH(ScreenWidth - MenuWidth(), 2 * ScreenHeight, FALSE);
    m_btnBackground.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    // Only drawn: a touch beside the editor belongs to the editor.
    m_btnBackground.SetEnable(FALSE);
    BuildCaptionButton(&m_btnOK, idOK, kTextOK, margin, -1, captions);
    BuildCaptionButton(&m_btnCancel, idCancel, kTextCancel, margin, 1, captions);
}

void CSettingsEditPage::BuildCaptionButton(CButtonGL* pButton, int idControl, int idText, int margin,
                                           int side, const Captions& captions) {
    // With an 800 x 480 screen, scales of 1 and a margin of 12, content is 614 and gap 5, so each
    // button is (614 + 5 - 12) / 2 = 303 wide. Its centre lies 5 + 602 / 4 = 155 from the middle,
    // left for side -1 and right for side 1, at y = 45 - 240 = -195.
    const int content = ScreenWidth - MenuWidth();
    const int gap = static_cast<int>(5.0f * ScreenScaleX);
    const int height = static_cast<int>(80.0f * ScreenScaleY);
    CTextureGL* up = CTexManagerGL::TextureOf(m_pTexManager, kButtonUp);
    pButton->Initialize(idControl, this, up, nullptr, CTexManagerGL::TextureOf(m_pTexManager, kButtonDown),
                        nullptr, up);
    pButton->SetSizeWH((content + gap - margin) / 2, height, FALSE);
    pButton->SetPos(static_cast<float>(side * (gap + (content - margin) / 4)),
                    static_cast<float>(45 - ScreenHeight / 2), 0.0f, FALSE);
    pButton->SetCaptionAlign(5);
    pButton->SetCaptionColor(kWhite, kWhite);
    pButton->SetCaptionSize(captions.size, captions.secondSize);
    if (captions.subSize)
        pButton->SetSubCaptionSize(captions.subSize);
    pButton->SetTextObject(m_pText);
    pButton->SetCaption(GetResString(idText, -1));
    pButton->SetNotify(CPanelFade::ToPanel, this);
}

void CSettingsEditPage::Render() {
    // EndRender is skipped too when BeginRender refuses, so the two stay paired.
    if (!BeginRender())
        return;
    // The order is the drawing order: the backdrop has to come first or it would cover the editor.
    for (CControlGL* c : {static_cast<CControlGL*>(&m_btnBackground), m_pEditor,
                          static_cast<CControlGL*>(&m_btnOK), static_cast<CControlGL*>(&m_btnCancel)}) {
        // m_pEditor is null until the derived page sets it; the frame is then drawn without an
        // editor.
        if (!c)
            continue;
        c->SetAlpha(m_fAlpha, FALSE);
        c->Render();
    }
    EndRender();
}
