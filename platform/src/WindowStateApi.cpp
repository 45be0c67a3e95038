// Showing, enabling, activating and focusing windows.
#include "Activation.h"
#include "ForegroundCell.h"
#include "LockedWindow.h"
#include "RemoteWindowClient.h"

using velmora::Activation;
using velmora::ForegroundCell;
using velmora::LockedWindow;
using velmora::RemoteWindowClient;
using velmora::WindowSystem;

namespace {

// Other commands, such as SW_SHOWNA, can show a window but leave activation as it is.
bool ShowActivates(int nCmdShow) {
    return nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOW || nCmdShow == SW_RESTORE;
}

// Sets the visible bit; a window that appears needs painting, and so does what a hidden child uncovers.
void SetVisible(HWND hwnd, bool show) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto window = ws.Find(hwnd);
    // The WM_SHOWWINDOW handler runs before this and may have destroyed the window.
    if (!window)
        return;
    if (show) {
        // Set before the loop, because IsShown has to see the new bit when it picks what to
        // repaint.
        window->style |= WS_VISIBLE;
        // Its visible children appear with it.
        for (HWND h : ws.Subtree(hwnd))
            if (auto w = ws.Find(h); w && ws.IsShown(*w)) {
                w->InvalidateAll(true);
                ws.WakeThread(w->threadId);
            }
        return;
    }
    window->style &= ~static_cast<DWORD>(WS_VISIBLE);
    // A hidden window must not stay recorded as the foreground one.
    if (ws.foreground == hwnd)
        ws.foreground = nullptr;
    // Only a child has a parent area to uncover; its rectangle is passed on in the parent's
    // coordinates.
    auto parent = window->IsChildStyle() ? ws.Find(window->parent) : nullptr;
    if (parent) {
        parent->Invalidate(window->rect, true);
        ws.WakeThread(parent->threadId);
    }
}

} // namespace

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    bool wasVisible = false;
    // FALSE here means either that the request failed or that the window had been hidden.
    if (RemoteWindowClient::IsRemote(hWnd))
        return RemoteWindowClient::Show(hWnd, nCmdShow, &wasVisible) && wasVisible;
    bool activate = false;
    {
        LockedWindow window(hWnd);
        if (!window)
            return FALSE;
        wasVisible = (window->style & WS_VISIBLE) != 0;
        // Worked out under the lock and kept, since the lock must be gone before messages are
        // sent.
        activate =
            ShowActivates(nCmdShow) && !window->IsChildStyle() && !(window->exStyle & WS_EX_NOACTIVATE);
    }
    // Minimizing is treated as hiding: SW_MINIMIZE on a visible window clears WS_VISIBLE and sends
    // WM_SHOWWINDOW with 0.
    bool show = nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE;
    if (show != wasVisible) {
        // Sent before the bit changes, so a handler still finds the old visibility.
        SendMessage(hWnd, WM_SHOWWINDOW, show, 0);
        SetVisible(hWnd, show);
        if (!show)
            ForegroundCell::Withdraw(hWnd);
        WindowSystem::ShownChanged();
    }
    // Outside the change test above: SW_SHOW on a window that is already visible still activates
    // it.
    if (show && activate)
        Activation::Activate(hWnd);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd) {
    if (RemoteWindowClient::IsRemote(hWnd)) {
        uint64_t visible = 0;
        return RemoteWindowClient::Query(hWnd, velmora::WireRequest::Visible, &visible) && visible;
    }
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto window = ws.Find(hWnd);
    return window && ws.IsShown(*window);
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
    bool wasDisabled = false;
    {
        LockedWindow window(hWnd);
        if (!window)
            return FALSE;
        wasDisabled = (window->style & WS_DISABLED) != 0;
        // Nothing to do when the state already matches: disabling a disabled window compares true
        // with !FALSE and returns without a WM_ENABLE.
        if (wasDisabled == !bEnable)
            return wasDisabled;
        if (bEnable)
            window->style &= ~static_cast<DWORD>(WS_DISABLED);
        else
            window->style |= WS_DISABLED;
    }
    SendMessage(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    // Reports the earlier state, not success: TRUE means the window had been disabled.
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto window = ws.Find(hWnd);
    // Looks at the window's own bit alone; a disabled parent makes no difference.
    return window && !(window->style & WS_DISABLED);
}

BOOL SetForegroundWindow(HWND hWnd) {
    if (RemoteWindowClient::IsRemote(hWnd))
        return RemoteWindowClient::Activate(hWnd);
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Activation::Activate(hWnd);
    return TRUE;
}

// The root's front window when another process holds it, else this process's own.
HWND GetForegroundWindow() {
    HWND shared = nullptr;
    // A shared handle that belongs to this process is not returned from the cell; the local record
    // answers instead.
    if (ForegroundCell::Read(&shared) && RemoteWindowClient::IsRemote(shared))
        return shared;
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    return ws.foreground;
}

HWND SetActiveWindow(HWND hWnd) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return Activation::Activate(hWnd);
}

HWND GetActiveWindow() {
    return GetForegroundWindow();
}

BOOL BringWindowToTop(HWND hWnd) {
    {
        LockedWindow window(hWnd);
        if (!window)
            return FALSE;
        // A child is only reordered and nothing is activated. A top-level window goes on to
        // Activate, called after this block has released the lock.
        if (window->IsChildStyle()) {
            window.System().PlaceInZOrder(*window, HWND_TOP);
            return TRUE;
        }
    }
    Activation::Activate(hWnd);
    return TRUE;
}

HWND SetFocus(HWND hWnd) {
    // Null is allowed and skips the activation; MoveFocus then receives the null handle.
    if (hWnd && !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Read before the activation and the move, either of which could change the answer.
    HWND previous = GetFocus();
    if (hWnd)
        Activation::Activate(hWnd);
    Activation::MoveFocus(hWnd);
    return previous;
}

HWND GetFocus() {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    // The focus recorded in this process; unlike GetForegroundWindow, no other process is
    // consulted.
    return ws.focus;
}
