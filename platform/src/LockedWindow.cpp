/*
 * Takes the window system's lock before the lookup, because members initialise in declaration
 * order.
 */
#include "LockedWindow.h"

namespace velmora {

LockedWindow::LockedWindow(HWND hwnd)
    : ws_(WindowSystem::Get()), guard_(ws_.Lock()), window_(ws_.Find(hwnd)) {
    if (!window_)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
}

} // namespace velmora
