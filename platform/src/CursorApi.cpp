// The pointer: its position follows the pointer messages; the unit shows no cursor picture.
#include "WindowSystem.h"

using velmora::WindowSystem;

BOOL GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint)
        return FALSE;
    WindowSystem& ws = WindowSystem::Get();
    // Held for the copy, so x and y come from the same update.
    std::lock_guard<std::mutex> g(ws.Lock());
    *lpPoint = ws.cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    ws.cursorPos = POINT{x, y};
    return TRUE;
}

HCURSOR SetCursor(HCURSOR hCursor) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    // Read and replaced under one lock, so two threads swapping cursors cannot both get the same
    // old handle.
    HCURSOR old = ws.cursor;
    ws.cursor = hCursor;
    return old;
}

int ShowCursor(BOOL bShow) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    // This is a counter, not a switch: two hides need two shows to get back to the earlier value.
    ws.cursorShowCount += bShow ? 1 : -1;
    return ws.cursorShowCount;
}
