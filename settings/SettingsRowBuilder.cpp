/*
 * Helpers that reach the settings record and set up switches, sliders, labels and titles for pages
 * that own the controls. They keep no state of their own apart from one fallback record. Switches
 * and sliders report through CPanelFade::ToPanel to the parent they are given; labels get no
 * notify target here.
 */
#include "SettingsRowBuilder.h"

#include "gui/TextGL.h"
#include "home/PanelFade.h"

namespace settings_rows {

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this source.
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

AppConfigData& Data(CTexManagerGL* pTexManager) {
    // Shared by every caller without a config: what one writes here the next one reads, and
    // SaveSoon does not store it.
    static AppConfigData s_empty;
    CAppConfig* config = pTexManager ? pTexManager->GetConfig() : nullptr;
    return config ? config->GetData() : s_empty;
}

void SaveSoon(CTexManagerGL* pTexManager) {
    CAppConfig* config = pTexManager ? pTexManager->GetConfig() : nullptr;
    if (config)
        config->SaveSoon();
}

void BuildSwitch(CSliderGL* pSwitch, CControlGL* pParent, CTexManagerGL* pTexManager, int id, float x,
                 float y, BOOL bOn) {
    SliderParams params = {642, 641, 640, 0, 0, 116, 64, 0, 0, 0, 0, 0, 1};
    pSwitch->Initialize(id, pParent, &params, pTexManager);
    pSwitch->SetRange(0, kSwitchOn);
    // A switch is a slider with two meaningful values, 0 for off and kSwitchOn for on.
    pSwitch->SetValue(bOn ? kSwitchOn : 0, FALSE);
    pSwitch->SetPos(x, y, 0.0f, FALSE);
    pSwitch->SetNotify(CPanelFade::ToPanel, pParent);
}

// Unlike BuildSwitch this sets no position, so the caller has to place the slider.
void BuildSlider(CSliderGL* pSlider, CControlGL* pParent, CTexManagerGL* pTexManager, int id,
                 const SliderParams& params, int minimum, int maximum, int value) {
    pSlider->Initialize(id, pParent, &params, pTexManager);
    pSlider->SetRange(minimum, maximum);
    pSlider->SetValue(value, FALSE);
    pSlider->SetNotifyOnMove(TRUE);
    pSlider->SetThumbOnlyTouch(TRUE);
    pSlider->SetNotify(CPanelFade::ToPanel, pParent);
}

void BuildLabel(CButtonGL* pLabel, CControlGL* pParent, CTexManagerGL* pTexManager, CTextGL* pText, int id,
                int idUp, int idDown, const WCHAR* pCaption, int width, int height, float x, float y) {
    pLabel->Initialize(id, pParent, CTexManagerGL::TextureOf(pTexManager, idUp), nullptr,
                       idDown ? CTexManagerGL::TextureOf(pTexManager, idDown) : nullptr);
    if (!idUp)
        pLabel->ShowBackground(FALSE);
    pLabel->SetTextObject(pText);
    pLabel->SetCaption(pCaption ? pCaption : u"");
    pLabel->SetCaptionColor(kWhite, kWhite);
    pLabel->SetSizeWH(width, height, FALSE);
    pLabel->SetPos(x, y, 0.0f, FALSE);
}

void DrawTitle(CControlGL* pPage, CTextGL* pText, const WCHAR* pTitle, float x, float y, float alpha) {
    // Returning here leaves the shared text object untouched. Otherwise its parent, text,
    // position, colour and alpha stay changed after the call, and its next user must set its own.
    if (!pText || !pTitle || !*pTitle)
        return;
    pText->SetParent(pPage);
    pText->SetText(pTitle);
    pText->SetPos(x, y, 0.0f, FALSE);
    pText->SetColor(kWhite, FALSE);
    pText->SetAlpha(alpha, FALSE);
    pText->Render();
}

} // namespace settings_rows
