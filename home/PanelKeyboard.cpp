/*
 * Puts the on-screen keyboard on a full-screen panel and hands the typed line back to the panel
 * that asked for it. SetNotification stores the requester's callback and loads the title, text and
 * limits into the keyboard. OnTouchUp then tests the release point against OK and close, and OK
 * alone reports the text. OK, close and Back all leave through CPanelFade::ReturnToPrevious.
 */
#include "PanelKeyboard.h"

#include "gui/TexManagerGL.h"
#include "PanelFade.h"
#include "shell/ShellCommands.h"

namespace {

constexpr int kDesignW = 800;
constexpr int kDesignH = 480;

} // namespace

BOOL CPanelKeyboard::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    CTextureGL* backdrop = pTexManager ? pTexManager->GetTexture(65) : nullptr;
    m_btnBackground.Initialize(0, nullptr, backdrop, nullptr, backdrop);
    m_btnBackground.SetSizeWH(kDesignW, kDesignH, FALSE);
    m_btnBackground.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    KeyboardStyle style = {kDesignW,
                           kDesignH,
                           79,
                           242,
                           {0.7421875f, 0.7421875f, 0.7421875f, 1.0f},
                           {0.7421875f, 0.7421875f, 0.7421875f, 1.0f}};
    m_keyboard.Initialize(0, this, &style, pTexManager, pText);
    return TRUE;
}

void CPanelKeyboard::SetNotification(const KeyboardRequest* pRequest) {
    if (!pRequest)
        return;
    NKDbgPrintfW(u"CPanelKeyboard::SetNotification: title:%s\r\n",
                 pRequest->pszTitle ? pRequest->pszTitle : u"");
    // The new request overwrites the old one whole, and the old requester is not told. The fields
    // stay after an answer, so a null request leaves the last one in force.
    m_idReturn = pRequest->idReturn;
    m_pfnCallback = pRequest->pfnCallback;
    m_pContext = pRequest->pContext;
    m_nInputType = pRequest->nInputType;
    m_bReturn = pRequest->bReturn;
    m_keyboard.SetTitle(pRequest->pszTitle);
    m_keyboard.SetText(pRequest->pszText);
    m_keyboard.SetInputType(pRequest->nInputType);
    m_keyboard.SetMaxLength(pRequest->nMaxLength);
    m_keyboard.SetNotify(nullptr, nullptr);
}

void CPanelKeyboard::Render() {
    if (!BeginRender())
        return;
    m_btnBackground.SetAlpha(m_fAlpha, FALSE);
    m_btnBackground.Render();
    m_keyboard.SetAlpha(m_fAlpha, FALSE);
    m_keyboard.Render();
    EndRender();
}

// The keyboard handles its own keys through the panel's touch capture; OK and close end the request.
BOOL CPanelKeyboard::OnTouchUp(const TouchPoint* pt) {
    BOOL handled = CPanelGL::OnTouchUp(pt);
    if (m_keyboard.HitTestOK(pt)) {
        // The text travels as a pointer in the LPARAM. The callback runs before the switch back;
        // with m_bReturn off the panel stays, and another OK calls back again with the text of
        // that moment.
        if (m_pfnCallback)
            m_pfnCallback(m_idReturn, 0, 0, reinterpret_cast<LPARAM>(m_keyboard.GetText()), m_pContext);
        if (m_bReturn)
            CPanelFade::ReturnToPrevious(this, 0);
    } else if (m_keyboard.HitTestClose(pt)) {
        // Close leaves whatever m_bReturn says and does not run the callback, so a requester
        // cannot count on an answer.
        CPanelFade::ReturnToPrevious(this, 0);
    }
    PlaySoundEffect(0);
    return handled;
}

void CPanelKeyboard::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
}

void CPanelKeyboard::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}

void CPanelKeyboard::OnBack() {
    CPanelFade::ReturnToPrevious(this, 0);
}
