// Creating and destroying windows.
#include <algorithm>

#include "LockedWindow.h"
#include "RemoteWindowClient.h"
#include "velmora/PlatformConfig.h"

using velmora::LockedWindow;
using velmora::Window;
using velmora::WindowSystem;

namespace {

// CW_USEDEFAULT: a top-level window fills the screen from (0, 0); a child gets nothing.
RECT ResolveRect(bool child, int x, int y, int cx, int cy) {
    // A default x overrides whatever y was given.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    // A default width brings its own height, replacing the cy passed in. On an 800 by 480 screen,
    // a top-level window at (100, 50) becomes 700 by 430, reaching the lower right corner.
    if (cx == CW_USEDEFAULT) {
        cx = child ? 0 : velmora::Config().screenWidth - x;
        cy = child ? 0 : velmora::Config().screenHeight - y;
    }
    if (y == CW_USEDEFAULT)
        y = 0;
    if (cy == CW_USEDEFAULT)
        cy = child ? 0 : velmora::Config().screenHeight - y;
    // Negative extents become 0, so the rectangle is never inverted: x = 10 with cx = -5 gives
    // left = right = 10.
    return RECT{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
}

// Makes the window object and files it; null with the error set when the request is not valid.
HWND AddWindow(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, const RECT& rect,
               HWND hWndParent, HMENU hMenu, HINSTANCE hInstance) {
    WindowSystem& ws = WindowSystem::Get();
    // One lock spans the class lookup, the parent check and the filing, so the parent cannot be
    // erased in between.
    std::lock_guard<std::mutex> g(ws.Lock());
    auto cls = ws.classes.Find(lpClassName);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if ((dwStyle & WS_CHILD) && !hWndParent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (hWndParent && !ws.Find(hWndParent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto window = std::make_shared<Window>();
    window->cls = cls;
    // The window has its own procedure field, which SetWindowLongPtr can replace without touching
    // the class.
    window->proc = cls->info.lpfnWndProc;
    // With the bit already set, ShowWindow would see no change and send no WM_SHOWWINDOW.
    window->style = dwStyle & ~static_cast<DWORD>(WS_VISIBLE); // shown once WM_CREATE has passed
    window->exStyle = dwExStyle;
    window->parent = hWndParent;
    window->rect = rect;
    window->text = lpWindowName ? lpWindowName : u"";
    window->id = reinterpret_cast<LONG_PTR>(hMenu);
    window->instance = hInstance;
    // Fixes the range of byte offsets that the window-long calls accept; the bytes start as 0.
    window->extra.assign(static_cast<size_t>(cls->info.cbWndExtra), 0);
    // DestroyWindow refuses calls from a thread other than this one.
    window->threadId = GetCurrentThreadId();
    ws.CurrentQueue();
    return ws.Add(window);
}

} // namespace

HWND CreateWindowEx(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                    LPVOID lpParam) {
    RECT rect = ResolveRect((dwStyle & WS_CHILD) != 0, x, y, nWidth, nHeight);
    HWND hwnd = AddWindow(dwExStyle, lpClassName, lpWindowName, dwStyle, rect, hWndParent, hMenu, hInstance);
    if (!hwnd)
        return nullptr;
    // Filled by position, height before width and y before x. It carries the resolved rectangle,
    // not CW_USEDEFAULT, and the style as requested, with WS_VISIBLE. It lives on this stack, so a
    // handler must not keep the pointer.
    CREATESTRUCT cs{lpParam,
                    hInstance,
                    hMenu,
                    hWndParent,
                    static_cast<int>(rect.bottom - rect.top),
                    static_cast<int>(rect.right - rect.left),
                    static_cast<int>(rect.top),
                    static_cast<int>(rect.left),
                    static_cast<LONG>(dwStyle),
                    lpWindowName,
                    lpClassName,
                    dwExStyle};
    // A WM_CREATE result of -1 vetoes the window. The error is set after DestroyWindow so that
    // nothing done during the teardown replaces it.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed the window itself.
    if (!IsWindow(hwnd))
        return nullptr;
    // Width goes in the low word and height in the high one: 320 by 240 is sent as 0x00F00140.
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cs.cx, cs.cy));
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(cs.x, cs.y));
    if (dwStyle & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    // The size, move and show handlers can also destroy the window, so the handle is checked once
    // more before it is handed out.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
    return CreateWindowEx(0, lpClassName, lpWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent, hMenu,
                          hInstance, lpParam);
}

BOOL DestroyWindow(HWND hWnd) {
    std::vector<HWND> doomed;
    {
        LockedWindow window(hWnd);
        if (!window)
            return FALSE;
        if (window->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A WM_DESTROY handler that destroys its own window, or another one in the doomed subtree,
        // ends here instead of starting a second teardown.
        if (window->destroying)
            return TRUE;
        WindowSystem& ws = window.System();
        // The whole subtree is copied and marked under one lock, which is then released before the
        // messages go out. Handlers call back into functions that take this same non-recursive
        // mutex, so sending under it would deadlock.
        doomed = ws.Subtree(hWnd);
        for (HWND h : doomed)
            ws.Find(h)->destroying = true;
    }
    // Parent first, then its children; each is still a window while it hears of its end.
    for (HWND h : doomed)
        SendMessage(h, WM_DESTROY, 0, 0);
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    ws.Erase(hWnd);
    return TRUE;
}

// A query that fails counts as no window, so a handle whose owner does not answer gives FALSE.
BOOL IsWindow(HWND hWnd) {
    uint64_t exists = 0;
    if (velmora::RemoteWindowClient::IsRemote(hWnd))
        return velmora::RemoteWindowClient::Query(hWnd, velmora::WireRequest::Exists, &exists) && exists;
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    return ws.Find(hWnd) != nullptr;
}
