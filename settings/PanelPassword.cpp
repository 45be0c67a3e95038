#include "PanelPassword.h"

#include <cstring>

#include "gui/ControlNotifyCode.h"
#include "home/PanelFade.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"

namespace {

constexpr int kSettingsClass = 10;
constexpr int kGeneralPage = 1;

// Leaves nothing of a typed code behind in memory.
void Wipe(WCHAR* text, size_t count) {
    volatile WCHAR* p = text;
    for (size_t i = 0; i < count; ++i)
        p[i] = 0;
}

} // namespace

CPanelPassword* CPanelPassword::s_pInstance = nullptr;

CPanelPassword::CPanelPassword() = default;

CPanelPassword::~CPanelPassword() {
    if (s_pInstance == this) {
        if (m_hWnd) {
            KillTimer(m_hWnd, TIMER_PASSWORD_WRONG);
            KillTimer(m_hWnd, TIMER_PASSWORD_OK);
        }
        s_pInstance = nullptr;
    }
    Wipe(m_szInput, kMaxInput + 1);
}

void CPanelPassword::SetRequest(const MessageBoxRequest* pRequest) {
    if (!pRequest)
        return;
    m_request = *pRequest;
    // The texts live on the sender's stack only for the time of the send: the captions keep copies.
    m_request.pszTitle = m_request.pszText = nullptr;
    m_btnTitleText.SetCaption(pRequest->pszTitle ? pRequest->pszTitle : u"");
    m_btnSubText.SetCaption(pRequest->pszText ? pRequest->pszText : u"");
}

void CPanelPassword::SetMode(WPARAM type, LPARAM value) {
    switch (type) {
    case kModeLock:
        m_bUnlocked = FALSE;
        break;
    case kModeUnlock:
        m_bUnlocked = TRUE;
        break;
    case kModeSetCode:
        // A code of other than four digits would let no input through ever again: it is refused.
        m_code.Set(reinterpret_cast<const WCHAR*>(value));
        break;
    default:
        break;
    }
}

BOOL CPanelPassword::Verify(const WCHAR* text) const {
    return text && m_code.Verify(text);
}

void CPanelPassword::Input(WCHAR ch) {
    if (m_bUnlocked || m_nInput >= kMaxInput)
        return;
    m_szInput[m_nInput++] = ch;
    m_szInput[m_nInput] = 0;
    if (m_nInput > kDigits)
        return; // the pending answer clears the input
    for (int box = 0; box < m_nInput; ++box) {
        if (!m_bBoxFilled[box]) {
            m_btnBoxes[box].SetCaption(u"*");
            m_bBoxFilled[box] = TRUE;
        }
    }
    if (m_nInput != kDigits)
        return;
    if (Verify(m_szInput)) {
        m_bUnlocked = TRUE;
        SetTimer(m_hWnd, TIMER_PASSWORD_OK, kAnswerDelayMs, PasswordTimerProc);
        NKDbgPrintfW(u"MSG:[%s]: Verify successfully.\r\n", u"CPanelPassword::Input");
    } else {
        SetTimer(m_hWnd, TIMER_PASSWORD_WRONG, kAnswerDelayMs, PasswordTimerProc);
    }
}

void CPanelPassword::ClearInput(int count) {
    if (m_nInput == 0 || count > 0)
        return;
    Wipe(m_szInput, kMaxInput + 1);
    m_nInput = 0;
    for (int box = 0; box < kDigits; ++box) {
        m_bBoxFilled[box] = FALSE;
        m_btnBoxes[box].SetCaption(u"");
    }
}

// As if the answer control had been clicked in the requester; FALSE without a callback.
BOOL CPanelPassword::Answer() {
    if (!m_request.pfnCallback)
        return FALSE;
    m_request.pfnCallback(m_request.idReturn, NOTIFY_CLICK, 0, 0, m_request.pContext);
    return TRUE;
}

void CALLBACK CPanelPassword::PasswordTimerProc(HWND, UINT, UINT_PTR idTimer, DWORD) {
    if (s_pInstance)
        s_pInstance->OnTimer(idTimer);
}

void CPanelPassword::OnTimer(UINT_PTR idTimer) {
    switch (idTimer) {
    case TIMER_PASSWORD_WRONG:
        KillTimer(m_hWnd, TIMER_PASSWORD_WRONG);
        ClearInput(-1);
        break;
    case TIMER_PASSWORD_OK:
        // Killed first: the requester may switch pages from inside the callback.
        KillTimer(m_hWnd, TIMER_PASSWORD_OK);
        if (!Answer())
            NKDbgPrintfW(u"ERR:m_pCallbackFunc is NULL!!!!\r\n");
        ClearInput(-1);
        break;
    default:
        break;
    }
}

void CPanelPassword::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterAlwaysFadeIn(this, iParam, idAnimation, pZoomTarget);
    if (m_bUnlocked)
        Answer();
}

void CPanelPassword::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}

void CPanelPassword::OnBack() {
    ClearInput(-1);
    SwitchPage(kSettingsClass, -1, 0, kGeneralPage, nullptr, 0);
}

void CPanelPassword::HandleControlMSG(int idControl, int, int, LPARAM) {
    if (idControl >= IDC_PASSWORD_BTN_0 && idControl <= IDC_PASSWORD_BTN_9) {
        Input(static_cast<WCHAR>(u'0' + (idControl - IDC_PASSWORD_BTN_0)));
    } else if (idControl == IDC_PASSWORD_BTN_BACK) {
        OnBack();
        PlaySoundEffect(0);
    }
}

// While unlocked only the background is drawn, and nothing hidden takes a touch.
BOOL CPanelPassword::OnTouchDown(const TouchPoint* pt) {
    return m_bUnlocked ? FALSE : CPanelGL::OnTouchDown(pt);
}

BOOL CPanelPassword::OnTouchUp(const TouchPoint* pt) {
    return CPanelGL::OnTouchUp(pt);
}

BOOL CPanelPassword::OnTouchMove(const TouchPoint* pt) {
    return m_bUnlocked ? FALSE : CPanelGL::OnTouchMove(pt);
}
