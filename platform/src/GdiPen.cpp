/*
 * Describes the pen as a LOGPEN, copying as much as the buffer holds, or returning its size
 * without one.
 */
#include "GdiPen.h"

#include <algorithm>
#include <cstring>

namespace velmora {

int GdiPen::Describe(int size, void* out) const {
    LOGPEN lp{static_cast<UINT>(style_), POINT{width_, 0}, color_};
    if (!out)
        return sizeof(lp);
    int n = std::min<int>(size, sizeof(lp));
    std::memcpy(out, &lp, n);
    return n;
}

} // namespace velmora
