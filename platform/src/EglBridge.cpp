// The EGL side of the bridge: forwards to Mesa's EGL on the backend's display.
#include "EglBridge.h"

#include <mutex>
#include <string>
#include <vector>

#include "DisplayBackend.h"
#include "EglHeaders.h"
#include "FrameCapture.h"
#include "OverlayCompositor.h"
#include "SurfaceReadBack.h"

namespace velmora {
namespace {

// A failure of ours, where no EGL call was made; cleared by the next call, as EGL's own error is.
thread_local EGLint t_ownError = EGL_SUCCESS;

// The forwarding calls start with this, so an error set by an earlier call cannot be reported for
// a later one.
void Fresh() {
    t_ownError = EGL_SUCCESS;
}

// The caller's attributes, with the surface kind the backend can show.
std::vector<EGLint> ScreenAttributes(const EGLint* attribs, EGLint surfaceBit) {
    std::vector<EGLint> out;
    bool haveSurfaceType = false;
    for (const EGLint* a = attribs; a && a[0] != EGL_NONE; a += 2) {
        EGLint value = a[1];
        if (a[0] == EGL_SURFACE_TYPE) {
            haveSurfaceType = true;
            // Only the window bit is exchanged; other bits the caller asked for stay. On a pbuffer
            // backend a request for EGL_WINDOW_BIT becomes EGL_PBUFFER_BIT.
            value = (value & ~EGL_WINDOW_BIT) | surfaceBit;
        }
        out.push_back(a[0]);
        out.push_back(value);
    }
    // EGL takes a missing surface type as EGL_WINDOW_BIT, which would be the wrong filter for a
    // pbuffer backend, so it is always stated.
    if (!haveSurfaceType) {
        out.push_back(EGL_SURFACE_TYPE);
        out.push_back(surfaceBit);
    }
    // The loop stops at the caller's terminator without copying it, and a null list has none, so
    // the list is closed here.
    out.push_back(EGL_NONE);
    return out;
}

} // namespace

EglBridge::Handle EglBridge::GetDisplay() {
    Fresh();
    return DisplayBackend::Current().Display();
}

unsigned EglBridge::Initialize(Handle dpy, int32_t* major, int32_t* minor) {
    Fresh();
    return eglInitialize(dpy, major, minor);
}

unsigned EglBridge::Terminate(Handle dpy) {
    Fresh();
    return eglTerminate(dpy);
}

const char* EglBridge::QueryString(Handle dpy, int32_t name) {
    Fresh();
    return eglQueryString(dpy, name);
}

unsigned EglBridge::BindApi(unsigned api) {
    Fresh();
    return eglBindAPI(api);
}

unsigned EglBridge::ChooseConfig(Handle dpy, const int32_t* attribs, Handle* configs, int32_t size,
                                 int32_t* count) {
    Fresh();
    // Works on a copy, so the caller's array is left unchanged; it must live until eglChooseConfig
    // returns.
    std::vector<EGLint> screen = ScreenAttributes(attribs, DisplayBackend::Current().SurfaceBit());
    return eglChooseConfig(dpy, screen.data(), configs, size, count);
}

EglBridge::Handle EglBridge::CreateContext(Handle dpy, Handle config, Handle share, const int32_t* attribs) {
    Fresh();
    return eglCreateContext(dpy, config, share, attribs);
}

unsigned EglBridge::DestroyContext(Handle dpy, Handle ctx) {
    Fresh();
    return eglDestroyContext(dpy, ctx);
}

EglBridge::Handle EglBridge::CreateWindowSurface(Handle dpy, Handle config, void* window, int x, int y,
                                                 int width, int height) {
    Fresh();
    // Refused without an EGL call, so EGL has no error of its own to report; SetError supplies
    // one. It has to come after Fresh, which would erase it.
    if (width <= 0 || height <= 0) {
        SetError(EGL_BAD_NATIVE_WINDOW);
        return EGL_NO_SURFACE;
    }
    OverlayCompositor::Instance().SetFrameOrigin(x, y);
    Handle surface = DisplayBackend::Current().CreateSurface(dpy, config, window, x, y, width, height);
    // Recorded only on success; a failed creation leaves the capture's window as it was.
    if (surface != EGL_NO_SURFACE)
        FrameCapture::Instance().SetWindow(window);
    return surface;
}

unsigned EglBridge::DestroySurface(Handle dpy, Handle surface) {
    Fresh();
    EGLBoolean ok = eglDestroySurface(dpy, surface);
    // The backend may drop what stands behind the surface only once EGL has let go of it. If EGL
    // refuses, both the backend and the capture keep their state.
    if (ok) {
        DisplayBackend::Current().SurfaceDestroyed(surface);
        FrameCapture::Instance().SetWindow(nullptr);
    }
    return ok;
}

unsigned EglBridge::MakeCurrent(Handle dpy, Handle draw, Handle read, Handle ctx) {
    Fresh();
    return eglMakeCurrent(dpy, draw, read, ctx);
}

unsigned EglBridge::SwapBuffers(Handle dpy, Handle surface) {
    Fresh();
    FrameCapture& capture = FrameCapture::Instance();
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // Read before the swap, since EGL by default leaves the back buffer's content undefined
    // afterwards. The copy is made only when a capture is wanted, which spares other frames its
    // cost.
    bool readBack = capture.Wanted() && SurfaceReadBack::Read(dpy, surface, &width, &height, &pixels);
    EGLBoolean ok = eglSwapBuffers(dpy, surface);
    if (ok) {
        // Told of each successful swap, with null pixels when nothing was read back. A failed swap
        // counts as no frame, even if its pixels were read.
        capture.Presented(width, height, readBack ? pixels.data() : nullptr);
        DisplayBackend::Current().FramePresented();
    }
    return ok;
}

unsigned EglBridge::SurfaceAttrib(Handle dpy, Handle surface, int32_t attribute, int32_t value) {
    Fresh();
    // The off-screen surface is a pbuffer, which a swap leaves as it is: it keeps its frame either way.
    if (attribute == EGL_SWAP_BEHAVIOR && !DisplayBackend::Current().IsWindowed() &&
        (value == EGL_BUFFER_PRESERVED || value == EGL_BUFFER_DESTROYED)) {
        // Answered without asking EGL, so the one check made here is for a missing surface,
        // reported through the bridge's own error.
        if (surface != EGL_NO_SURFACE)
            return EGL_TRUE;
        SetError(EGL_BAD_SURFACE);
        return EGL_FALSE;
    }
    return eglSurfaceAttrib(dpy, surface, attribute, value);
}

unsigned EglBridge::ReleaseThread() {
    Fresh();
    return eglReleaseThread();
}

void EglBridge::SetError(int32_t error) {
    t_ownError = error;
}

// Reading clears both errors. eglGetError is called even when the bridge's own error wins;
// otherwise EGL's older one would remain and surface at the next query.
int32_t EglBridge::GetError() {
    EGLint own = t_ownError;
    t_ownError = EGL_SUCCESS;
    EGLint real = eglGetError();
    return own != EGL_SUCCESS ? own : real;
}

} // namespace velmora
