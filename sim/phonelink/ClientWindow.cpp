/*
 * The window handle is atomic, so another thread can ask for the close while the creating thread
 * pumps. The window procedure must answer WM_CLOSE with PostQuitMessage, or Pump never returns.
 */
#include "ClientWindow.h"

namespace velmora::sim {

bool ClientWindow::Create(const WCHAR* windowClass, const WCHAR* title, WNDPROC proc, int width, int height) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = windowClass;
    RegisterClass(&wc);
    m_hwnd =
        CreateWindow(windowClass, title, WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    return m_hwnd != nullptr;
}

void ClientWindow::Pump() {
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0)
        DispatchMessage(&m);
    // Cleared before the destruction, so Get and Close find no window from here on.
    HWND hwnd = m_hwnd.exchange(nullptr);
    DestroyWindow(hwnd);
}

void ClientWindow::Close() {
    if (HWND hwnd = m_hwnd)
        PostMessage(hwnd, WM_CLOSE, 0, 0);
}

} // namespace velmora::sim
