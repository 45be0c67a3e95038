// The records behind WM_GESTURE handles: the latest ones are kept, an older handle is unknown.
#pragma once

#include "winuser.h"

namespace velmora {

class GestureTable {
public:
    static constexpr unsigned kKept = 256;

    // A new handle for a copy of the record.
    static HGESTUREINFO Store(const GESTUREINFO& info);
    // Copies the handle's record out; false when the handle is unknown.
    static bool Find(HGESTUREINFO handle, GESTUREINFO* pInfo);
};

} // namespace velmora
