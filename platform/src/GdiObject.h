// Base of every object behind a GDI handle (HDC of a memory DC, HBITMAP, HFONT, HBRUSH, HPEN).
#pragma once

#include "wingdi.h"

namespace velmora {

class GdiObject {
public:
    virtual ~GdiObject() = default;

    // OBJ_BITMAP, OBJ_FONT ...
    virtual DWORD Type() const = 0;
    // GetObject: copies the description into out (at most size bytes) and returns the bytes copied,
    // or the size it needs when out is null; 0 when the object has none.
    virtual int Describe(int size, void* out) const = 0;
};

} // namespace velmora
