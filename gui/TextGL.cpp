#include "TextGL.h"

BOOL CTextGL::Initialize(CTexManagerGL* pTexManager, DWORD idFont, float fWidthFactor) {
    m_pTexManager = pTexManager;
    m_idFont = idFont;
    m_fWidthFactor = fWidthFactor;
    m_bInitialized = TRUE;
    return 1;
}
