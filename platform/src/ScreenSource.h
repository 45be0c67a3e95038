// The screen as a BitBlt source: the last frame the GL surface presented.
#pragma once

#include "DibSection.h"

namespace velmora {

class ScreenSource {
public:
    // Copies the cx x cy pixels at (sx, sy) of the screen to (x, y) of target, converted to its
    // format; screen pixels outside the frame are black. False when no presented frame was kept or
    // is held by its surface on this thread; the first such call turns on keeping each presented
    // frame, so later copies find one.
    static bool CopyTo(DibSection& target, int x, int y, int cx, int cy, int sx, int sy);
};

} // namespace velmora
