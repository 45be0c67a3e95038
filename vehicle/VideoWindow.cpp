#include "VideoWindow.h"

BOOL CVideoWindow::Create(HINSTANCE hInstance, CAppConfigProxy* pConfig) {
    m_hInstance = hInstance;
    m_pConfig = pConfig;
    m_bCreated = TRUE;
    return TRUE;
}

void CVideoWindow::StopVideo() {}
