// The preset wheel's arithmetic: offsets in pixels, preset t at rest at offset 480 - 120 t.
#pragma once

namespace eq_wheel {

constexpr int kItemWidth = 120;
constexpr int kMax = 480;
constexpr int kMin = -480;

constexpr int OffsetOf(int preset) {
    return kMax - kItemWidth * preset;
}
// The item nearest to v: more than half an item past one snaps to the next; kept within the wheel.
int Snap(int v);
// One frame's move from pos toward target.
int Step(int pos, int target);

} // namespace eq_wheel
