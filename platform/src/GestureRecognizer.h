// The window system's gestures made of one pointer stroke (down, moves, up), as the unit's touch
// stack makes them: a tap is a select, a quick long stroke is a scroll (a flick).
#pragma once

#include <vector>

#include "PointerAction.h"
#include "wintypes.h"

namespace velmora {

struct GestureRecord {
    DWORD id;
    int x;
    int y;
    ULONGLONG arguments;
};

class GestureRecognizer {
public:
    // A stroke that stays within this many pixels of its start is a tap.
    static constexpr int kTapSlop = 20;
    // A flick goes at least this far along its main axis.
    static constexpr int kFlickMinimum = 40;

    // The gestures the pointer event makes, in the order they are told; tick in ms.
    std::vector<GestureRecord> Feed(PointerAction action, int x, int y, DWORD tick);

private:
    GestureRecord Scroll(int x, int y, DWORD tick) const;

    bool m_bDown = false;
    bool m_bPanning = false;
    int m_iStartX = 0;
    int m_iStartY = 0;
    DWORD m_dwStartTick = 0;
};

} // namespace velmora
