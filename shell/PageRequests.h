// Page and panel requests any code of the shell makes without holding the controller: a page switch
// posted to the UI window, and the shared keyboard, explorer, PIN pad and message box, sent with
// their request records.
#pragma once

#include "PanelRequests.h"
#include "SwitchPageRequest.h"
#include "windows.h"

// Posts a SwitchPageRequest (idPanel -1 names the class's principal panel). Non-zero when it was
// posted; 0 without a UI window, when the request cannot be allocated or the post fails.
int SwitchPage(int idClass, int idPanel, int animationType, int para = 0, CObjectGL* ptr = nullptr,
               int flag = 0);

void ShowKeyboardPanel(int idReturn, ControlNotifyProc pfnCallback, void* pContext, int nInputType,
                       LPCWSTR pszTitle, LPCWSTR pszText, int nMaxLength, BOOL bReturn);
void ShowExplorerPanel(int idReturn, ControlNotifyProc pfnCallback, void* pContext, LPCWSTR pszTitle,
                       LPCWSTR pszFolder, LPCWSTR pszFilter);

// Both send a MessageBoxRequest to hWnd; the close flag and the time-out change places in the record.
// Without a UI window they send nothing and answer hWnd.
LRESULT ShowMessageBox(HWND hWnd, int idReturn, ControlNotifyProc pfnCallback, void* pContext, int nButtons,
                       LPCWSTR pszTitle, LPCWSTR pszText, int nStyle, BOOL bCloseOnAnswer, DWORD dwTimeoutMs);
LRESULT ShowPasswordBox(HWND hWnd, int idReturn, ControlNotifyProc pfnCallback, void* pContext, int nButtons,
                        LPCWSTR pszTitle, LPCWSTR pszText, int nStyle, BOOL bCloseOnAnswer,
                        DWORD dwTimeoutMs);
LRESULT CloseMessageBox(HWND hWnd);
