#include "SmartBar.h"

CSmartBar::CSmartBar()
    : m_nX(0), m_nY(GetSystemMetrics(SM_CYSCREEN) - 100), m_nWidth(GetSystemMetrics(SM_CXSCREEN)),
      m_nHeight(100) {}

BOOL CSmartBar::Create(CTexManagerGL* pTexManager, DWORD nIndex, HWND hNotifyWnd, HINSTANCE) {
    m_pTexManager = pTexManager;
    m_nIndex = nIndex;
    m_hNotifyWnd = hNotifyWnd;
    return TRUE;
}

BOOL CSmartBar::Show(BOOL bShow, int) {
    if (bShow && !m_bShown)
        m_dwShowTick = GetTickCount();
    m_bShown = bShow ? TRUE : FALSE;
    return TRUE;
}
