#include "PointerRouter.h"

#include "winuser.h"

namespace velmora {

std::string PointerRouter::Route(PointerAction action, int screenX, int screenY) {
    POINT pt = {screenX, screenY};
    HWND hwnd = WindowFromPoint(pt);
    RECT rect;
    if (!hwnd || !GetWindowRect(hwnd, &rect))
        return "no window at that point";
    // The shell's windows have no frame: the client area starts at the window's corner.
    LPARAM where = MAKELPARAM(screenX - rect.left, screenY - rect.top);
    UINT message = action == PointerAction::Down   ? WM_LBUTTONDOWN
                   : action == PointerAction::Move ? WM_MOUSEMOVE
                                                   : WM_LBUTTONUP;
    WPARAM keys = action == PointerAction::Up ? 0 : MK_LBUTTON;
    if (!PostMessage(hwnd, message, keys, where))
        return "the window is gone";
    return "";
}

void PointerRouter::Close(void* window) {
    HWND top = static_cast<HWND>(window);
    while (top && GetParent(top))
        top = GetParent(top);
    if (top && IsWindow(top))
        PostMessage(top, WM_CLOSE, 0, 0);
}

} // namespace velmora
