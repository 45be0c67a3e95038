#include "SmartBar.h"

#include "shell/UIWndProcMessages.h"

CSmartBar::CSmartBar()
    : m_nX(0), m_nY(GetSystemMetrics(SM_CYSCREEN) - 100), m_nWidth(GetSystemMetrics(SM_CXSCREEN)),
      m_nHeight(100) {}

BOOL CSmartBar::Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE) {
    m_pTexManager = pTexManager;
    m_nIndex = nIndex;
    m_hNotifyWnd = hNotifyWnd;
    return TRUE;
}

// Showing a shown bar keeps it alive; the UI window hears only of appearing and disappearing, to
// tell the touch driver what the bars cover.
BOOL CSmartBar::Show(BOOL bShow, int) {
    BOOL bShown = bShow ? TRUE : FALSE;
    if (bShown)
        m_dwShowTick = GetTickCount();
    if (bShown == m_bShown)
        return TRUE;
    m_bShown = bShown;
    if (m_hNotifyWnd)
        PostMessage(m_hNotifyWnd, WM_MSG_SMARTBAR_SHOWN, m_nIndex, m_bShown);
    return TRUE;
}
