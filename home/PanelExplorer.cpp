/*
 * Wraps a file browser in a panel that answers one request at a time. SetBrowseRequest stores who
 * asked and points the browser at a folder and filter; touches and keys then move through the
 * list. Once a file is chosen, its full path goes to the stored callback. The panel is left
 * through the previous-page request, the close button or a back step at the root.
 */
#include "PanelExplorer.h"

#include "gui/TexManagerGL.h"
#include "PanelFade.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"

namespace {

constexpr int kDesignW = 800;
constexpr int kDesignH = 480;
constexpr int kKeyEnter = 28;
constexpr int kKeyNext = 407;
constexpr int kKeyPrevious = 412;
constexpr int kReleased = 1;
constexpr int kRepeat = 4;
constexpr int kShortRelease = 8;
constexpr int kSettingsClass = 10;

} // namespace

BOOL CPanelExplorer::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    OutputDebugString(u"APP:MSG:GUI:Explorer: [CPanelExplorer::Initialize] \r\n");
    m_explorer.Initialize(0, this, pTexManager);
    m_explorer.SetTextObject(pText);
    // Without a texture manager the button gets null textures instead of a crash here.
    auto texture = [pTexManager](int idTexture) {
        return pTexManager ? pTexManager->GetTexture(idTexture) : nullptr;
    };
    m_btnClose.Initialize(IDC_CLOSE, this, texture(12), nullptr, texture(95));
    m_btnClose.SetNotify(CPanelFade::ToPanel, this);
    // Positions count from the screen centre: 800 / 2 - 50 = 350 and 480 / 2 - 50 = 190.
    m_btnClose.SetPos(kDesignW / 2.0f - 50.0f, kDesignH / 2.0f - 50.0f, 0.0f, FALSE);
    m_btnClose.SetBounceEffect(TRUE);
    return TRUE;
}

// A null request leaves the earlier one, callback included, in force.
void CPanelExplorer::SetBrowseRequest(const ExplorerRequest* pRequest) {
    if (!pRequest)
        return;
    m_idReturn = pRequest->idReturn;
    m_pfnCallback = pRequest->pfnCallback;
    m_pContext = pRequest->pContext;
    m_strTitle = pRequest->pszTitle;
    m_strFolder = pRequest->pszFolder;
    m_strFilter = pRequest->pszFilter;
    m_explorer.SetPath(pRequest->pszFolder);
    m_explorer.SetFilter(pRequest->pszFilter);
    m_explorer.SetNotify(nullptr, nullptr);
}

void CPanelExplorer::Render() {
    if (!BeginRender())
        return;
    m_explorer.SetAlpha(m_fAlpha, FALSE);
    m_explorer.Render();
    m_btnClose.SetAlpha(m_fAlpha, FALSE);
    m_btnClose.Render();
    EndRender();
}

// The current folder ends in a backslash; the answer is it and the file's name.
void CPanelExplorer::AnswerSelectedFile() {
    if (!m_pfnCallback)
        return;
    // The path lives only until this method returns, so the callback must copy the text if it
    // wants to keep it.
    CWideString path = m_explorer.GetCurrentPath();
    path.Append(m_explorer.GetSelectedFile());
    m_pfnCallback(m_idReturn, 0, 0, reinterpret_cast<LPARAM>(path.GetBuffer()), m_pContext);
}

BOOL CPanelExplorer::OnTouchUp(const TouchPoint* pt) {
    // The base class handles the release first, so the selection tested below is the one this
    // touch left. The hit test keeps a release outside the list from answering with a file
    // selected earlier.
    BOOL handled = CPanelGL::OnTouchUp(pt);
    if (m_explorer.IsFileSelected() && m_explorer.HitTestList(pt)) {
        AnswerSelectedFile();
        CPanelFade::ReturnToPrevious(this, 1);
    }
    PlaySoundEffect(0);
    return handled;
}

// Enter acts on status 1 only, while next and previous act on 8 and on 4, so a held key keeps
// moving the selection. Every key is reported as handled.
BOOL CPanelExplorer::OnKey(int idKey, int status) {
    if (idKey == kKeyEnter && status == kReleased) {
        m_explorer.OpenSelectedItem();
        if (m_explorer.IsFileSelected())
            AnswerSelectedFile();
    } else if (idKey == kKeyNext && (status == kShortRelease || status == kRepeat)) {
        m_explorer.SelectNextItem();
    } else if (idKey == kKeyPrevious && (status == kShortRelease || status == kRepeat)) {
        m_explorer.SelectPrevItem();
    }
    return TRUE;
}

void CPanelExplorer::HandleControlMSG(int idControl, int, int, LPARAM) {
    if (idControl == IDC_CLOSE)
        SwitchPage(kSettingsClass, -1, 3, 0, nullptr, 0);
    else if (idControl == IDC_BACK)
        OnBack();
}

// Climbs one folder per call and leaves the panel only from the root.
void CPanelExplorer::OnBack() {
    if (m_explorer.IsAtRoot())
        CPanelFade::ReturnToPrevious(this, 3);
    else
        m_explorer.GoToParent();
}

void CPanelExplorer::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
}

void CPanelExplorer::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}
