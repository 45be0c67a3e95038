/*
 * Converts between slider steps and milliseconds by clamping the input, then multiplying before
 * dividing, which rounds down: step 256 of 512 in 200001 ms gives 100000.
 */
#include "SeekPosition.h"

#include <algorithm>
#include <cstdint>

LONG SeekSliderToPosition(LONG durationMs, int value, int range) {
    if (durationMs <= 0 || range <= 0)
        return 0;
    int64_t v = std::clamp<int64_t>(value, 0, range);
    return static_cast<LONG>(static_cast<int64_t>(durationMs) * v / range);
}

int SeekPositionToSlider(LONG positionMs, LONG durationMs, int range) {
    if (durationMs <= 0 || range <= 0)
        return 0;
    int64_t p = std::clamp<int64_t>(positionMs, 0, durationMs);
    return static_cast<int>(static_cast<int64_t>(range) * p / durationMs);
}
