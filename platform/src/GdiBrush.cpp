/*
 * Describes a brush as a LOGBRUSH: a null buffer gets the size needed, another gets as many bytes
 * as it has room for.
 */
#include "GdiBrush.h"

#include <algorithm>
#include <cstring>

namespace velmora {

int GdiBrush::Describe(int size, void* out) const {
    LOGBRUSH lb{hollow_ ? static_cast<UINT>(BS_NULL) : static_cast<UINT>(BS_SOLID), color_, 0};
    if (!out)
        return sizeof(lb);
    int n = std::min<int>(size, sizeof(lb));
    std::memcpy(out, &lb, n);
    return n;
}

} // namespace velmora
