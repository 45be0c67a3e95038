// What a window does with a message its procedure leaves to the system.
#include <algorithm>

#include "FrameCapture.h"
#include "WindowSystem.h"

using velmora::WindowSystem;

namespace {

// Null text is stored as an empty string. The answer is FALSE only when the window is not found.
LRESULT StoreText(HWND hwnd, LPCWSTR text) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto window = ws.Find(hwnd);
    if (!window)
        return FALSE;
    window->text = text ? text : u"";
    return TRUE;
}

LRESULT CopyText(HWND hwnd, size_t max, LPWSTR out) {
    if (!out || max == 0)
        return 0;
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto window = ws.Find(hwnd);
    // max counts the terminator, so at most max - 1 units are copied; max is at least 1 here.
    // "Hello" with max 4 gives "Hel", a terminator and the answer 3. An unknown window gives an
    // empty string.
    size_t n = window ? std::min(window->text.size(), max - 1) : 0;
    if (n)
        window->text.copy(out, n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

// Counts UTF-16 units without the terminator, so a buffer for WM_GETTEXT needs one more.
LRESULT TextLength(HWND hwnd) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto window = ws.Find(hwnd);
    return window ? static_cast<LRESULT>(window->text.size()) : 0;
}

// There is no drawing surface behind a window: a class brush counts as the background erased.
LRESULT EraseBackground(HWND hwnd) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto window = ws.Find(hwnd);
    return window && window->cls && window->cls->info.hbrBackground ? 1 : 0;
}

// Turns one position change into the separate move and size messages, leaving out the part its
// flags mark as unchanged. WM_MOVE goes first. The messages are sent without the window system's
// lock, which other handlers here take for themselves.
void ReportPosition(HWND hwnd, const WINDOWPOS* pos) {
    if (!pos)
        return;
    if (!(pos->flags & SWP_NOMOVE))
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
    if (!(pos->flags & SWP_NOSIZE))
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(pos->cx, pos->cy));
}

} // namespace

LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
    case WM_CLOSE:
        // Closing destroys the window by default; a procedure that wants to keep it open must
        // handle WM_CLOSE itself.
        DestroyWindow(hWnd);
        return 0;
    case velmora::FrameCapture::kKeepMessage:
        return velmora::KeepLastFrame();
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(hWnd);
    case WM_SETTEXT:
        return StoreText(hWnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
        return CopyText(hWnd, static_cast<size_t>(wParam), reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
        return TextLength(hWnd);
    case WM_WINDOWPOSCHANGED:
        // A procedure that handles WM_WINDOWPOSCHANGED without passing it on gets no WM_MOVE or
        // WM_SIZE from here.
        ReportPosition(hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    default:
        return 0;
    }
}

LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // A null procedure answers 0 instead of being called.
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}
