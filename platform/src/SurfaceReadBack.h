// Reads the pixels of an EGL surface back, on the thread where it is current.
#pragma once

#include <cstdint>
#include <vector>

#include "FrameCapture.h"

namespace velmora {

class SurfaceReadBack {
public:
    // The surface's pixels as GL reads them, bottom row first; false unless the surface is current on
    // this thread (as draw and read surface) or when GL fails.
    static bool Read(void* dpy, void* surface, int* width, int* height, std::vector<uint8_t>* pixels);
    // A reader of the surface current on this thread now; it reads only where that surface is current.
    static FrameCapture::Reader OfCurrentSurface();
};

} // namespace velmora
