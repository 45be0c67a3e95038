// Native windows of the shell that draw with GDI above the GL picture (a test window, say): a shown
// topmost top-level window other than the GL one gets a surface for its DC, and the screen shows it
// over the GL frame and the overlays.
#pragma once

#include <vector>

#include "OverlayCompositor.h"
#include "wintypes.h"

namespace velmora {

class DeviceContext;

class NativeWindowLayer {
public:
    // With the GDI lock held and the window system's not: gives the DC of such a window its surface,
    // sized as the window.
    static void Provide(HDC hdc, DeviceContext& dc);
    // The shown topmost windows with a surface, bottom first, opaque. Takes the window system's lock,
    // then the GDI lock; call it holding neither.
    static std::vector<OverlayCompositor::Picture> Pictures();
    // After drawing on a window surface, with no lock held: a windowed display shows it again.
    static void Drawn();
};

} // namespace velmora
