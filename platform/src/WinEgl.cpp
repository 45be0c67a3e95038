// The shell-facing EGL: our declarations, forwarded to the bridge with window handles resolved.
#include "winegl.h"

#include "EglBridge.h"
#include "winuser.h"

using velmora::EglBridge;

namespace wegl {

// Like the other plain forwards here, this adds no checks or state of its own; the result is
// whatever the bridge reports.
EGLint eglGetError() {
    return EglBridge::GetError();
}

EGLDisplay eglGetDisplay(EGLNativeDisplayType /*display_id*/) {
    // One screen: every device context, and the default display, is on it.
    return EglBridge::GetDisplay();
}

// The arguments go on unchanged, including the major and minor pointers, which are not tested
// here.
EGLBoolean eglInitialize(EGLDisplay dpy, EGLint* major, EGLint* minor) {
    return EglBridge::Initialize(dpy, major, minor);
}

EGLBoolean eglTerminate(EGLDisplay dpy) {
    return EglBridge::Terminate(dpy);
}

const char* eglQueryString(EGLDisplay dpy, EGLint name) {
    return EglBridge::QueryString(dpy, name);
}

EGLBoolean eglBindAPI(EGLenum api) {
    return EglBridge::BindApi(api);
}

EGLBoolean eglChooseConfig(EGLDisplay dpy, const EGLint* attrib_list, EGLConfig* configs, EGLint config_size,
                           EGLint* num_config) {
    return EglBridge::ChooseConfig(dpy, attrib_list, configs, config_size, num_config);
}

EGLContext eglCreateContext(EGLDisplay dpy, EGLConfig config, EGLContext share_context,
                            const EGLint* attrib_list) {
    return EglBridge::CreateContext(dpy, config, share_context, attrib_list);
}

EGLBoolean eglDestroyContext(EGLDisplay dpy, EGLContext ctx) {
    return EglBridge::DestroyContext(dpy, ctx);
}

// The bridge needs a position and a size besides the handle, so the window's rectangle is looked
// up first. The attribute list is not passed on.
EGLSurface eglCreateWindowSurface(EGLDisplay dpy, EGLConfig config, EGLNativeWindowType win,
                                  const EGLint* /*attrib_list*/) {
    RECT rect;
    // The null test comes first, so GetWindowRect is asked only about a non-null handle. On
    // failure the error is set through the bridge, the same place eglGetError reads from, and no
    // surface is created.
    if (!win || !GetWindowRect(win, &rect)) {
        EglBridge::SetError(EGL_BAD_NATIVE_WINDOW);
        return EGL_NO_SURFACE;
    }
    // Edges become an origin and a size: left 10, top 20, right 110, bottom 70 give a 100 by 50
    // surface at (10, 20).
    return EglBridge::CreateWindowSurface(dpy, config, win, rect.left, rect.top, rect.right - rect.left,
                                          rect.bottom - rect.top);
}

EGLBoolean eglDestroySurface(EGLDisplay dpy, EGLSurface surface) {
    return EglBridge::DestroySurface(dpy, surface);
}

EGLBoolean eglMakeCurrent(EGLDisplay dpy, EGLSurface draw, EGLSurface read, EGLContext ctx) {
    return EglBridge::MakeCurrent(dpy, draw, read, ctx);
}

EGLBoolean eglSurfaceAttrib(EGLDisplay dpy, EGLSurface surface, EGLint attribute, EGLint value) {
    return EglBridge::SurfaceAttrib(dpy, surface, attribute, value);
}

EGLBoolean eglSwapBuffers(EGLDisplay dpy, EGLSurface surface) {
    return EglBridge::SwapBuffers(dpy, surface);
}

EGLBoolean eglReleaseThread() {
    return EglBridge::ReleaseThread();
}

} // namespace wegl
