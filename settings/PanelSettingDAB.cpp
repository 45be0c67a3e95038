/*
 * Shows three DAB options as switches and keeps them in step with CDabModule. Initialize builds a
 * caption and a slider for each row, and the sliders report through CPanelFade::ToPanel to
 * HandleControlMSG, which passes the change to the module. OnDabServiceStartReady goes the other
 * way, reading the options from the module into the sliders. The panel keeps no copy of an option
 * beyond its slider position, so the sliders start at 0 and match the module only once the service
 * has reported ready.
 */
#include "PanelSettingDAB.h"

#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "radio/DabModule.h"
#include "shell/ShellCommands.h"
#include "windebug.h"

namespace {

const float kGrey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
const WCHAR* const kCaptions[3] = {u"Service Link", u"LBAND", u"TA"};

} // namespace

BOOL CPanelSettingDAB::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                  HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                  int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    const int w = 800 - 186, h = 480;
    SetSizeWH(w, h, FALSE);
    EnableVerticalScroll(TRUE);
    CSliderGL* switches[3] = {&m_sliServiceLink, &m_sliLBand, &m_sliTA};
    const int ids[3] = {IDC_DAB_SLI_SERVICE_LINK, IDC_DAB_SLI_LBAND, IDC_DAB_SLI_TA};
    for (int row = 0; row < 3; ++row) {
        // With h at 480 the rows come to y 180, 108 and 36. The step of 72 equals the caption
        // height, so the rows meet without overlapping.
        const float y = h / 2.0f - 60.0f - 72.0f * static_cast<float>(row);
        CButtonGL& caption = m_btnCaptions[row];
        caption.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, 606));
        caption.SetTextObject(m_pText);
        caption.SetCaption(kCaptions[row]);
        caption.SetCaptionAlign(2, 24, 19);
        caption.SetCaptionColor(kGrey, kGrey);
        caption.SetSizeWH(w - 210, 72, FALSE);
        caption.SetPos(-105.0f, y, 0.0f, FALSE);
        SliderParams params = {642, 641, 640, 0, 0, 116, 64, 0, 1, 1, 0, 0, 1};
        switches[row]->Initialize(ids[row], this, &params, pTexManager);
        switches[row]->SetRange(0, kSwitchOn);
        switches[row]->SetValue(0, FALSE);
        switches[row]->SetPos(w / 2.0f - 70.0f, y, 0.0f, FALSE);
        switches[row]->SetNotify(CPanelFade::ToPanel, this);
    }
    return TRUE;
}

void CPanelSettingDAB::OnDabServiceStartReady(WPARAM wParam, LPARAM) {
    NKDbgPrintfW(u"===OnDabServiceStartReady: %d===\r\n", static_cast<int>(wParam));
    // A zero wParam means the service is not ready, and the sliders stay as they are.
    if (!wParam)
        return;
    BYTE ta = 0, link = 0, lband = 0;
    CDabModule::GetDabTA(&ta);
    CDabModule::GetDabServiceLink(&link);
    CDabModule::GetDabLBand(&lband);
    m_sliTA.SetValue(ta ? kSwitchOn : 0, FALSE);
    m_sliServiceLink.SetValue(link ? kSwitchOn : 0, FALSE);
    m_sliLBand.SetValue(lband ? kSwitchOn : 0, FALSE);
}

void CPanelSettingDAB::HandleControlMSG(int idControl, int, int wPara, LPARAM) {
    // The slider runs from 0 to kSwitchOn, so the value is reduced to 0 or 1 here: 10 becomes 1.
    const BYTE on = wPara != 0;
    BYTE option = 0;
    switch (idControl) {
    case IDC_DAB_SLI_TA:
        CDabModule::GetDabTA(&option);
        // TA is changed by a toggle, so its state is read first: toggling when it already matches
        // the switch would turn it the wrong way. The second read only serves the log. L-band
        // works alike.
        if (option != on)
            CDabModule::ToggleDabTA();
        CDabModule::GetDabTA(&option);
        NKDbgPrintfW(u"===DAB set TA=%d\r\n", option);
        break;
    case IDC_DAB_SLI_LBAND:
        CDabModule::GetDabLBand(&option);
        if (option != on)
            CDabModule::ToggleDabLBand();
        CDabModule::GetDabLBand(&option);
        NKDbgPrintfW(u"===DAB set LBand=%d\r\n", option);
        break;
    case IDC_DAB_SLI_SERVICE_LINK:
        // Service linking takes the wanted state directly, so no comparison is needed.
        CDabModule::SetDabServiceLink(on);
        CDabModule::GetDabServiceLink(&option);
        NKDbgPrintfW(u"===DAB set ServiceLink=%d\r\n", option);
        break;
    default:
        return;
    }
    PlaySoundEffect(0);
}

// An id other than the TA or L-band one yields the service link slider, so the result is never
// null.
CSliderGL* CPanelSettingDAB::SwitchOf(int idControl) {
    return idControl == IDC_DAB_SLI_TA      ? &m_sliTA
           : idControl == IDC_DAB_SLI_LBAND ? &m_sliLBand
                                            : &m_sliServiceLink;
}

const CSliderGL& CPanelSettingDAB::Switch(int idControl) const {
    return *const_cast<CPanelSettingDAB*>(this)->SwitchOf(idControl);
}

void CPanelSettingDAB::Render() {
    if (!IsVisible() || !BeginRender())
        return;
    for (CButtonGL& c : m_btnCaptions) {
        c.SetAlpha(m_fAlpha, FALSE);
        c.Render();
    }
    for (CSliderGL* s : {&m_sliServiceLink, &m_sliLBand, &m_sliTA}) {
        s->SetAlpha(m_fAlpha, FALSE);
        s->Render();
    }
    EndRender();
}
