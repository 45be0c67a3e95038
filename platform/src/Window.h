// One window: its class, procedure, styles, place in the tree and pending paint.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WindowClass.h"

namespace velmora {

class Window {
public:
    HWND hwnd = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;      // parent of a child window, owner of any other
    std::vector<HWND> children; // WS_CHILD children, topmost first
    RECT rect{};                // in the parent's client coordinates for a child, else the screen's
    std::u16string text;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    std::vector<BYTE> extra; // cbWndExtra bytes
    DWORD threadId = 0;      // the thread that created it, whose queue gets its messages
    HDC dc = nullptr;
    RECT update{}; // client coordinates; meaningful while invalid
    bool invalid = false;
    bool erase = false;
    bool destroying = false;

    bool IsChildStyle() const { return (style & WS_CHILD) != 0; }
    bool IsTopmost() const { return (exStyle & WS_EX_TOPMOST) != 0; }
    LONG Width() const { return rect.right - rect.left; }
    LONG Height() const { return rect.bottom - rect.top; }
    RECT ClientRect() const { return RECT{0, 0, Width(), Height()}; }
    void InvalidateAll(bool withErase) { Invalidate(ClientRect(), withErase); }
    void Invalidate(const RECT& r, bool withErase);
};

} // namespace velmora
