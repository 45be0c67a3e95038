// The records behind ShowKeyboardPanel, ShowExplorerPanel, ShowMessageBox and ShowPasswordBox. They
// are sent with SendMessage, so they live on the requester's stack for the time of the send and the
// receiving panel copies what it keeps. Answers come back through the callback with the context.
#pragma once

#include "gui/ControlGL.h"
#include "windows.h"

#define IDC_PANEL_KEYBOARD 5000
#define IDC_PANEL_EXPLORER 5001

struct KeyboardRequest {
    int idReturn;
    ControlNotifyProc pfnCallback;
    void* pContext;
    // KeyboardInputType: 6 while the UI language is Turkish, else 1.
    int nInputType;
    LPCWSTR pszTitle;
    // Initial content of the edit line; may be null.
    LPCWSTR pszText;
    int nMaxLength;
    // After OK, go back to the previous panel.
    BOOL bReturn;
};

struct ExplorerRequest {
    int idReturn;
    ControlNotifyProc pfnCallback;
    void* pContext;
    LPCWSTR pszTitle;
    // "\" lists the storage roots.
    LPCWSTR pszFolder;
    // The file-name extension to list, without the dot.
    LPCWSTR pszFilter;
};

// Also the password request of the PIN pad.
struct MessageBoxRequest {
    int idReturn;
    ControlNotifyProc pfnCallback;
    void* pContext;
    // -1: no buttons; any other value shows Yes and No.
    int nButtons;
    LPCWSTR pszTitle;
    LPCWSTR pszText;
    int nStyle;
    // The box closes itself after this long; 0xFFFFFFFF never.
    DWORD dwTimeoutMs;
    BOOL bCloseOnAnswer;
};
