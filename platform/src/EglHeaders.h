// The real EGL and GL ES headers, without the X11 types EGL would otherwise pull in.
#pragma once

#ifndef EGL_NO_X11
#define EGL_NO_X11
#endif
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
