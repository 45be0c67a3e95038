// Window classes and registered messages.
#include "RegisteredMessageTable.h"
#include "WindowSystem.h"

using velmora::WindowSystem;

ATOM RegisterClass(const WNDCLASS* lpWndClass) {
    if (!lpWndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowSystem& ws = WindowSystem::Get();
    // Held until the return, so the duplicate check and the insertion in the table happen as one
    // step.
    std::lock_guard<std::mutex> g(ws.Lock());
    return ws.classes.Register(*lpWndClass);
}

BOOL UnregisterClass(LPCWSTR lpClassName, HINSTANCE) {
    WindowSystem& ws = WindowSystem::Get();
    // The same lock keeps the live window count and the removal together.
    std::lock_guard<std::mutex> g(ws.Lock());
    return ws.classes.Unregister(lpClassName);
}

UINT RegisterWindowMessage(LPCWSTR lpString) {
    UINT id = velmora::RegisteredMessageTable::Register(lpString);
    // An id of 0 signals failure.
    if (!id)
        SetLastError(ERROR_INVALID_PARAMETER);
    return id;
}
