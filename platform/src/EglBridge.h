// The real EGL behind our declarations. Kept free of EGL and window-system headers so that both
// the shell-facing side and the EGL side can include it.
#pragma once

#include <cstdint>

namespace velmora {

class EglBridge {
public:
    using Handle = void*;

    // The one screen's display: the X server's when windowed, else an off-screen one.
    static Handle GetDisplay();
    static unsigned Initialize(Handle dpy, int32_t* major, int32_t* minor);
    static unsigned Terminate(Handle dpy);
    static const char* QueryString(Handle dpy, int32_t name);
    static unsigned BindApi(unsigned api);
    // Configurations that can back the screen's surfaces (window or off-screen).
    static unsigned ChooseConfig(Handle dpy, const int32_t* attribs, Handle* configs, int32_t size,
                                 int32_t* count);
    static Handle CreateContext(Handle dpy, Handle config, Handle share, const int32_t* attribs);
    static unsigned DestroyContext(Handle dpy, Handle ctx);
    // A surface of the given screen rectangle for a window of ours (window is its handle).
    static Handle CreateWindowSurface(Handle dpy, Handle config, void* window, int x, int y, int width,
                                      int height);
    static unsigned DestroySurface(Handle dpy, Handle surface);
    static unsigned MakeCurrent(Handle dpy, Handle draw, Handle read, Handle ctx);
    // Presents the frame; reads it back first when a capture is wanted.
    static unsigned SwapBuffers(Handle dpy, Handle surface);
    // Sets a surface attribute; EGL_SWAP_BEHAVIOR as a window surface has it, also off-screen.
    static unsigned SurfaceAttrib(Handle dpy, Handle surface, int32_t attribute, int32_t value);
    static unsigned ReleaseThread();

    // Our own failures come back from GetError first, then the real EGL's.
    static void SetError(int32_t error);
    static int32_t GetError();
};

} // namespace velmora
