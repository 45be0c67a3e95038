/*
 * Packs the arguments of a page or panel request into a record and passes its address to a window
 * in lParam. A page switch is posted, so its record lies on the heap and belongs to the receiver
 * once the post succeeds. The other records are sent and can lie on the caller's stack, because
 * SendMessage returns after the receiver has handled them. Without g_hUIWnd nothing is posted or
 * sent.
 */
#include "PageRequests.h"

#include <memory>
#include <new>

#include "UIWndProcMessages.h"
#include "WinMain.h"

namespace {

// g_hUIWnd only tells whether there is a UI; the message itself goes to hWnd.
LRESULT SendBoxRequest(HWND hWnd, UINT message, const MessageBoxRequest& request) {
    if (!g_hUIWnd)
        return reinterpret_cast<LRESULT>(hWnd);
    return SendMessage(hWnd, message, 1, reinterpret_cast<LPARAM>(&request));
}

} // namespace

int SwitchPage(int idClass, int idPanel, int animationType, int para, CObjectGL* ptr, int flag) {
    if (!g_hUIWnd)
        return 0;
    // The nothrow form turns a failed allocation into the answer 0 instead of an exception.
    std::unique_ptr<SwitchPageRequest> request(new (std::nothrow) SwitchPageRequest{});
    if (!request)
        return 0;
    *request = SwitchPageRequest{idClass, idPanel, animationType, para, ptr, flag};
    if (!PostMessage(g_hUIWnd, WM_MSG_SWITCH_PAGE, 0, reinterpret_cast<LPARAM>(request.get())))
        return 0; // nobody will receive it, so it is still ours to free
    // From the post on, the receiver may already be using or freeing the record, so the pointer is
    // given up without touching what it points to.
    request.release();
    return 1;
}

void ShowKeyboardPanel(int idReturn, ControlNotifyProc pfnCallback, void* pContext, int nInputType,
                       LPCWSTR pszTitle, LPCWSTR pszText, int nMaxLength, BOOL bReturn) {
    if (!g_hUIWnd)
        return;
    // The record ends with this call; a receiver that needs its fields later must copy them while
    // it handles the message.
    KeyboardRequest request{idReturn, pfnCallback, pContext,   nInputType,
                            pszTitle, pszText,     nMaxLength, bReturn};
    SendMessage(g_hUIWnd, WM_MSG_SHOW_KEYBOARD, 1, reinterpret_cast<LPARAM>(&request));
}

void ShowExplorerPanel(int idReturn, ControlNotifyProc pfnCallback, void* pContext, LPCWSTR pszTitle,
                       LPCWSTR pszFolder, LPCWSTR pszFilter) {
    if (!g_hUIWnd)
        return;
    ExplorerRequest request{idReturn, pfnCallback, pContext, pszTitle, pszFolder, pszFilter};
    SendMessage(g_hUIWnd, WM_MSG_SHOW_EXPLORER, 1, reinterpret_cast<LPARAM>(&request));
}

LRESULT ShowMessageBox(HWND hWnd, int idReturn, ControlNotifyProc pfnCallback, void* pContext, int nButtons,
                       LPCWSTR pszTitle, LPCWSTR pszText, int nStyle, BOOL bCloseOnAnswer,
                       DWORD dwTimeoutMs) {
    MessageBoxRequest request{idReturn, pfnCallback, pContext,    nButtons,      pszTitle,
                              pszText,  nStyle,      dwTimeoutMs, bCloseOnAnswer};
    return SendBoxRequest(hWnd, WM_MSG_MESSAGE_BOX, request);
}

LRESULT ShowPasswordBox(HWND hWnd, int idReturn, ControlNotifyProc pfnCallback, void* pContext, int nButtons,
                        LPCWSTR pszTitle, LPCWSTR pszText, int nStyle, BOOL bCloseOnAnswer,
                        DWORD dwTimeoutMs) {
    // The password box takes the same record type as the message box, so the message number alone
    // tells the receiver which one is wanted.
    MessageBoxRequest request{idReturn, pfnCallback, pContext,    nButtons,      pszTitle,
                              pszText,  nStyle,      dwTimeoutMs, bCloseOnAnswer};
    return SendBoxRequest(hWnd, WM_MSG_SHOW_PASSWORD_BOX, request);
}

LRESULT CloseMessageBox(HWND hWnd) {
    if (!g_hUIWnd)
        return reinterpret_cast<LRESULT>(hWnd);
    // The message is the one that shows the box, with wParam 0 instead of 1 and no record, so a
    // receiver must test wParam before it reads lParam.
    return SendMessage(hWnd, WM_MSG_MESSAGE_BOX, 0, 0);
}
