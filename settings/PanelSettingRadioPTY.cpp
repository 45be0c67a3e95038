#include "PanelSettingRadioPTY.h"

#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "radio/PanelRadioWrapper.h"
#include "radio/RdsGroupCodec.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "windebug.h"

namespace {

constexpr int kPageWidth = 800 - 186;
constexpr int kRadioPage = 4;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

BOOL CPanelSettingRadioPTY::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                       CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                       HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    SetSizeWH(kPageWidth, 480, FALSE);
    ListBoxStyle style = {};
    style.iWidth = style.iBackgroundWidth = kPageWidth - 40;
    style.iHeight = style.iBackgroundHeight = 480 - 180;
    style.iRowHeight = 60;
    style.iTextAlignment = 1;
    style.bNoBackground = 1;
    m_list.Initialize(IDC_PTY_LIST, this, &style, pTexManager);
    m_list.SetTextObject(m_pText);
    m_list.SetTextColors(kWhite, kWhite, kWhite);
    m_list.SetFontSizes(26, 0, 20);
    m_list.SetSortMode(0);
    m_list.SetPos(0.0f, 40.0f, 0.0f, FALSE);
    m_list.SetNotify(CPanelFade::ToPanel, this);
    m_list.EnableNotify(TRUE);
    for (int type = 0; type < kTypes; ++type)
        m_list.AddItem(new CListItemGL(CRdsGroupCodec::GetPTYName(type), nullptr, nullptr, 60.0f), type);
    m_list.ClearSelection(); // no type is preselected: the chosen one is not stored
    // Each (screen width - 260) / 2 wide, 80 high, side by side under the list.
    const int w = (800 - 260) / 2;
    int i = 0;
    for (CButtonGL* b : {&m_btnOK, &m_btnCancel}) {
        b->Initialize(i ? IDC_PTY_BTN_CANCEL : IDC_PTY_BTN_OK, this,
                      CTexManagerGL::TextureOf(pTexManager, 289), nullptr,
                      CTexManagerGL::TextureOf(pTexManager, 241));
        b->SetTextObject(m_pText);
        const WCHAR* caption = GetResString(i ? 57 : 56, -1);
        b->SetCaption(caption ? caption : u"");
        b->SetCaptionAlign(5);
        b->SetCaptionSize(24, 19);
        b->SetCaptionColor(kWhite, kWhite);
        b->SetSizeWH(w, 80, FALSE);
        b->SetPos((i ? 1.0f : -1.0f) * (w / 2.0f + 8.0f), -240.0f + 50.0f, 0.0f, FALSE);
        b->SetNotify(CPanelFade::ToPanel, this);
        ++i;
    }
    return TRUE;
}

void CPanelSettingRadioPTY::Choose(int iType) {
    SendRadioCommand(RADIO_CMD_SET_PTY, iType);
}

void CPanelSettingRadioPTY::HandleControlMSG(int idControl, int code, int, LPARAM) {
    switch (idControl) {
    case IDC_PTY_LIST:
        NKDbgPrintfW(u"==PTY,index: %d, id_item: %d\r\n", m_list.GetCurSel(), m_list.GetSelectedItemId());
        if (code == 4) {
            Choose(m_list.GetSelectedItemId());
            SwitchPage(10, -1, 1, kRadioPage, nullptr, 0);
        }
        break;
    case IDC_PTY_BTN_OK:
        if (m_list.GetSelectedItem())
            Choose(m_list.GetSelectedItemId());
        SwitchPage(10, -1, 1, kRadioPage, nullptr, 0);
        break;
    case IDC_PTY_BTN_CANCEL:
        SwitchPage(10, -1, 1, kRadioPage, nullptr, 0);
        break;
    default:
        return;
    }
    PlaySoundEffect(0);
}

void CPanelSettingRadioPTY::Render() {
    if (!BeginRender())
        return;
    for (CControlGL* c : std::initializer_list<CControlGL*>{&m_list, &m_btnOK, &m_btnCancel}) {
        c->SetAlpha(m_fAlpha, FALSE);
        c->Render();
    }
    EndRender();
}
