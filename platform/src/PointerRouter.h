// Pointer input into the window system: the window under the point gets the left-button messages.
#pragma once

#include <string>

#include "PointerAction.h"
#include "PointerCommand.h"

namespace velmora {

class PointerRouter {
public:
    // Posts WM_LBUTTONDOWN / WM_MOUSEMOVE / WM_LBUTTONUP to the window under the screen point, in its
    // client coordinates. Returns "" when posted, else the reason.
    static std::string Route(PointerAction action, int screenX, int screenY);
    // A line of the input socket: a mouse's goes to the window under it, a touch's only when its touch
    // began outside the smart bars' area (see TouchPointerGate).
    static std::string Carry(const PointerCommand& command);
    // The close button of the window's frame: WM_CLOSE to its top-level window.
    static void Close(void* window);
};

} // namespace velmora
