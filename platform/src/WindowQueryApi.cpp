// Finding windows: by point, by relation.
#include "LockedWindow.h"
#include "RemoteWindowClient.h"
#include "winstring.h"

using velmora::LockedWindow;
using velmora::Window;
using velmora::WindowSystem;

namespace {

bool Contains(const WindowSystem& ws, const Window& window, POINT pt) {
    POINT origin = ws.ClientOrigin(window);
    // PtInRect leaves out the right and bottom edges: a window at x = 0 that is 100 wide contains
    // 99 but not 100.
    RECT r{origin.x, origin.y, origin.x + window.Width(), origin.y + window.Height()};
    return PtInRect(&r, pt);
}

// The deepest visible, enabled child under the point, or the window itself.
HWND ChildFromPoint(WindowSystem& ws, const Window& window, POINT pt) {
    // The first hit in list order wins and the search goes down into it without trying its
    // siblings. A hidden or disabled child is passed over, so the point falls to a later sibling
    // or to the parent.
    for (HWND h : window.children) {
        auto child = ws.Find(h);
        if (child && (child->style & WS_VISIBLE) && !(child->style & WS_DISABLED) && Contains(ws, *child, pt))
            return ChildFromPoint(ws, *child, pt);
    }
    return window.hwnd;
}

} // namespace

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (!lpEnumFunc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A copy, so the callback runs without the lock and may create or destroy windows. That is why
    // each handle is checked again before its call.
    std::vector<HWND> windows;
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        windows = ws.TopLevel();
    }
    for (HWND h : windows)
        if (IsWindow(h) && !lpEnumFunc(h, lParam))
            return FALSE;
    // Then those of the other processes of the root, as the unit lists every program's windows.
    for (HWND h : velmora::RemoteWindowClient::TopLevelWindows())
        if (!lpEnumFunc(h, lParam))
            return FALSE;
    return TRUE;
}

HWND WindowFromPoint(POINT pt) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    // A disabled top-level window can still be hit, unlike a disabled child.
    for (HWND h : ws.TopLevel()) {
        auto window = ws.Find(h);
        if ((window->style & WS_VISIBLE) && Contains(ws, *window, pt))
            return ChildFromPoint(ws, *window, pt);
    }
    return nullptr;
}

HWND GetParent(HWND hWnd) {
    LockedWindow window(hWnd);
    // Null stands both for no parent and for no such window.
    return window ? window->parent : nullptr;
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    return ws.IsDescendant(hWndParent, hWnd);
}
