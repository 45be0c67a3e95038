// Invalidation and painting. Invalid areas of a window gather into one update rectangle, which the
// owner's message loop turns into a single WM_PAINT.
#include "LockedWindow.h"

using velmora::LockedWindow;
using velmora::WindowSystem;

namespace {

// Takes away a validated part; the update area stays a rectangle, so only whole bands come off.
void Subtract(RECT* update, const RECT& done) {
    RECT overlap;
    if (!IntersectRect(&overlap, update, &done))
        return;
    // Full cover is settled first; the empty rectangle tells ValidateRect that nothing is left to
    // paint.
    if (EqualRect(&overlap, update)) {
        SetRectEmpty(update);
        return;
    }
    // From an update area of 0,0 to 100,100, validating 0,0 to 100,30 moves top to 30. A corner,
    // or a band across the middle, takes nothing off, as the rest would not be one rectangle.
    bool fullWidth = overlap.left == update->left && overlap.right == update->right;
    bool fullHeight = overlap.top == update->top && overlap.bottom == update->bottom;
    if (fullWidth && overlap.top == update->top)
        update->top = overlap.bottom;
    else if (fullWidth && overlap.bottom == update->bottom)
        update->bottom = overlap.top;
    else if (fullHeight && overlap.left == update->left)
        update->left = overlap.right;
    else if (fullHeight && overlap.right == update->right)
        update->right = overlap.left;
}

void InvalidateEveryWindow(BOOL bErase) {
    WindowSystem& ws = WindowSystem::Get();
    // One lock covers the whole walk, so the window tree cannot change under it.
    std::lock_guard<std::mutex> g(ws.Lock());
    for (HWND h : ws.TopLevel())
        for (HWND sub : ws.Subtree(h))
            if (auto window = ws.Find(sub)) {
                window->InvalidateAll(bErase != FALSE);
                ws.WakeThread(window->threadId);
            }
}

} // namespace

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    // A null handle means every window, so it must be caught before the lookup, which would fail.
    if (!hWnd) {
        InvalidateEveryWindow(bErase);
        return TRUE;
    }
    LockedWindow window(hWnd);
    if (!window)
        return FALSE;
    window->Invalidate(lpRect ? *lpRect : window->ClientRect(), bErase != FALSE);
    window.System().WakeThread(window->threadId);
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
    LockedWindow window(hWnd);
    if (!window)
        return FALSE;
    if (!window->invalid)
        return TRUE;
    if (lpRect)
        Subtract(&window->update, *lpRect);
    // A part left over keeps both flags, so its background is still erased later.
    if (!lpRect || IsRectEmpty(&window->update)) {
        window->invalid = false;
        window->erase = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
    bool erase = false;
    {
        LockedWindow window(hWnd);
        if (!window)
            return FALSE;
        if (lpRect)
            *lpRect = window->invalid ? window->update : RECT{};
        if (!window->invalid)
            return FALSE;
        // The erase flag is taken under the lock, but the message goes out after it: the window
        // procedure may call these functions again. The update area itself stays pending, unlike
        // in BeginPaint.
        erase = bErase && window->erase;
        if (erase)
            window->erase = false;
    }
    if (erase)
        SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(GetDC(hWnd)), 0);
    return TRUE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    PAINTSTRUCT ps{};
    bool erase = false;
    {
        LockedWindow window(hWnd);
        if (!window)
            return nullptr;
        if (!lpPaint) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        ps.hdc = window->dc;
        // With nothing invalid, rcPaint stays all zero.
        if (window->invalid)
            ps.rcPaint = window->update;
        // Read before the flags are cleared. They are cleared before any painting, so an area
        // invalidated meanwhile leads to another WM_PAINT.
        erase = window->invalid && window->erase;
        window->invalid = false;
        window->erase = false;
    }
    // fErase tells the painter that the background still needs erasing.
    if (erase)
        ps.fErase = SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps.hdc), 0) == 0;
    *lpPaint = ps;
    return ps.hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT*) {
    // BeginPaint has already cleared the update area, so only the handle is left to check.
    return IsWindow(hWnd);
}

BOOL UpdateWindow(HWND hWnd) {
    bool due = false;
    {
        LockedWindow window(hWnd);
        if (!window)
            return FALSE;
        // A hidden window keeps its update area for when it is shown.
        due = window->invalid && window.System().IsShown(*window);
    }
    // Sent straight to the window procedure, past the message loop; the handler must still call
    // BeginPaint or ValidateRect, or the area stays due.
    if (due)
        SendMessage(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}
