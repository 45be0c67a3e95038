/*
 * Copies a surface's pixels out of GL after checking that the surface is current on the calling
 * thread, and can wrap that copy in a callable bound to the display and surface it was made for.
 */
#include "SurfaceReadBack.h"

#include "EglHeaders.h"

namespace velmora {

bool SurfaceReadBack::Read(void* dpy, void* surface, int* width, int* height, std::vector<uint8_t>* pixels) {
    if (surface == EGL_NO_SURFACE || eglGetCurrentDisplay() != dpy ||
        eglGetCurrentSurface(EGL_DRAW) != surface || eglGetCurrentSurface(EGL_READ) != surface)
        return false;
    EGLint w = 0, h = 0;
    if (!eglQuerySurface(dpy, surface, EGL_WIDTH, &w) || !eglQuerySurface(dpy, surface, EGL_HEIGHT, &h))
        return false;
    if (w <= 0 || h <= 0)
        return false;
    // Four bytes a pixel and no row padding: a 2 by 3 surface takes 24 bytes, and the pack
    // alignment of 4 set below keeps to that.
    pixels->resize(static_cast<size_t>(w) * h * 4);
    // An error the frame's drawing left is not the read's: only the read's own error refuses it.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
    // On failure width and height stay untouched, though pixels has already been resized.
    if (glGetError() != GL_NO_ERROR)
        return false;
    *width = w;
    *height = h;
    return true;
}

FrameCapture::Reader SurfaceReadBack::OfCurrentSurface() {
    EGLDisplay dpy = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (dpy == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE)
        return nullptr;
    return [dpy, surface](int* width, int* height, std::vector<uint8_t>* pixels) {
        return Read(dpy, surface, width, height, pixels);
    };
}

} // namespace velmora
