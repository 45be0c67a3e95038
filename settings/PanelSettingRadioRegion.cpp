#include "PanelSettingRadioRegion.h"

#include <cstdio>

#include "base/AppConfig.h"
#include "base/TextEncoding.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "radio/PanelRadioWrapper.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "windebug.h"

namespace {

constexpr int kCombined = 4, kCombinedEast = 15;
constexpr int kRadioPage = 4;
// The caption's text of each region 0..13; 4 (with 193) and 7 are composed from theirs.
constexpr int kTexts[CPanelSettingRadioRegion::kRegions] = {191, 192, 193, 194, 191, 275, 306,
                                                            192, 307, 308, 309, 310, 311, 312};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

} // namespace

bool CPanelSettingRadioRegion::Caption(int iRegion, DWORD idLanguage, WCHAR* pText, size_t cch) {
    if (iRegion == kCombinedEast)
        iRegion = kCombined;
    if (iRegion < 0 || iRegion >= kRegions)
        return false;
    if (iRegion == kCombined) {
        swprintf(pText, cch, IsRussianLanguage(idLanguage) ? u"%s \u0438 %s" : u"%s & %s", Res(191),
                 Res(193));
    } else if (iRegion == 7) {
        swprintf(pText, cch, u"%s 2", Res(192));
    } else {
        swprintf(pText, cch, u"%s", Res(kTexts[iRegion]));
    }
    return true;
}

int CPanelSettingRadioRegion::McuRegion(int iRegion) {
    return iRegion == kCombined ? 0 : iRegion == kCombinedEast ? 2 : iRegion;
}

BOOL CPanelSettingRadioRegion::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                          CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                          HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    const int w = 800 - 186, rowH = 60;
    SetSizeWH(w, 480, FALSE);
    ListBoxStyle style = {};
    style.iWidth = style.iBackgroundWidth = w - 40;
    style.iHeight = style.iBackgroundHeight = 480 - 130;
    style.iRowHeight = rowH;
    style.iTextAlignment = 1;
    style.bNoBackground = 1;
    m_list.Initialize(IDC_REGION_LIST, this, &style, pTexManager);
    m_list.SetTextObject(m_pText);
    m_list.SetTextColors(kWhite, kWhite, kWhite);
    m_list.SetFontSizes(26, 0, 20);
    m_list.SetSortMode(0);
    m_list.SetPos(0.0f, 45.0f, 0.0f, FALSE);
    m_list.SetNotify(CPanelFade::ToPanel, this);
    m_list.EnableNotify(TRUE);
    const CAppConfig* config = pTexManager ? pTexManager->GetConfig() : nullptr;
    const DWORD language = config ? config->GetData().idLanguage : 0;
    for (int region = 0; region < kRegions; ++region) {
        WCHAR caption[96];
        Caption(region, language, caption, 96);
        m_list.AddItem(new CListItemGL(caption, nullptr, nullptr, static_cast<float>(rowH)), region);
    }
    const int buttonW = (w - 60) / 2;
    int i = 0;
    for (CButtonGL* b : {&m_btnOK, &m_btnCancel}) {
        b->Initialize(i ? IDC_LIST_PAGE_BTN_CANCEL : IDC_LIST_PAGE_BTN_OK, this,
                      CTexManagerGL::TextureOf(pTexManager, 289), nullptr,
                      CTexManagerGL::TextureOf(pTexManager, 241));
        b->SetTextObject(m_pText);
        b->SetCaption(Res(i ? 57 : 56));
        b->SetCaptionAlign(5);
        b->SetCaptionSize(24, 19);
        b->SetCaptionColor(kWhite, kWhite);
        b->SetSizeWH(buttonW, 64, FALSE);
        b->SetPos((i ? 1.0f : -1.0f) * (buttonW / 2.0f + 10.0f), -240.0f + 48.0f, 0.0f, FALSE);
        b->SetNotify(CPanelFade::ToPanel, this);
        ++i;
    }
    SetRadioRegion(config ? static_cast<int>(config->GetData().idRadioRegion) : 0);
    return TRUE;
}

void CPanelSettingRadioRegion::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    const CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    int region = config ? static_cast<int>(config->GetData().idRadioRegion) : 0;
    if (region == kCombinedEast)
        region = kCombined;
    m_iPending = region;
    const int index = m_list.GetIndexById(region);
    if (index >= 0)
        m_list.SetCurSel(index);
}

void CPanelSettingRadioRegion::SetRadioRegion(int iRegion) {
    NKDbgPrintfW(u"MSG:[CPanelSettingRadioRegion::SetRadioRegion]: dwRegion[%d]\r\n", iRegion);
    if (CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr)
        config->GetData().idRadioRegion = static_cast<DWORD>(iRegion);
    SendRadioCommand(RADIO_CMD_SET_REGION, 0x10000 + McuRegion(iRegion));
}

void CPanelSettingRadioRegion::BackToRadioPage() {
    SwitchPage(10, -1, 1, kRadioPage, nullptr, 0);
}

void CPanelSettingRadioRegion::HandleControlMSG(int idControl, int code, int, LPARAM) {
    switch (idControl) {
    case IDC_REGION_LIST:
        m_iPending = m_list.GetSelectedItemId();
        if (code == 4) {
            SetRadioRegion(m_iPending);
            BackToRadioPage();
        }
        break;
    case IDC_LIST_PAGE_BTN_OK:
        if (m_iPending >= 0)
            SetRadioRegion(m_iPending);
        BackToRadioPage();
        break;
    case IDC_LIST_PAGE_BTN_CANCEL:
        BackToRadioPage();
        break;
    default:
        return;
    }
    PlaySoundEffect(0);
}
