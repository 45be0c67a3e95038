#include "ScreenSource.h"

#include <algorithm>
#include <atomic>

#include "FrameCapture.h"

namespace velmora {

bool ScreenSource::CopyTo(DibSection& target, int x, int y, int cx, int cy, int sx, int sy) {
    FrameCapture& capture = FrameCapture::Instance();
    CapturedFrame frame;
    if (!capture.Last(&frame)) {
        // Off the screen's thread the frame cannot be read from its surface. Reading back every frame
        // costs; it starts with the first reader that could not be served, so later copies find one.
        static std::atomic<bool> keeping{false};
        if (!keeping.exchange(true))
            capture.Request(true);
        SetLastError(ERROR_NOT_READY);
        return false;
    }
    const PixelFormat& format = target.Format();
    RECT area = target.Clip(RECT{x, y, x + cx, y + cy});
    for (LONG ty = area.top; ty < area.bottom; ++ty) {
        uint8_t* row = target.Row(ty);
        int fy = sy + (ty - y);
        for (LONG tx = area.left; tx < area.right; ++tx) {
            int fx = sx + (tx - x);
            COLORREF c = 0;
            if (fx >= 0 && fy >= 0 && fx < frame.width && fy < frame.height) {
                const uint8_t* p = &frame.rgba[(static_cast<size_t>(fy) * frame.width + fx) * 4];
                c = RGB(p[0], p[1], p[2]);
            }
            format.Write(row, tx, format.Encode(c));
        }
    }
    return true;
}

} // namespace velmora
