// Off-screen display: Mesa's surfaceless platform (the device platform as a fallback), pbuffers.
#pragma once

#include "DisplayBackend.h"

namespace velmora {

class HeadlessDisplay : public DisplayBackend {
public:
    const char* Name() const override { return "headless"; }
    bool IsWindowed() const override { return false; }
    EGLDisplay Display() override;
    EGLint SurfaceBit() const override { return EGL_PBUFFER_BIT; }
    EGLSurface CreateSurface(EGLDisplay dpy, EGLConfig config, void* window, int x, int y, int width,
                             int height) override;

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
};

} // namespace velmora
