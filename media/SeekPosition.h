// The seek bar's 0..512 against a file's time, in 64 bits (a long file's milliseconds times 512 pass
// 32 bits) and safe against an unknown or zero duration.
#pragma once

#include "windows.h"

constexpr int kSeekRange = 512;

// duration x value / range; 0 without a duration or range.
LONG SeekSliderToPosition(LONG durationMs, int value, int range);
// range x position / duration within 0..range; 0 without a duration.
int SeekPositionToSlider(LONG positionMs, LONG durationMs, int range);
