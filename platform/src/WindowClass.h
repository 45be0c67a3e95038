// A registered window class.
#pragma once

#include <string>

#include "winuser.h"

namespace velmora {

class WindowClass {
public:
    WindowClass(const WNDCLASS& wc, ATOM atom) : info(wc), name(wc.lpszClassName), atom(atom) {
        info.lpszClassName = name.c_str();
        info.lpszMenuName = nullptr;
    }

    WNDCLASS info;
    std::u16string name;
    ATOM atom;
    int windows = 0; // live windows of the class; it cannot be unregistered while any remain
};

} // namespace velmora
