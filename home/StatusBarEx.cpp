#include "StatusBarEx.h"

BOOL CStatusBarEx::Initialize(DWORD, void*, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd, HINSTANCE,
                              HINSTANCE, LPWSTR, int) {
    m_pTexManager = pTexManager;
    m_pText = pText;
    m_hWnd = hWnd;
    m_bInitialized = TRUE;
    return TRUE;
}
