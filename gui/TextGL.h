// The shared text object. For now it keeps its settings; glyph rendering comes with the toolkit.
#pragma once

#include "windows.h"

class CTexManagerGL;

class CTextGL {
public:
    CTextGL() = default;
    virtual ~CTextGL() = default;
    CTextGL(const CTextGL&) = delete;
    CTextGL& operator=(const CTextGL&) = delete;

    BOOL Initialize(CTexManagerGL* pTexManager, DWORD idFont, float fWidthFactor);
    void SetLeftToRight(BOOL bLeftToRight) { m_bLeftToRight = bLeftToRight; }

    BOOL IsInitialized() const { return m_bInitialized; }
    DWORD GetFontId() const { return m_idFont; }
    float GetWidthFactor() const { return m_fWidthFactor; }
    BOOL IsLeftToRight() const { return m_bLeftToRight; }

private:
    CTexManagerGL* m_pTexManager = nullptr;
    DWORD m_idFont = 0;
    float m_fWidthFactor = 1.0f;
    BOOL m_bLeftToRight = TRUE;
    BOOL m_bInitialized = FALSE;
};
