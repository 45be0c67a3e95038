// Window position, size and z-order, and coordinate conversion.
#include <algorithm>

#include "Activation.h"
#include "LockedWindow.h"
#include "RemoteWindowClient.h"

using velmora::LockedWindow;
using velmora::Window;
using velmora::WindowSystem;

namespace {

// Applies the new rectangle and z-order; fills *pos with what changed. False for a bad window.
bool Reposition(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags, WINDOWPOS* pos,
                bool* activate) {
    LockedWindow window(hWnd);
    if (!window)
        return false;
    WindowSystem& ws = window.System();
    RECT old = window->rect;
    RECT r = old;
    // Shifts both corners, so the size is kept. From (10, 10, 110, 60), x = 30 and y = 10 give
    // (30, 10, 130, 60): moved, but not sized.
    if (!(flags & SWP_NOMOVE))
        OffsetRect(&r, x - r.left, y - r.top);
    // Runs after the move, because the far corner is measured from the new left and top.
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    bool moved = r.left != old.left || r.top != old.top;
    bool sized = (r.right - r.left) != (old.right - old.left) || (r.bottom - r.top) != (old.bottom - old.top);
    window->rect = r;
    bool reordered = false;
    if (!(flags & SWP_NOZORDER)) {
        auto& list = ws.ZOrder(*window);
        // A copy, to compare with the list once the window has been placed. The extended style is
        // compared too, since a change there counts as reordering even if the list comes out the
        // same.
        auto before = list;
        DWORD bandBefore = window->exStyle;
        ws.PlaceInZOrder(*window, after);
        reordered = before != list || bandBefore != window->exStyle;
    }
    // A move alone invalidates nothing; a new size repaints the whole window.
    if (sized && !(flags & SWP_NOREDRAW)) {
        window->InvalidateAll(true);
        ws.WakeThread(window->threadId);
    }
    // Adds a "no" flag for whatever stayed as it was, even if the caller asked for it. Moving a
    // window to where it already stands therefore reports SWP_NOMOVE, which SetWindowPos uses to
    // leave out its message.
    UINT outFlags =
        flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE) | (reordered ? 0 : SWP_NOZORDER);
    *pos = WINDOWPOS{hWnd,
                     after,
                     static_cast<int>(r.left),
                     static_cast<int>(r.top),
                     static_cast<int>(r.right - r.left),
                     static_cast<int>(r.bottom - r.top),
                     outFlags};
    *activate = !(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW) && !window->IsChildStyle() &&
                !(window->exStyle & WS_EX_NOACTIVATE);
    return true;
}

// One of the window's rectangles into *lpRect, as read under the lock.
template <typename Read> BOOL ReadRect(HWND hWnd, LPRECT lpRect, Read read) {
    // The read callback runs with the lock held, so it must not send messages or call functions
    // that lock again. A bad handle is reported ahead of a null lpRect.
    LockedWindow window(hWnd);
    if (!window)
        return FALSE;
    if (!lpRect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpRect = read(window.System(), *window);
    return TRUE;
}

// Moves the point by the window's client origin: sign 1 onto the screen, -1 back. Sets no error.
BOOL ShiftByOrigin(HWND hWnd, LPPOINT lpPoint, int sign) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto window = ws.Find(hWnd);
    if (!window || !lpPoint)
        return FALSE;
    // With the origin at (100, 50), the client point (5, 5) becomes (105, 55) with sign 1, and -1
    // takes it back.
    POINT origin = ws.ClientOrigin(*window);
    lpPoint->x += sign * origin.x;
    lpPoint->y += sign * origin.y;
    return TRUE;
}

} // namespace

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags) {
    if (velmora::RemoteWindowClient::IsRemote(hWnd))
        return velmora::RemoteWindowClient::Place(hWnd, hWndInsertAfter, x, y, cx, cy, uFlags);
    WINDOWPOS pos{};
    bool activate = false;
    if (!Reposition(hWnd, hWndInsertAfter, x, y, cx, cy, uFlags, &pos, &activate))
        return FALSE;
    // Done after Reposition has released the lock, as ShowWindow takes it again. SW_SHOWNA shows
    // without activating, which leaves that decision to the end of this function.
    if (uFlags & SWP_SHOWWINDOW)
        ShowWindow(hWnd, SW_SHOWNA);
    else if (uFlags & SWP_HIDEWINDOW)
        ShowWindow(hWnd, SW_HIDE);
    // Sent when at least one of position, size and order changed, or when showing or hiding was
    // asked for.
    const UINT unchanged = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    if ((pos.flags & unchanged) != unchanged || (uFlags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
        SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // Checked now, not earlier: a hidden window is not activated, and a handler may have hidden
    // this one meanwhile.
    if (activate && IsWindowVisible(hWnd))
        velmora::Activation::Activate(hWnd);
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    // SWP_NOZORDER makes the null insert-after handle below irrelevant.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW);
    return SetWindowPos(hWnd, nullptr, x, y, nWidth, nHeight, flags);
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
    return ReadRect(hWnd, lpRect, [](WindowSystem& ws, const Window& window) {
        // Spans the window's full width and height from its client origin, in screen coordinates.
        POINT origin = ws.ClientOrigin(window);
        return RECT{origin.x, origin.y, origin.x + window.Width(), origin.y + window.Height()};
    });
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
    return ReadRect(hWnd, lpRect, [](WindowSystem&, const Window& window) { return window.ClientRect(); });
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    return ShiftByOrigin(hWnd, lpPoint, 1);
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    return ShiftByOrigin(hWnd, lpPoint, -1);
}
