// The status bar over the panels. For now Initialize keeps its collaborators; its icons and texts
// come with the shell chrome.
#pragma once

#include "windows.h"

class CTexManagerGL;
class CTextGL;

class CStatusBarEx {
public:
    CStatusBarEx() = default;
    virtual ~CStatusBarEx() = default;
    CStatusBarEx(const CStatusBarEx&) = delete;
    CStatusBarEx& operator=(const CStatusBarEx&) = delete;

    BOOL Initialize(DWORD id, void* pParent, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);

    BOOL IsInitialized() const { return m_bInitialized; }
    CTexManagerGL* GetTexManager() const { return m_pTexManager; }
    CTextGL* GetText() const { return m_pText; }

private:
    CTexManagerGL* m_pTexManager = nullptr;
    CTextGL* m_pText = nullptr;
    HWND m_hWnd = nullptr;
    BOOL m_bInitialized = FALSE;
};
