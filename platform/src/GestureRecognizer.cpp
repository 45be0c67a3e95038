/*
 * Turns a pointer stroke into gesture records. Feed stores the start point and time on Down,
 * reports pans once a move leaves the tap slop, and ends the stroke on any other action with a
 * select or a possible scroll, then GID_END. The stroke's state lives between calls, so events
 * must come in order, and those before a Down yield nothing.
 */
#include "GestureRecognizer.h"

#include <algorithm>
#include <cstdlib>

#include "winuser.h"

namespace velmora {

namespace {

// The speed field is a signed 16-bit value.
constexpr long long kMaxSpeed = 32767;

// The direction lands in bits 48 to 63 and the capped speed in bits 32 to 47; the low half stays
// zero.
ULONGLONG ScrollArguments(DWORD direction, long long speed) {
    const DWORD word = (direction << 16) | static_cast<USHORT>(std::min(speed, kMaxSpeed));
    return static_cast<ULONGLONG>(word) << 32;
}

} // namespace

// The direction is the axis the finger went furthest along; the speed is the whole stroke's.
GestureRecord GestureRecognizer::Scroll(int x, int y, DWORD tick) const {
    const int dx = x - m_iStartX, dy = y - m_iStartY;
    const bool bHorizontal = std::abs(dx) >= std::abs(dy);
    const int distance = bHorizontal ? std::abs(dx) : std::abs(dy);
    if (distance < kFlickMinimum)
        return {0, 0, 0, 0};
    const DWORD direction = bHorizontal ? (dx < 0 ? ARG_SCROLL_LEFT : ARG_SCROLL_RIGHT)
                                        : (dy < 0 ? ARG_SCROLL_UP : ARG_SCROLL_DOWN);
    // The floor of 1 ms prevents a division by zero. A stroke of 300 pixels in 150 ms gives a
    // speed of 2000.
    const DWORD ms = std::max<DWORD>(tick - m_dwStartTick, 1);
    const long long speed = static_cast<long long>(distance) * 1000 / ms;
    return {GID_SCROLL, m_iStartX, m_iStartY, ScrollArguments(direction, speed)};
}

std::vector<GestureRecord> GestureRecognizer::Feed(PointerAction action, int x, int y, DWORD tick) {
    std::vector<GestureRecord> out;
    if (action == PointerAction::Down) {
        m_bDown = true;
        m_bPanning = false;
        m_iStartX = x;
        m_iStartY = y;
        m_dwStartTick = tick;
        out.push_back({GID_BEGIN, x, y, 0});
        return out;
    }
    if (!m_bDown)
        return out;
    const bool bNear = std::abs(x - m_iStartX) <= kTapSlop && std::abs(y - m_iStartY) <= kTapSlop;
    if (action == PointerAction::Move) {
        // Once set, panning lasts until the next Down, so a stroke that returns to its start is
        // not a tap.
        m_bPanning = m_bPanning || !bNear;
        if (m_bPanning)
            out.push_back({GID_PAN, x, y, 0});
        return out;
    }
    m_bDown = false;
    if (bNear && !m_bPanning) {
        out.push_back({GID_SELECT, m_iStartX, m_iStartY, 0});
    } else {
        GestureRecord scroll = Scroll(x, y, tick);
        if (scroll.id)
            out.push_back(scroll);
    }
    out.push_back({GID_END, x, y, 0});
    return out;
}

} // namespace velmora
