// The foreground window and the keyboard focus, with their WM_ACTIVATE and focus messages.
#pragma once

#include "winuser.h"

namespace velmora {

class Activation {
public:
    // Makes the window's top-level window the foreground one, on top of its band. Returns the previous one.
    static HWND Activate(HWND hwnd);
    // Moves the focus without activating anything; returns the previous focus.
    static HWND MoveFocus(HWND hwnd);
};

} // namespace velmora
