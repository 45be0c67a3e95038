// EGL as the shell calls it: the display of a device context, a window surface on a window handle.
// Our own declarations of the subset in use; the values are the standard EGL ones.
#pragma once

#include <cstdint>

#include "wintypes.h"

namespace wegl {

// The four handle types are all plain void*, so the compiler accepts a surface where a context or
// config belongs; only the argument order protects a call.
typedef void* EGLDisplay;
typedef void* EGLConfig;
typedef void* EGLContext;
typedef void* EGLSurface;
typedef int32_t EGLint;
typedef unsigned int EGLBoolean;
typedef unsigned int EGLenum;
// The native types are the platform's own handles, so an HDC or HWND passes to these calls without
// a cast.
typedef HDC EGLNativeDisplayType;
typedef HWND EGLNativeWindowType;

#define EGL_FALSE 0
#define EGL_TRUE 1
// Macros ignore namespaces and expand where they are used, so the types are spelled with wegl:: in
// full to resolve from any scope.
#define EGL_DEFAULT_DISPLAY (static_cast<wegl::EGLNativeDisplayType>(nullptr))
#define EGL_NO_DISPLAY (static_cast<wegl::EGLDisplay>(nullptr))
#define EGL_NO_CONTEXT (static_cast<wegl::EGLContext>(nullptr))
#define EGL_NO_SURFACE (static_cast<wegl::EGLSurface>(nullptr))

// Errors.
#define EGL_SUCCESS 0x3000
#define EGL_NOT_INITIALIZED 0x3001
#define EGL_BAD_ACCESS 0x3002
#define EGL_BAD_ALLOC 0x3003
#define EGL_BAD_ATTRIBUTE 0x3004
#define EGL_BAD_CONFIG 0x3005
#define EGL_BAD_CONTEXT 0x3006
#define EGL_BAD_CURRENT_SURFACE 0x3007
#define EGL_BAD_DISPLAY 0x3008
#define EGL_BAD_MATCH 0x3009
#define EGL_BAD_NATIVE_PIXMAP 0x300A
#define EGL_BAD_NATIVE_WINDOW 0x300B
#define EGL_BAD_PARAMETER 0x300C
#define EGL_BAD_SURFACE 0x300D
#define EGL_CONTEXT_LOST 0x300E

// Configuration attributes.
#define EGL_BUFFER_SIZE 0x3020
#define EGL_ALPHA_SIZE 0x3021
#define EGL_BLUE_SIZE 0x3022
#define EGL_GREEN_SIZE 0x3023
#define EGL_RED_SIZE 0x3024
#define EGL_DEPTH_SIZE 0x3025
#define EGL_STENCIL_SIZE 0x3026
#define EGL_CONFIG_ID 0x3028
#define EGL_SAMPLES 0x3031
#define EGL_SAMPLE_BUFFERS 0x3032
#define EGL_SURFACE_TYPE 0x3033
// Ends an attribute list of name and value pairs: { EGL_RED_SIZE, 8, EGL_NONE } asks for at least
// 8 red bits.
#define EGL_NONE 0x3038
#define EGL_RENDERABLE_TYPE 0x3040
// This and the next are mask bits for the values of EGL_SURFACE_TYPE and EGL_RENDERABLE_TYPE, not
// attribute names.
#define EGL_WINDOW_BIT 0x0004
#define EGL_OPENGL_ES_BIT 0x0001

// Strings.
#define EGL_VENDOR 0x3053
#define EGL_VERSION 0x3054
#define EGL_EXTENSIONS 0x3055
#define EGL_CLIENT_APIS 0x308D

// The argument for eglBindAPI; it is not interchangeable with EGL_OPENGL_ES_BIT, which belongs in
// a config's renderable mask.
#define EGL_OPENGL_ES_API 0x30A0

// Surface attributes.
#define EGL_SWAP_BEHAVIOR 0x3093
#define EGL_BUFFER_PRESERVED 0x3094
#define EGL_BUFFER_DESTROYED 0x3095

// These have C++ linkage inside wegl, so their symbols differ from the C functions of a system EGL
// library, and both can be linked into one program. A source that also includes the system's EGL
// header would find unqualified calls such as eglGetError() ambiguous, because of the using
// directive at the end.
EGLint eglGetError();
EGLDisplay eglGetDisplay(EGLNativeDisplayType display_id);
EGLBoolean eglInitialize(EGLDisplay dpy, EGLint* major, EGLint* minor);
EGLBoolean eglTerminate(EGLDisplay dpy);
const char* eglQueryString(EGLDisplay dpy, EGLint name);
EGLBoolean eglBindAPI(EGLenum api);
EGLBoolean eglChooseConfig(EGLDisplay dpy, const EGLint* attrib_list, EGLConfig* configs, EGLint config_size,
                           EGLint* num_config);
EGLContext eglCreateContext(EGLDisplay dpy, EGLConfig config, EGLContext share_context,
                            const EGLint* attrib_list);
EGLBoolean eglDestroyContext(EGLDisplay dpy, EGLContext ctx);
EGLSurface eglCreateWindowSurface(EGLDisplay dpy, EGLConfig config, EGLNativeWindowType win,
                                  const EGLint* attrib_list);
EGLBoolean eglDestroySurface(EGLDisplay dpy, EGLSurface surface);
EGLBoolean eglMakeCurrent(EGLDisplay dpy, EGLSurface draw, EGLSurface read, EGLContext ctx);
EGLBoolean eglSurfaceAttrib(EGLDisplay dpy, EGLSurface surface, EGLint attribute, EGLint value);
EGLBoolean eglSwapBuffers(EGLDisplay dpy, EGLSurface surface);
EGLBoolean eglReleaseThread();

} // namespace wegl

using namespace wegl;
