/*
 * Foreground and focus each change in two phases: the shared WindowSystem state is updated under
 * its lock, then the messages go out with the lock released. Activate raises the top-level window,
 * publishes it, records it as foreground, notifies both windows and calls MoveFocus last, which
 * takes the same lock itself.
 */
#include "Activation.h"

#include "ForegroundCell.h"
#include "WindowSystem.h"

namespace velmora {

HWND Activation::Activate(HWND hwnd) {
    HWND old = nullptr;
    HWND top = nullptr;
    bool focusOutside = false;
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        top = ws.TopLevelOf(hwnd);
        auto window = ws.Find(top);
        if (!window)
            return nullptr;
        ws.PlaceInZOrder(*window, HWND_TOP);
    }
    ForegroundCell::Publish(top); // also when it was ours already: another process may have had the front
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        old = ws.foreground;
        // The lock was free during Publish, so the window may be gone by now and is looked up
        // again. A window already in front gets no messages.
        if (old == top || !ws.Find(top))
            return old;
        ws.foreground = top;
        // Focus already on the window or one of its descendants is left alone.
        focusOutside = ws.focus != top && !ws.IsDescendant(top, ws.focus);
    }
    // Notified, not sent: the other window's thread may be waiting for this one.
    if (old && IsWindow(old))
        SendNotifyMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    SendNotifyMessage(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    if (focusOutside)
        MoveFocus(top);
    return old;
}

HWND Activation::MoveFocus(HWND hwnd) {
    HWND old = nullptr;
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        old = ws.focus;
        if (old == hwnd)
            return old;
        ws.focus = hwnd;
    }
    if (old && IsWindow(old))
        SendNotifyMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // A null hwnd clears the focus: only the loser is told.
    if (hwnd)
        SendNotifyMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

} // namespace velmora
