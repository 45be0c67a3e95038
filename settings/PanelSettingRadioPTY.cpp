/*
 * Builds a list whose row ids are the programme type numbers 0 to 31 and sends the chosen number
 * to the tuner as a radio command. A choice arrives as list code 4 or through OK with a row
 * selected, and both then return to the radio page. The page keeps no state of its own; between a
 * tap and OK the choice lives only in the list's selection.
 */
#include "PanelSettingRadioPTY.h"

#include "radio/PanelRadioWrapper.h"
#include "radio/RdsGroupCodec.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "windebug.h"

namespace {

constexpr int kRadioPage = 4;
// The rows as the other list pages draw theirs.
constexpr int kSelectedRowTexture = 240;
constexpr float kCaptionX = 34.0f;
constexpr float kRowMargin = 24.0f;

} // namespace

BOOL CPanelSettingRadioPTY::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                       CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                       HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    BuildRowImages();
    BuildList(BaseListStyle(kSelectedRowTexture, m_layout.contentWidth), IDC_PTY_LIST);
    m_list.SetSortMode(0);
    m_list.EnableNotify(TRUE);
    const float margin = kRowMargin * m_layout.sx;
    // The type number doubles as the row id, so GetSelectedItemId() gives Choose() the value to
    // send without a lookup.
    for (int type = 0; type < kTypes; ++type)
        AddRow(CRdsGroupCodec::GetPTYName(type), nullptr, type, kCaptionX, margin);
    m_list.ClearSelection(); // no type is preselected: the chosen one is not stored
    BuildButtons(m_layout.barHeight);
    return TRUE;
}

void CPanelSettingRadioPTY::Choose(int iType) {
    SendRadioCommand(RADIO_CMD_SET_PTY, iType);
}

void CPanelSettingRadioPTY::HandleControlMSG(int idControl, int code, int, LPARAM) {
    switch (idControl) {
    case IDC_PTY_LIST:
        NKDbgPrintfW(u"==PTY,index: %d, id_item: %d\r\n", m_list.GetCurSel(), m_list.GetSelectedItemId());
        // Other list codes send nothing: the row stays selected until OK reads it.
        if (code == 4) {
            Choose(m_list.GetSelectedItemId());
            SwitchPage(10, -1, 1, kRadioPage, nullptr, 0);
        }
        break;
    case IDC_PTY_BTN_OK:
        // With no row selected, as right after Initialize, OK just leaves the page.
        if (m_list.GetSelectedItem())
            Choose(m_list.GetSelectedItemId());
        SwitchPage(10, -1, 1, kRadioPage, nullptr, 0);
        break;
    case IDC_PTY_BTN_CANCEL:
        SwitchPage(10, -1, 1, kRadioPage, nullptr, 0);
        break;
    // Returning skips the sound at the end, so an unknown control stays silent.
    default:
        return;
    }
    PlaySoundEffect(0);
}
