#include "PointerRouter.h"

#include <mutex>

#include "GestureRecognizer.h"
#include "GestureTable.h"
#include "RemoteWindowClient.h"
#include "TouchPointerGate.h"
#include "velmora/PlatformConfig.h"
#include "winbase.h"
#include "winuser.h"

namespace velmora {

namespace {

// One finger: the stroke's gestures go to the window its touch went to.
struct Stroke {
    std::mutex mutex;
    GestureRecognizer recognizer;
    HWND target = nullptr;
    DWORD instance = 0;
    DWORD sequence = 0;
};

Stroke& TheStroke() {
    static Stroke stroke;
    return stroke;
}

void PostGestures(HWND hwnd, PointerAction action, int screenX, int screenY) {
    Stroke& s = TheStroke();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (action == PointerAction::Down) {
        s.target = hwnd;
        ++s.instance;
    }
    for (const GestureRecord& g : s.recognizer.Feed(action, screenX, screenY, GetTickCount())) {
        GESTUREINFO info = {};
        info.cbSize = sizeof info;
        info.dwID = g.id;
        info.hwndTarget = s.target;
        info.ptsLocation = {static_cast<SHORT>(g.x), static_cast<SHORT>(g.y)};
        info.dwInstanceID = s.instance;
        info.dwSequenceID = ++s.sequence;
        info.ullArguments = g.arguments;
        PostMessage(s.target, WM_GESTURE, g.id, reinterpret_cast<LPARAM>(GestureTable::Store(info)));
    }
}

// Another process's window in front (a projection client's, the navigation program's) has the
// pointer where it covers the point: the shell's own windows lie under it.
bool RemoteFront(POINT pt, HWND* hwnd, RECT* rect) {
    HWND front = GetForegroundWindow();
    uint64_t visible = 0, packed = 0;
    if (!front || !RemoteWindowClient::IsRemote(front) ||
        !RemoteWindowClient::Query(front, WireRequest::Visible, &visible) || !visible ||
        !RemoteWindowClient::Query(front, WireRequest::Rect, &packed))
        return false;
    auto edge = [packed](int i) { return static_cast<LONG>(static_cast<int16_t>(packed >> (16 * i))); };
    *rect = RECT{edge(0), edge(1), edge(2), edge(3)};
    *hwnd = front;
    return pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

} // namespace

std::string PointerRouter::Route(PointerAction action, int screenX, int screenY) {
    POINT pt = {screenX, screenY};
    HWND hwnd = nullptr;
    RECT rect;
    const bool remote = RemoteFront(pt, &hwnd, &rect);
    if (!remote)
        hwnd = WindowFromPoint(pt);
    if (!hwnd || (!remote && !GetWindowRect(hwnd, &rect)))
        return "no window at that point";
    // The shell's windows have no frame: the client area starts at the window's corner.
    LPARAM where = MAKELPARAM(screenX - rect.left, screenY - rect.top);
    UINT message = action == PointerAction::Down   ? WM_LBUTTONDOWN
                   : action == PointerAction::Move ? WM_MOUSEMOVE
                                                   : WM_LBUTTONUP;
    WPARAM keys = action == PointerAction::Up ? 0 : MK_LBUTTON;
    if (!PostMessage(hwnd, message, keys, where))
        return "the window is gone";
    // A gesture's record lives in this process: another's window could not read it.
    if (!remote)
        PostGestures(hwnd, action, screenX, screenY);
    return "";
}

std::string PointerRouter::Carry(const PointerCommand& command) {
    static TouchPointerGate gate;
    if (command.touch &&
        !gate.Passes(command.action, command.x, command.y, Config().screenWidth, Config().screenHeight))
        return "";
    return Route(command.action, command.x, command.y);
}

void PointerRouter::Close(void* window) {
    HWND top = static_cast<HWND>(window);
    while (top && GetParent(top))
        top = GetParent(top);
    if (top && IsWindow(top))
        PostMessage(top, WM_CLOSE, 0, 0);
}

} // namespace velmora
