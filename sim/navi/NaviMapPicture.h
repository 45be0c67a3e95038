// The simulator's picture: a map-like view (land, a river, blocks, roads, the route and the car) drawn
// with OpenGL ES on a window surface of its own.
#pragma once

#include "windows.h"

namespace velmora::sim {

class NaviMapPicture {
public:
    ~NaviMapPicture();
    // False (and nothing held) when EGL or the surface cannot be had.
    bool Attach(HWND hwnd);
    void Draw(int width, int height);

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

} // namespace velmora::sim
