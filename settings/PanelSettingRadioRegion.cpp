/*
 * Shows the radio regions by caption, stores the one chosen in the config and tells the tuner.
 * Every list message copies the selected row's id to m_iPending; list code 4 or OK then commits it
 * through SetRadioRegion(), while Cancel only leaves. Region 15 shares the caption and row of
 * region 4 and differs only in the number sent to the tuner. Initialize also sends the stored
 * region, so the tuner hears of it before the page is first opened.
 */
#include "PanelSettingRadioRegion.h"

#include <cstdio>

#include "base/AppConfig.h"
#include "base/TextEncoding.h"
#include "gui/TexManagerGL.h"
#include "radio/PanelRadioWrapper.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "windebug.h"

namespace {

// 15 lies beyond the table and the list, which end at 13, so it is folded into 4 before either is
// searched.
constexpr int kCombined = 4, kCombinedEast = 15;
constexpr int kRadioPage = 4;
// The caption's text of each region 0..13; 4 (with 193) and 7 are composed from theirs.
constexpr int kTexts[CPanelSettingRadioRegion::kRegions] = {191, 192, 193, 194, 191, 275, 306,
                                                            192, 307, 308, 309, 310, 311, 312};
// The rows as the other list pages draw theirs.
constexpr int kSelectedRowTexture = 240;
constexpr float kCaptionX = 34.0f;
constexpr float kRowMargin = 24.0f;

// A missing text becomes an empty string, so the %s formats below are not handed a null pointer.
const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

} // namespace

// The fold of 15 into 4 must come before the range check, which would reject 15. When it returns
// false, pText has not been written.
bool CPanelSettingRadioRegion::Caption(int iRegion, DWORD idLanguage, WCHAR* pText, size_t cch) {
    if (iRegion == kCombinedEast)
        iRegion = kCombined;
    if (iRegion < 0 || iRegion >= kRegions)
        return false;
    if (iRegion == kCombined) {
        swprintf(pText, cch, IsRussianLanguage(idLanguage) ? u"%s \u0438 %s" : u"%s & %s", Res(191),
                 Res(193));
    } else if (iRegion == 7) {
        // Region 1 uses text 192 as well; the added 2 tells the two rows apart.
        swprintf(pText, cch, u"%s 2", Res(192));
    } else {
        swprintf(pText, cch, u"%s", Res(kTexts[iRegion]));
    }
    return true;
}

// Regions 4 and 0 both become 0, and 15 becomes 2; the rest pass unchanged.
int CPanelSettingRadioRegion::McuRegion(int iRegion) {
    return iRegion == kCombined ? 0 : iRegion == kCombinedEast ? 2 : iRegion;
}

BOOL CPanelSettingRadioRegion::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                          CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                          HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    BuildRowImages();
    BuildList(BaseListStyle(kSelectedRowTexture, m_layout.contentWidth), IDC_REGION_LIST);
    m_list.SetSortMode(0);
    m_list.EnableNotify(TRUE);
    // Without a texture manager or a config, the page falls back to language 0 and region 0.
    const CAppConfig* config = pTexManager ? pTexManager->GetConfig() : nullptr;
    const DWORD language = config ? config->GetData().idLanguage : 0;
    const float margin = kRowMargin * m_layout.sx;
    // The region number is the row id, which later lookups and the pending choice rely on.
    // Caption's result needs no check, as the loop stays within 0 to 13.
    for (int region = 0; region < kRegions; ++region) {
        WCHAR caption[96];
        Caption(region, language, caption, 96);
        AddRow(caption, nullptr, region, kCaptionX, margin);
    }
    BuildButtons(m_layout.barHeight);
    // A stored 15 is passed on unfolded here, so the tuner gets 2 and the config keeps 15.
    SetRadioRegion(config ? static_cast<int>(config->GetData().idRadioRegion) : 0);
    return TRUE;
}

void CPanelSettingRadioRegion::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    const CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    int region = config ? static_cast<int>(config->GetData().idRadioRegion) : 0;
    if (region == kCombinedEast)
        region = kCombined;
    // Starting again from the stored region drops a row that was tapped and then cancelled on an
    // earlier visit.
    m_iPending = region;
    const int index = m_list.GetIndexById(region);
    if (index >= 0)
        m_list.SetCurSel(index);
}

// The config receives the region as chosen and the tuner the mapped number. Without a config the
// command is still sent.
void CPanelSettingRadioRegion::SetRadioRegion(int iRegion) {
    NKDbgPrintfW(u"MSG:[CPanelSettingRadioRegion::SetRadioRegion]: dwRegion[%d]\r\n", iRegion);
    if (CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr)
        config->GetData().idRadioRegion = static_cast<DWORD>(iRegion);
    // Region 7 goes out as 0x10007, region 4 as 0x10000 and region 15 as 0x10002.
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
        // A negative id means no region is pending, so OK returns without storing or sending.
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
