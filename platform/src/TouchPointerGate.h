// The touch driver's part in pointer input: it makes no pointer event of a touch that begins inside
// the screen area the shell publishes as the event data of "TOUCH_EVENT_ENABLE_GFX_NAME" (the shown
// smart bars, left << 24 | top << 16 | right << 8 | bottom in 255ths of the screen). Such a touch is
// the bars' alone, through the driver's records; the window under them never sees it.
#pragma once

#include <mutex>

#include "PointerAction.h"
#include "wintypes.h"

namespace velmora {

class TouchPointerGate {
public:
    // Whether this record of a touch goes on to the window under the point. The touch's down decides
    // for every record up to its up, so that no window gets half a touch.
    bool Passes(PointerAction action, int x, int y, int screenWidth, int screenHeight);
    // Whether the screen point lies in the published area; an empty area holds no point.
    static bool InArea(DWORD area, int x, int y, int screenWidth, int screenHeight);

private:
    std::mutex mutex_;
    bool withheld_ = false;
};

} // namespace velmora
