// Device contexts: one per window, handed out by GetDC and BeginPaint, and one for the screen.
#include "LockedWindow.h"

using velmora::LockedWindow;
using velmora::WindowSystem;

HDC GetDC(HWND hWnd) {
    if (!hWnd)
        return WindowSystem::ScreenDC();
    LockedWindow window(hWnd);
    return window ? window->dc : nullptr;
}

int ReleaseDC(HWND hWnd, HDC hDC) {
    if (hDC == WindowSystem::ScreenDC())
        return 1;
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    HWND owner = ws.WindowOfDC(hDC);
    return owner && (!hWnd || owner == hWnd) ? 1 : 0;
}

HWND WindowFromDC(HDC hDC) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    return ws.WindowOfDC(hDC);
}
