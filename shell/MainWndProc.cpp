/*
 * Answers the messages of the shell's main window, mainly by turning them into calls on the global
 * controller g_pGUI. Each of those calls is guarded by a null test, so a message that arrives
 * while there is no controller has no effect. Device changes pass through a helper that filters
 * them by event and type, and messages not named here go to DefWindowProc.
 */
#include "MainWndProc.h"

#include "AudioStateText.h"
#include "GUI_Quillon.h"
#include "UIWndProcMessages.h"
#include "WinMain.h"

namespace {

const WCHAR* DeviceName(const DEV_BROADCAST_HDR* header) {
    return reinterpret_cast<const DEV_BROADCAST_PORT*>(header)->dbcp_name;
}

void OnDeviceChange(WPARAM wParam, LPARAM lParam) {
    auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    // Some device events carry no block and come with lParam 0, so the header must be tested
    // before it is read.
    if (!header)
        return;
    if (wParam == DBT_DEVICEARRIVAL) {
        NKDbgPrintfW(u"+++++DBT_DEVICEARRIVAL.size:%d,type%d,%s\r\n", header->dbch_size,
                     header->dbch_devicetype, DeviceName(header));
        // Of the device types only ports reach the controller. The name points into the message's
        // own block, so it must be used or copied before this message returns.
        if (header->dbch_devicetype == DBT_DEVTYP_PORT && g_pGUI)
            g_pGUI->OnDeviceArrival(DeviceName(header));
    } else if (wParam == DBT_DEVICEREMOVECOMPLETE) {
        NKDbgPrintfW(u"+++++DBT_DEVICEREMOVECOMPLETE.type:%d,%s\r\n", header->dbch_devicetype,
                     DeviceName(header));
        if (header->dbch_devicetype == DBT_DEVTYP_PORT && g_pGUI)
            g_pGUI->OnDeviceRemoval(DeviceName(header));
    }
}

void OnPaint(HWND hWnd) {
    // Nothing is drawn, but the pair validates the update region; without it Windows would keep
    // sending WM_PAINT.
    PAINTSTRUCT ps;
    BeginPaint(hWnd, &ps);
    EndPaint(hWnd, &ps);
}

} // namespace

LRESULT CALLBACK MainWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Answering 0 to WM_CREATE lets the window creation go on; -1 would cancel it.
    case WM_CREATE:
    case WM_SETCURSOR:
    case WM_COMMAND:
    case WM_MSG_MAIN_NOP:
        return 0;
    case WM_ACTIVATE:
        if (g_pGUI)
            g_pGUI->OnActive(wParam);
        return 0;
    case WM_PAINT:
        OnPaint(hWnd);
        return 0;
    case WM_COPYDATA: {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        NKDbgPrintfW(u"**MainWndProc -WM_COPYDATA dwData:0x%x\r\n",
                     data ? static_cast<DWORD>(data->dwData) : 0);
        return 0;
    }
    case WM_LBUTTONUP:
        if (g_pGUI)
            g_pGUI->OnTouchUp(TouchPoint{LOWORD(lParam), HIWORD(lParam)});
        return 0;
    case WM_DEVICECHANGE:
        OnDeviceChange(wParam, lParam);
        return 0;
    case WM_CLOSE: // the quit timer's or a signal's orderly close: the panels keep their data first
        if (g_pGUI)
            g_pGUI->PowerOffForQuit();
        // DefWindowProc destroys the window on WM_CLOSE, so the power-off has to come before it.
        return DefWindowProc(hWnd, message, wParam, lParam);
    case WM_MSG_MAIN_POWER_STATE:
        if (g_pGUI)
            g_pGUI->OnSystemPowerState(wParam);
        return 0;
    case WM_MSG_MAIN_RESUME_UI:
        if (g_pGUI) {
            NKDbgPrintfW(u"MSG: g_pGUI->OnResumeMainUI(wParam, lParam);\r\n");
            g_pGUI->OnResumeMainUI(wParam, lParam);
        }
        return 0;
    default:
        // This number comes from a function, not a constant, so it is compared here after the
        // fixed cases, which would win if a number were equal.
        if (message == AudioStateText::Message()) {
            if (g_pGUI)
                g_pGUI->PublishAudioState(static_cast<DWORD>(wParam));
            return 0;
        }
        return DefWindowProc(hWnd, message, wParam, lParam);
    }
}
