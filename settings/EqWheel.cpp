/*
 * Rounds wheel offsets to whole items and eases the wheel toward a target.
 */
#include "EqWheel.h"

#include <algorithm>
#include <cstdlib>

namespace eq_wheel {

// 60 goes back to 0, 61 on to 120, and -61 to -120.
int Snap(int v) {
    const int r = v % kItemWidth;
    if (std::abs(r) > kItemWidth / 2)
        v = v > 0 ? v - r + kItemWidth : v - r - kItemWidth;
    else
        v -= r;
    return std::clamp(v, kMin, kMax);
}

// A distance of 400 moves 50; below 240 the move is 10, and the last 10 or less land exactly on
// the target.
int Step(int pos, int target) {
    const int d = target - pos;
    if (std::abs(d) <= 10)
        return target;
    int step = d / 8;
    if (std::abs(step) > kItemWidth)
        step = step > 0 ? kItemWidth : -kItemWidth;
    else if (std::abs(step) < 30)
        step = step > 0 ? 10 : -10;
    return pos + step;
}

} // namespace eq_wheel
