/*
 * Takes the UI window's messages, unpacks pointer positions and touch records, and hands them on
 * for the controller or the touch manager to act on. The window is created before the controller,
 * so messages can arrive while g_pGUI is null and every use of it is tested first. A button flag
 * kept between calls separates drags from plain mouse moves.
 */
#include "UIWndProc.h"

#include <cstring>

#include "bluetooth/BtAdapterEvent.h"
#include "GUI_Quillon.h"
#include "SwitchPageRequest.h"
#include "UIWndProcMessages.h"
#include "vehicle/TouchManager.h"
#include "WinMain.h"

BOOL g_bLButtonDown = FALSE;

namespace {

TouchMsg s_touchMsg;

// The application range; registered messages (0xC000 up) are the phone-link panel's, not ours.
constexpr UINT kFirstAppMessage = 0x8900;
constexpr UINT kFirstRegisteredMessage = 0xC000;

// The low word comes first, then the high word: 0x00640032 gives 50, 100.
TouchPoint PointOf(LPARAM lParam) {
    return TouchPoint{LOWORD(lParam), HIWORD(lParam)};
}

void OnPaint(HWND hWnd) {
    PAINTSTRUCT ps;
    // The BeginPaint and EndPaint pair runs even without a controller, because it validates the
    // window; otherwise WM_PAINT would keep coming back.
    BeginPaint(hWnd, &ps);
    if (g_pGUI)
        g_pGUI->RenderFrame();
    EndPaint(hWnd, &ps);
}

void OnTouchRecord() {
    if (!g_pTouchShareMem)
        return;
    // The handler gets a copy, so later writes to the shared memory do not change the record it is
    // working on.
    std::memcpy(&s_touchMsg, g_pTouchShareMem, sizeof s_touchMsg);
    CTouchManager::GetInstance()->OnTouchMsg(&s_touchMsg);
}

LRESULT OnPointer(UINT message, LPARAM lParam) {
    if (!g_pGUI)
        return 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        g_bLButtonDown = TRUE;
        g_pGUI->OnTouchDown(PointOf(lParam));
        break;
    case WM_LBUTTONUP:
        g_bLButtonDown = FALSE;
        g_pGUI->OnTouchUp(PointOf(lParam));
        break;
    case WM_MOUSEMOVE:
        if (g_bLButtonDown)
            g_pGUI->OnTouchMove(PointOf(lParam));
        break;
    }
    return 0;
}

// Before the controller exists nothing is handled, but the two posted records still belong to us.
LRESULT OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // With a controller the record is the controller's to free; deleting it here as well would
    // free it twice.
    if (g_pGUI)
        return g_pGUI->OnUIMessage(message, wParam, lParam);
    if (message == WM_MSG_SWITCH_PAGE)
        delete reinterpret_cast<SwitchPageRequest*>(lParam);
    else if (message == WM_MSG_BT_EVENT)
        DeleteBtAdapterEvent(reinterpret_cast<BtAdapterEvent*>(lParam));
    return 0;
}

} // namespace

LRESULT CALLBACK UIWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
    case WM_SETCURSOR:
    case WM_COMMAND:
        return 0;
    case WM_TIMER:
        if (g_pGUI)
            g_pGUI->OnTimer(wParam);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_PAINT:
        OnPaint(hWnd);
        return 0;
    case WM_COPYDATA:
        NKDbgPrintfW(u"UIWndProc WM_COPYDATA - : %d \r\n", static_cast<int>(lParam));
        return 0;
    case WM_GESTURE:
        if (g_pGUI)
            g_pGUI->OnGesture(wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        return OnPointer(message, lParam);
    case WM_MSG_TOUCH:
        if (g_pGUI)
            OnTouchRecord();
        return 0;
    default:
        // 0x8911 goes to the controller and 0xC001 to the default procedure. WM_MSG_TOUCH lies in
        // this range too, but its own case above catches it first.
        if (message >= kFirstAppMessage && message < kFirstRegisteredMessage)
            return OnAppMessage(message, wParam, lParam);
        return DefWindowProc(hWnd, message, wParam, lParam);
    }
}
